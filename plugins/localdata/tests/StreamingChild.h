// A child program driven one frame at a time, which a test can kill at any moment:
// what the host sees when the program crashes mid-session.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace localdata_test {

class StreamingChild {
 public:
  // Starts `path` with pipes on standard input and output; standard error is dropped.
  explicit StreamingChild(const std::string& path);
  // Kills the child if it still runs, and reaps it.
  ~StreamingChild();
  StreamingChild(const StreamingChild&) = delete;
  StreamingChild& operator=(const StreamingChild&) = delete;

  // Writes one framed message body.
  void SendFrame(const std::string& body);
  // The next frame body, or nullopt when output ends or `timeout` passes first.
  std::optional<std::string> ReceiveFrame(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // SIGKILL, then waits for the child to be gone.
  void Kill();

 private:
  bool ReadExactly(char* buffer, size_t count, std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace localdata_test
