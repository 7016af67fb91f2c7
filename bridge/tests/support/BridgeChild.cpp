// The streaming bridge child of the process tests.
#include "BridgeChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "ChildClockSpeed.h"
#include "device/channel/RequestKey.h"
#include "testkit/Eventually.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "testkit/TestTime.h"
#include "util/EncryptionUtil.h"

// POSIX leaves it to the program to declare this variable; the constructor copies the child's
// environment from it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bridge-child-XXXXXX").string();
  // mkdtemp writes the chosen letters over the six X's in place, so the string must be writable
  // and afterwards holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::string EncipheredFrameOfBytes(const std::string& plaintext) {
  const std::vector<uint8_t> key = BuildRequestKey();
  int length = 0;
  // The cipher hands back a buffer that must be released with free, hence the deleter; its size
  // comes back through length.
  const std::unique_ptr<unsigned char, decltype(&std::free)> enciphered(
      EncryptionUtil::EcbEncryption(key.data(), reinterpret_cast<const unsigned char*>(plaintext.data()),
                                    static_cast<int>(plaintext.size()), length),
      &std::free);
  if (!enciphered) throw std::runtime_error("nothing to encipher");
  return testkit::Frame(std::string(reinterpret_cast<const char*>(enciphered.get()), static_cast<size_t>(length)));
}

std::string EncipheredFrame(const NativeModel::Bridge::PBCommonBridge& request) {
  const std::string plain = request.SerializeAsString();
  // A request with no field set serializes to no bytes at all. One AES block of 16 zero bytes then
  // takes its place, so that there is something to encipher.
  return EncipheredFrameOfBytes(plain.empty() ? std::string(16, '\0') : plain);
}

BridgeChild::BridgeChild(const std::vector<std::string>& arguments) : mFolder(MakeTemporaryFolder()) {
  int in[2], out[2];
  // Close-on-exec keeps the original pipe ends out of the child, while the copies dup2 makes as 0
  // and 1 stay open. A child that inherited in[1] would hold its own input open and never see it
  // end after CloseInput.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);

  const std::string path = testkit::ProgramPath("device-bridge");
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers are taken only once argStrings is complete: a later push_back could move the
  // strings and leave argv dangling. The same order holds for envStrings and envp.
  for (auto& argument : argStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Logs and marker lookups stay inside the temporary folder.
  std::vector<std::string> envStrings;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    // Inherited values are dropped, not just followed by new ones, because a lookup in an
    // environment with duplicates may find the first. The "=" in each prefix spares longer names
    // that merely begin alike.
    if (text.rfind("HOME=", 0) == 0 || text.rfind("XDG_DATA_HOME=", 0) == 0) continue;
    if (text.rfind(std::string(kTestClockSpeedVariable) + "=", 0) == 0) continue;
    envStrings.push_back(text);
  }
  envStrings.push_back(std::string(kTestClockSpeedVariable) + "=" + kChildClockSpeed);
  envStrings.push_back("HOME=" + mFolder);
  envStrings.push_back("XDG_DATA_HOME=" + mFolder + "/data");
  std::vector<char*> envp;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const int error = ::posix_spawn(&mPid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  // The parent gives up the child's two ends whether or not the start worked. If out[1] stayed
  // open here, reading the output would never reach its end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // posix_spawn returns its error number and does not promise to set errno. The destructor does
  // not run for a constructor that throws, so the parent's pipe ends are closed here.
  if (error != 0) {
    ::close(in[1]);
    ::close(out[0]);
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
  }
  ::signal(SIGPIPE, SIG_IGN);
  mInput = in[1];
  mOutputFd = out[0];
}

BridgeChild::~BridgeChild() {
  // mPid is -1 once WaitForExit has collected the child. The test matters, since kill with -1
  // would signal every process this one may signal.
  if (mPid > 0) {
    ::kill(mPid, SIGKILL);
    int status = 0;
    while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (mInput >= 0) ::close(mInput);
  if (mOutputFd >= 0) ::close(mOutputFd);
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(mFolder, ignored);
}

void BridgeChild::Send(const NativeModel::Bridge::PBCommonBridge& request) { SendBytes(EncipheredFrame(request)); }

void BridgeChild::SendBytes(const std::string& bytes) {
  size_t written = 0;
  // A signal can cut a write short, so the loop goes on from the bytes already taken; EINTR means
  // none were.
  while (written < bytes.size()) {
    const ssize_t n = ::write(mInput, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The constructor has SIGPIPE ignored, so a bridge that is gone shows up here as EPIPE
      // instead of ending the test process.
      throw std::runtime_error(std::string("writing to the bridge failed: ") + std::strerror(errno));
    }
    written += static_cast<size_t>(n);
  }
}

void BridgeChild::CloseInput() {
  if (mInput >= 0) ::close(mInput);
  // The -1 keeps the destructor from closing a number that may by then belong to another
  // descriptor.
  mInput = -1;
}

bool BridgeChild::WaitUntilInputTaken(std::chrono::milliseconds timeout) {
  // The pipe counts the bytes that wait in it on either end.
  return testkit::Eventually(
      [this] {
        int waiting = -1;
        return mInput >= 0 && ::ioctl(mInput, FIONREAD, &waiting) == 0 && waiting == 0;
      },
      timeout);
}

bool BridgeChild::ReadOutput(std::chrono::milliseconds timeout) {
  // Makes at most one read. True means only that the output is still open, so it is also the
  // answer when nothing came in time; an interrupted read counts as open and is left to the next
  // call.
  if (!mOutputOpen) return false;
  pollfd watched{mOutputFd, POLLIN, 0};
  if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[65536];
  const ssize_t n = ::read(mOutputFd, buffer, sizeof buffer);
  if (n > 0) {
    mOutput.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    mOutputOpen = false;
  }
  return mOutputOpen;
}

std::optional<NativeModel::Bridge::PBCommonBridge> BridgeChild::NextReply(std::chrono::milliseconds timeout) {
  // The deadline is fixed once, since a frame may take several reads and each gets only the time
  // left. Buffered frames go first: two replies that arrive in one read serve two calls. The cast
  // drops fractions, so 0.6 ms left counts as 0 and ends the wait.
  const auto deadline = Clock::now() + testkit::Scaled(timeout);
  for (;;) {
    if (const std::optional<std::string> body = testkit::TakeFrame(mOutput)) {
      NativeModel::Bridge::PBCommonBridge reply;
      if (!reply.ParseFromString(*body)) throw std::runtime_error("the bridge wrote a frame that does not parse");
      return reply;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !ReadOutput(left)) return std::nullopt;
  }
}

int BridgeChild::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + testkit::Scaled(timeout);
  while (mPid > 0) {
    int status = 0;
    const pid_t done = ::waitpid(mPid, &status, WNOHANG);
    if (done == mPid) {
      mPid = -1;
      // A bridge ended by a signal has no exit status and gives -1, as a timeout does. The result
      // is kept, so a later call skips the loop and returns it again.
      mExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (Clock::now() >= deadline) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, &status, 0);
      mPid = -1;
      return -1;
    }
    // Reading while waiting keeps a bridge with much to say from blocking on a full pipe and never
    // ending.
    ReadOutput(std::chrono::milliseconds(20));
  }
  // What the bridge wrote just before it ended can still be in the pipe, so it is read up to the
  // end of the output for NextReply and PendingOutput.
  while (ReadOutput(std::chrono::milliseconds(200))) {
  }
  return mExitStatus;
}
