// One of our programs kept running for a conversation, as a host keeps a long-running
// child: its standard input and output are pipes we write and read in turn; its standard
// error stays ours.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

class ProgramSession {
 public:
  // Starts the program; throws std::runtime_error when it cannot.
  ProgramSession(const std::string& path, const std::vector<std::string>& arguments);
  // Closes its input and waits for it to end.
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  bool Write(std::string_view bytes);
  // Exactly `count` bytes, or nothing when the output ends first.
  std::optional<std::string> Read(size_t count);
  // One frame's body: a 4-byte little-endian length and that many bytes.
  std::optional<std::string> ReadFrame();
  // Closes the program's input only: what it writes when its input ends can still be read.
  void CloseInput();
  // Closes the program's input and returns its exit status (-1 when a signal ended it).
  int Finish();

 private:
  pid_t mPid = -1;
  int mInput = -1;
  int mOutput = -1;
  std::optional<int> mStatus;
};

}  // namespace testkit
