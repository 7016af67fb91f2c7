// The seams' named pipes (see SeamSignals.h).
#include "SeamSignals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TestSeams.h"

namespace test_seams {
namespace {

int eventsFd = -1;
int resumeFd = -1;

// The test holds both pipes open for reading and writing before it starts the
// program, so neither open waits.
int OpenPipe(const std::string& path, int mode) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
    std::fprintf(stderr, "%s: %s is no named pipe\n", kSeamSignalsVariable, path.c_str());
    return -1;
  }
  const int fd = ::open(path.c_str(), mode | O_CLOEXEC);
  if (fd < 0) std::fprintf(stderr, "%s: %s: %s\n", kSeamSignalsVariable, path.c_str(), std::strerror(errno));
  return fd;
}

}  // namespace

bool OpenSignals(const std::string& folder) {
  eventsFd = OpenPipe(folder + "/events", O_WRONLY);
  resumeFd = eventsFd < 0 ? -1 : OpenPipe(folder + "/resume", O_RDONLY);
  return resumeFd >= 0;
}

bool SignalsOpen() { return eventsFd >= 0; }

void SendEvent(const std::string& line) {
  const std::string text = line + "\n";
  // Lines are far shorter than a pipe's atomic write, so each arrives whole.
  while (::write(eventsFd, text.data(), text.size()) < 0 && errno == EINTR) {
  }
}

void AwaitResume() {
  char byte;
  while (::read(resumeFd, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace test_seams
