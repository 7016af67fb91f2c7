// Reading the test settings (see SeamSettings.h and TestSeams.h).
#include "SeamSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "TestSeams.h"

namespace test_seams {
namespace {

// Turns environment variables into a SeamSettings. ReadSeamSettings runs one reader for each
// parsed setting and stops at the first malformed value; a reader takes an unset or empty variable
// as not given and leaves its output alone. The two parsers take the text pointer by reference and
// move it past what they accept, so the caller decides what may follow.
bool ParseNumber(const char*& text, unsigned long& value) {
  // strtoul would itself accept leading spaces and a sign, and turn "-1" into a huge number, so
  // the first character must be a digit.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  text = end;
  return true;
}

// One entry, "[<answers>.]<step>:<fail|exit|full>", up to the next ',' or the end.
bool ParseFault(const char*& text, Fault& fault) {
  unsigned long first = 0;
  if (!ParseNumber(text, first)) return false;
  fault.step = first;
  // The first number is the step unless a '.' shows it was the answer count: "3:fail" is step 3 of
  // the process, "2.3:fail" is step 3 after answer 2.
  if (*text == '.') {
    ++text;
    fault.afterAnswers = true;
    fault.answers = first;
    if (!ParseNumber(text, fault.step)) return false;
  }
  if (fault.step == 0 || *text != ':') return false;
  ++text;
  for (const auto& [name, kind] :
       {std::pair{"fail", FaultKind::Fail}, std::pair{"exit", FaultKind::Exit}, std::pair{"full", FaultKind::Full}}) {
    const size_t length = std::strlen(name);
    // Checking the character after the name refuses "failed" and leaves text on the separator that
    // ReadFaults looks at.
    if (std::strncmp(text, name, length) == 0 && (text[length] == ',' || text[length] == '\0')) {
      fault.kind = kind;
      text += length;
      return true;
    }
  }
  return false;
}

bool Refuse(const char* variable, const char* form, const char* value) {
  std::fprintf(stderr, "%s must be %s, not \"%s\"\n", variable, form, value);
  return false;
}

bool ReadFaults(std::vector<Fault>& faults) {
  const char* value = std::getenv(kDiskFaultVariable);
  if (value == nullptr || *value == '\0') return true;
  for (const char* text = value;;) {
    Fault fault;
    if (!ParseFault(text, fault)) {
      return Refuse(kDiskFaultVariable,
                    "entries \"[<answers>.]<step>:<fail|exit|full>\" separated by \",\", steps from 1", value);
    }
    faults.push_back(fault);
    if (*text == '\0') return true;
    // Another entry has to follow the ',', so "1:fail," is refused.
    ++text;  // the ','
  }
}

bool ReadPause(std::optional<Pause>& pause) {
  const char* value = std::getenv(kPauseVariable);
  if (value == nullptr || *value == '\0') return true;
  const char* text = value;
  Pause read;
  if (!ParseNumber(text, read.answers) || *text != '.' || text[1] == '\0') {
    return Refuse(kPauseVariable, "\"<answers>.<step name>\"", value);
  }
  read.step = text + 1;
  pause = read;
  return true;
}

bool ReadLockWait(unsigned long& milliseconds) {
  const char* value = std::getenv(kLockWaitVariable);
  if (value == nullptr || *value == '\0') return true;
  const char* text = value;
  // Zero is refused because in SeamSettings it already means that nothing was set.
  if (!ParseNumber(text, milliseconds) || *text != '\0' || milliseconds == 0) {
    return Refuse(kLockWaitVariable, "a whole number of milliseconds above 0", value);
  }
  return true;
}

}  // namespace

bool ReadSeamSettings(SeamSettings& settings) {
  if (!ReadFaults(settings.faults) || !ReadPause(settings.pause) || !ReadLockWait(settings.lockWaitMilliseconds)) {
    return false;
  }
  if (const char* folder = std::getenv(kSeamSignalsVariable)) settings.signalsFolder = folder;
  if (settings.pause && settings.signalsFolder.empty()) {
    std::fprintf(stderr, "%s needs %s\n", kPauseVariable, kSeamSignalsVariable);
    return false;
  }
  return true;
}

}  // namespace test_seams
