// PathUtil::UnzipToPath: the system's unzip tool as a child process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "util/PathUtil.h"

extern char** environ;

namespace {

// The tool knows no "--": a relative path that begins with "-" would be read as its
// options, so it gets a "./" in front, which names the same file.
std::string NotAnOption(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

}  // namespace

bool PathUtil::UnzipToPath(const std::string& zipFile, const std::string& folder) {
  static constexpr char kTool[] = "/usr/bin/unzip";
  // An argument vector, no shell: the paths reach the tool as given.
  std::string arguments[] = {kTool, "-o", NotAnOption(zipFile), "-d", NotAnOption(folder)};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                  arguments[3].data(), arguments[4].data(), nullptr};

  // Our standard output carries framed messages and standard input the peer's
  // requests: the tool gets neither. Its listing goes nowhere, so it can never block
  // on a full pipe; its complaints still reach standard error.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  bool started = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0;
  pid_t child = -1;
  if (started) started = posix_spawn(&child, kTool, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
