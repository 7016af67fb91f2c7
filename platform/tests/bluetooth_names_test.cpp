// Paired Bluetooth names read from a stand-in Bluetooth daemon on a private bus: only
// paired devices with a name, in the daemon's order; nothing, and no error, while no
// daemon owns the name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/BluetoothDevices.h"

extern char** environ;

namespace {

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

const std::string kFixtures = BRIVEX_PLATFORM_TEST_FIXTURES;

TEST(PairedBluetoothNames, OnlyPairedNamedDevicesInTheDaemonsOrder) {
  if (!std::filesystem::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  char folder[] = "/tmp/bluez-test-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string address = std::string("unix:path=") + folder + "/bus";
  Child bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + address});
  ASSERT_NE(bus.Line(), "") << "the private bus did not start";
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);

  EXPECT_TRUE(platform::ListPairedBluetoothNames().empty()) << "no daemon owns org.bluez yet";

  Child daemon({"/usr/bin/python3", kFixtures + "/fake_bluez.py"});
  ASSERT_EQ(daemon.Line(), "ready");
  EXPECT_EQ(platform::ListPairedBluetoothNames(), (std::vector<std::string>{"Lirret-0042", "Tams 2"}));

  ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  std::filesystem::remove_all(folder);
}

}  // namespace
