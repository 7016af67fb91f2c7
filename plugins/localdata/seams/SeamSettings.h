// The test settings of TestSeams.h, read from the environment into values.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace test_seams {

enum class FaultKind { Fail, Exit, Full };

// One entry of BRIVEX_LOCALDATA_FAULT_AT.
struct Fault {
  bool afterAnswers = false;  // the step counts from the `answers`-th answer, not the start
  unsigned long answers = 0;
  unsigned long step = 0;
  FaultKind kind = FaultKind::Fail;
};

// BRIVEX_LOCALDATA_PAUSE_AT.
struct Pause {
  unsigned long answers = 0;
  std::string step;
};

struct SeamSettings {
  std::vector<Fault> faults;
  std::optional<Pause> pause;
  std::string signalsFolder;               // empty: no signals
  unsigned long lockWaitMilliseconds = 0;  // 0: the store's own wait
};

// False, after a line on standard error that names the setting, for a malformed value.
bool ReadSeamSettings(SeamSettings& settings);

}  // namespace test_seams
