// A private D-Bus daemon standing in for the system bus, and the stand-in Bluetooth
// daemon of fixtures/fake_bluez.py on it, for the tests of the BlueZ clients.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// A child whose standard output is read line by line; killed and reaped at the end.
class Child {
 public:
  explicit Child(const std::vector<std::string>& command) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::vector<std::string> copies = command;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    mOut = out[0];
  }
  ~Child() {
    if (mPid > 0) {
      ::kill(mPid, SIGTERM);
      ::waitpid(mPid, nullptr, 0);
    }
    if (mOut >= 0) ::close(mOut);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The next line it prints within ten seconds, without its newline; empty when none.
  std::string Line() {
    std::string line;
    char c = 0;
    pollfd watched{mOut, POLLIN, 0};
    while (::poll(&watched, 1, 10000) > 0 && ::read(mOut, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

 private:
  pid_t mPid = -1;
  int mOut = -1;
};

// A bus daemon in a folder of its own, made the system bus of this process for as
// long as the object lives.
class PrivateSystemBus {
 public:
  static bool Possible() { return std::filesystem::exists("/usr/bin/dbus-daemon"); }

  PrivateSystemBus() : mFolder(MakeFolder()), mAddress("unix:path=" + mFolder + "/bus") {
    mDaemon = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork",
                                                               "--print-address", "--address=" + mAddress});
    mStarted = !mDaemon->Line().empty();
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", mAddress.c_str(), 1);
  }
  ~PrivateSystemBus() {
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    mDaemon.reset();
    std::filesystem::remove_all(mFolder);
  }
  bool Started() const { return mStarted; }

 private:
  static std::string MakeFolder() {
    char folder[] = "/tmp/bluez-test-XXXXXX";
    return ::mkdtemp(folder) == nullptr ? std::string() : std::string(folder);
  }

  std::string mFolder;
  std::string mAddress;
  std::unique_ptr<Child> mDaemon;
  bool mStarted = false;
};

// The stand-in Bluetooth daemon; Ready() once it answers.
class FakeBluez {
 public:
  FakeBluez() : mDaemon({"/usr/bin/python3", std::string(BRIVEX_PLATFORM_TEST_FIXTURES) + "/fake_bluez.py"}) {
    mReady = mDaemon.Line() == "ready";
  }
  bool Ready() const { return mReady; }

 private:
  Child mDaemon;
  bool mReady = false;
};
