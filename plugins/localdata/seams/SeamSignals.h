// The named pipes of BRIVEX_LOCALDATA_SIGNALS (TestSeams.h), through which the program
// tells a test where it is and waits for the test to let it go on.
#pragma once

#include <string>

namespace test_seams {

// Opens "events" and "resume" in `folder`; false, after a line on standard error, when
// either is missing or no pipe.
bool OpenSignals(const std::string& folder);
bool SignalsOpen();
// Writes `line` and a line end to "events".
void SendEvent(const std::string& line);
// Waits for one byte on "resume", or for the test to close it.
void AwaitResume();

}  // namespace test_seams
