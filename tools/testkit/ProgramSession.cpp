// A child program with its standard input and output on pipes, driven turn by turn.
#include "testkit/ProgramSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "testkit/Frames.h"

extern char** environ;

namespace testkit {

// Only standard input and output are piped: standard error and the environment are shared with us.
ProgramSession::ProgramSession(const std::string& path, const std::vector<std::string>& arguments) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawnError = ::posix_spawn(&mPid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  mInput = in[1];
  mOutput = out[0];
  // A constructor that throws gets no destructor call, so both remaining ends have to be closed
  // here.
  if (spawnError != 0) {
    ::close(mInput);
    ::close(mOutput);
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawnError));
  }
  // A program that ends early must not end us with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

ProgramSession::~ProgramSession() { Finish(); }

// A pipe may take only part of the bytes, hence the loop. False means the program no longer takes
// input, and some of the bytes may already have gone through.
bool ProgramSession::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(mInput, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Gives exactly count bytes or nothing. If the output ends early, the bytes already read are
// dropped, so the stream can't be picked up again after a failure.
std::optional<std::string> ProgramSession::Read(size_t count) {
  std::string bytes(count, '\0');
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::read(mOutput, bytes.data() + filled, count - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    filled += static_cast<size_t>(got);
  }
  return bytes;
}

std::optional<std::string> ProgramSession::ReadFrame() {
  const std::optional<std::string> prefix = Read(4);
  if (!prefix) return std::nullopt;
  // A zero length gives an empty string, which stays distinct from nullopt for a stream that
  // ended.
  return Read(PrefixedLength(*prefix));
}

void ProgramSession::CloseInput() {
  if (mInput < 0) return;
  ::close(mInput);
  // The mark makes a second call harmless, since Finish closes the input again.
  mInput = -1;
}

// Closes the input first, so that a program reading to its end can stop, and then waits for it.
// The stored status makes later calls, including the destructor's, return early instead of waiting
// for a reaped process and closing mOutput twice. A program ended by a signal gives -1.
int ProgramSession::Finish() {
  if (mStatus) return *mStatus;
  CloseInput();
  int status = 0;
  while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(mOutput);
  mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return *mStatus;
}

}  // namespace testkit
