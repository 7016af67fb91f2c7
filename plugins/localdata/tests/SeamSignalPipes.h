// The test's side of the seams' signals (../seams/TestSeams.h, BRIVEX_LOCALDATA_SIGNALS):
// the two named pipes in a folder of their own, held open at both ends for as long as
// the test needs them, so that the program never waits to open them and a test that
// ends early lets a paused program go on.
#pragma once

#include <map>
#include <string>

namespace localdata_test {

class SeamSignalPipes {
 public:
  // Makes `folder` with the pipes "events" and "resume" in it.
  explicit SeamSignalPipes(const std::string& folder);
  ~SeamSignalPipes();
  SeamSignalPipes(const SeamSignalPipes&) = delete;
  SeamSignalPipes& operator=(const SeamSignalPipes&) = delete;

  // The setting that hands the pipes to a program.
  std::map<std::string, std::string> Environment() const;
  // Waits for the program's next event line that begins with `start` (earlier lines are
  // passed over) and returns it; fails the test and returns "" when none comes before
  // a deadline that only ends a hang.
  std::string WaitForEvent(const std::string& start);
  // Lets a paused program take its step.
  void Resume();

 private:
  std::string mFolder;
  int mEvents = -1;
  int mResume = -1;
  std::string mPending;  // read from "events", not yet handed out
};

}  // namespace localdata_test
