// A killable child with framed pipes (see StreamingChild.h).
#include "StreamingChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "testkit/Frames.h"

// Runs a program as a child process and talks to it over two pipes while it is still working, so a
// test can stop it between or inside frames. The constructor spawns the child and keeps one end of
// each pipe; SendFrame and SendBytes write to it, and ReceiveFrame collects an answer through
// ReadExactly under a deadline. Kill and WaitForExit are the two ways to end it, and both reap the
// process and set mPid to -1, which makes a later Kill, including the destructor's, do nothing.
extern char** environ;

namespace localdata_test {

StreamingChild::StreamingChild(const std::string& path, const std::map<std::string, std::string>& environment,
                               const std::string& errorPath) {
  int in[2], out[2];
  // Close-on-exec keeps our own pipe ends out of the child: if it inherited the write end of its
  // input, it would never see that input end. The duplicates made on 0 and 1 below do not carry
  // the flag.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errorPath.empty() ? "/dev/null" : errorPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = path;
  std::vector<char*> argv{program.data(), nullptr};
  // Going through a map lets a given value replace the inherited one, rather than leaving two
  // entries for the same name.
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const size_t eq = text.find('=');
    if (eq != std::string::npos) merged[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [key, value] : environment) merged[key] = value;
  std::vector<std::string> entries;
  for (const auto& [key, value] : merged) entries.push_back(key + "=" + value);
  // Pointers are taken only once `entries` is complete, because a growing vector moves its strings
  // and would leave earlier pointers dangling.
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // posix_spawn returns the error number itself, hence strerror(error) below and not errno.
  const int error = ::posix_spawn(&mPid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  // The child has its own copies of in[0] and out[1] by now. Ours must be closed, or reading
  // mFromChild would never report the end of output after the child is gone.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  mToChild = in[1];
  mFromChild = out[0];
  if (error != 0) {
    mPid = -1;
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
  }
  // A killed child must not take the test down with SIGPIPE on our next write.
  ::signal(SIGPIPE, SIG_IGN);
}

StreamingChild::~StreamingChild() {
  Kill();
  if (mToChild >= 0) ::close(mToChild);
  if (mFromChild >= 0) ::close(mFromChild);
}

void StreamingChild::SendFrame(const std::string& body) {
  const std::string frame = testkit::Frame(body);
  SendBytes(frame.data(), frame.size());
}

// A write to a pipe may take only part of the data, so the loop goes on from what was accepted.
void StreamingChild::SendBytes(const char* data, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(mToChild, data + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the child is gone; its missing answer tells the test
    written += static_cast<size_t>(n);
  }
}

// Returns false on timeout, end of output or a read error. Bytes read before that are gone from
// the pipe, so the stream is no longer at a frame boundary afterwards.
bool StreamingChild::ReadExactly(char* buffer, size_t count, std::chrono::steady_clock::time_point deadline) {
  size_t got = 0;
  while (got < count) {
    // Recomputed in each round, so output that trickles in cannot extend the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{mFromChild, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(mFromChild, buffer + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> StreamingChild::ReceiveFrame(std::chrono::milliseconds timeout) {
  // One deadline covers length and body together.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  unsigned char length[4];
  if (!ReadExactly(reinterpret_cast<char*>(length), 4, deadline)) return std::nullopt;
  // The length is little-endian: bytes 2C 01 00 00 mean 0x12C, a body of 300 bytes.
  const uint32_t size =
      uint32_t(length[0]) | uint32_t(length[1]) << 8 | uint32_t(length[2]) << 16 | uint32_t(length[3]) << 24;
  std::string body(size, '\0');
  // A zero length needs no read and gives an empty string, which callers can tell from nullopt.
  if (!ReadExactly(body.data(), size, deadline)) return std::nullopt;
  return body;
}

int StreamingChild::WaitForExit() {
  // Closing the pipe is what the child sees as end of input; -1 keeps the destructor from closing
  // the descriptor again.
  if (mToChild >= 0) {
    ::close(mToChild);
    mToChild = -1;
  }
  if (mPid < 0) return -1;
  int status = 0;
  while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the number may be given to another process, so it must not be signalled any more.
  mPid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void StreamingChild::Kill() {
  if (mPid < 0) return;
  ::kill(mPid, SIGKILL);
  // The killed child stays a zombie until it is waited for; after this loop it is certain to have
  // ended.
  int status = 0;
  while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
  }
  mPid = -1;
}

}  // namespace localdata_test
