// A child program driven one frame at a time, which a test can kill at any moment:
// what the host sees when the program crashes mid-session.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace localdata_test {

class StreamingChild {
 public:
  // Starts `path` with pipes on standard input and output, `environment` set on top of
  // ours; standard error goes to the file `errorPath`, or is dropped when it is empty.
  explicit StreamingChild(const std::string& path, const std::map<std::string, std::string>& environment = {},
                          const std::string& errorPath = "");
  // Kills the child if it still runs, and reaps it.
  ~StreamingChild();
  StreamingChild(const StreamingChild&) = delete;
  StreamingChild& operator=(const StreamingChild&) = delete;

  // Writes one framed message body.
  void SendFrame(const std::string& body);
  // Writes bytes as they are, for a frame sent piece by piece.
  void SendBytes(const char* data, size_t size);
  // The next frame body, or nullopt when output ends or `timeout` passes first.
  std::optional<std::string> ReceiveFrame(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // SIGKILL, then waits for the child to be gone.
  void Kill();
  // Closes the child's input and waits for it to end by itself: its exit status, or -1
  // when a signal ended it.
  int WaitForExit();

 private:
  bool ReadExactly(char* buffer, size_t count, std::chrono::steady_clock::time_point deadline);

  pid_t mPid = -1;
  int mToChild = -1;
  int mFromChild = -1;
};

}  // namespace localdata_test
