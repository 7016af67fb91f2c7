// The test's side of the seams' signals (see SeamSignalPipes.h).
#include "SeamSignalPipes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "TestSeams.h"
#include "testkit/TestTime.h"

namespace localdata_test {

namespace {

// Open for reading and writing: the open never waits for the other end, and a pipe so
// held never reports its end while the test still holds it.
int MakeAndOpen(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path << ": " << std::strerror(errno);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) ADD_FAILURE() << "open " << path << ": " << std::strerror(errno);
  return fd;
}

}  // namespace

SeamSignalPipes::SeamSignalPipes(const std::string& folder) : mFolder(folder) {
  std::filesystem::create_directories(folder);
  mEvents = MakeAndOpen(folder + "/events");
  mResume = MakeAndOpen(folder + "/resume");
}

SeamSignalPipes::~SeamSignalPipes() {
  for (const int fd : {mEvents, mResume}) {
    if (fd >= 0) ::close(fd);
  }
}

std::map<std::string, std::string> SeamSignalPipes::Environment() const { return {{kSeamSignalsVariable, mFolder}}; }

std::string SeamSignalPipes::WaitForEvent(const std::string& start) {
  const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(std::chrono::seconds(60));
  for (;;) {
    for (size_t end; (end = mPending.find('\n')) != std::string::npos;) {
      const std::string line = mPending.substr(0, end);
      mPending.erase(0, end + 1);
      if (line.compare(0, start.size(), start) == 0) return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{mEvents, POLLIN, 0};
    const int polled = left.count() <= 0 ? 0 : ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0) continue;  // a signal; the deadline still holds
    if (polled == 0) {
      ADD_FAILURE() << "no event \"" << start << "...\" from the program";
      return "";
    }
    char buffer[512];
    const ssize_t got = ::read(mEvents, buffer, sizeof buffer);
    if (got > 0) mPending.append(buffer, static_cast<size_t>(got));
  }
}

void SeamSignalPipes::Resume() {
  const char byte = 'r';
  if (::write(mResume, &byte, 1) != 1) ADD_FAILURE() << "cannot resume the paused program";
}

}  // namespace localdata_test
