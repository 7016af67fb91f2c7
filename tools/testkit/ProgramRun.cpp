// Child process with three pipes, driven by poll() so that a program that writes a
// lot before it reads (or the reverse) can never deadlock the test.
#include "testkit/ProgramRun.h"
#include "testkit/TestTime.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/Process.h"

extern char** environ;

namespace testkit {
namespace {

void MakePipe(int fds[2]) {
  // Close-on-exec keeps the pipe ends themselves out of the child, which gets only the dup2
  // copies. If it inherited the write end of its own input, it would never see that input end.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

// Starts from our own environment and lets the extra entries win. The map leaves one entry for
// each key. The split is at the first '=', so "A=b=c" gives key A and value "b=c".
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const size_t eq = text.find('=');
    if (eq != std::string::npos) merged[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [key, value] : extra) merged[key] = value;
  std::vector<std::string> result;
  for (const auto& [key, value] : merged) result.push_back(key + "=" + value);
  return result;
}

}  // namespace

std::string ProgramPath(const std::string& name) {
  const char* dir = std::getenv("BRIVEX_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/" + name;
}

std::string ProgramBesideThisOne(const std::string& name) {
  const std::string self = platform::ExecutablePath();
  if (self.empty()) return name;
  // Adding 1 keeps the slash. With no slash, npos + 1 wraps to 0 and the bare name is returned.
  return self.substr(0, self.rfind('/') + 1) + name;
}

// Starts the program, feeds its input and collects its output in one poll loop, then reaps it. A
// pipe or start failure throws, while a timeout is reported in the result after the child is
// killed.
ProgramResult RunProgram(const ProgramRun& run) {
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!run.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.workingFolder.c_str());

  // A relative program path names a program beside us, not in the child's folder.
  const std::string program = run.workingFolder.empty() ? run.path : std::filesystem::absolute(run.path).string();
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into argStrings, which must not grow or change from here until the spawn.
  // The same holds for envStrings below.
  for (auto& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = MergedEnvironment(run.environment);
  std::vector<char*> envp;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawnError = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  // The child's ends are closed here in the parent as well: while we held a write end open, our
  // reads would never reach end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (spawnError != 0) {
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawnError));
  }

  // A child that exits early must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  ProgramResult result;
  size_t written = 0;
  int inFd = in[1];
  // With nothing to send, the input is closed at once so that a program reading to the end doesn't
  // wait.
  if (run.input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  // When standard error is to stay unread, it is left out of the loop and collected only after the
  // program has ended.
  bool outOpen = true, errOpen = !run.standardErrorUnread;
  const auto deadline = std::chrono::steady_clock::now() + Scaled(run.timeout);
  char buffer[65536];
  // The loop waits for the outputs to close, not for the process to exit, so a descendant that
  // inherited a pipe can hold it until the deadline. Input not yet sent doesn't keep the loop
  // going.
  while (outOpen || errOpen) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (outOpen) fds[count++] = {out[0], POLLIN, 0};
    if (errOpen) fds[count++] = {err[0], POLLIN, 0};
    if (inFd >= 0) fds[count++] = {inFd, POLLOUT, 0};
    // Waits no longer than the time left, and at most a second at a time, which also keeps the
    // value within an int.
    if (::poll(fds, count, static_cast<int>(std::min<long>(left.count(), 1000))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      // Any event counts, not just POLLIN: a hang-up goes on to the read, which returns 0 and
      // closes that side.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        const ssize_t n = ::write(inFd, run.input.data() + written, run.input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // The reader is gone, as with EPIPE. Treating the rest as sent makes the next test close
        // the pipe, which is no failure of the run.
        if (n < 0 && errno != EAGAIN && errno != EINTR) written = run.input.size();
        if (written >= run.input.size()) {
          ::close(inFd);
          inFd = -1;
        }
        continue;
      }
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (fds[i].fd == out[0] ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        (fds[i].fd == out[0] ? outOpen : errOpen) = false;
      }
    }
  }
  // Still open if the outputs closed or time ran out before all the input was taken. Closing it
  // lets a child that still reads its input see the end, so the wait below can finish.
  if (inFd >= 0) ::close(inFd);
  ::close(out[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (run.standardErrorUnread) {
    // The program has ended: what it left in the pipe is all there is.
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    // A non-blocking read stops at an empty pipe even if a descendant still holds the write end.
    ssize_t n = 0;
    while ((n = ::read(err[0], buffer, sizeof buffer)) > 0) result.err.append(buffer, static_cast<size_t>(n));
  }
  ::close(err[0]);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testkit
