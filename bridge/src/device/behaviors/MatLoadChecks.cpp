// The load-position checks of the sensor-loading machines.
#include "device/behaviors/MatLoadChecks.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/behaviors/BehaviorCommands.h"
#include "device/tamsel_/TamselCommandIds.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr int kMatlessMode = 1;
constexpr double kNarrowestWideMaterial = 13.0;  // inches; up to this, matless is narrow
constexpr float kWideRollerTarget = 25.0F;
constexpr float kNarrowRollerTarget = 13.0F;
constexpr float kRollerTolerance = 0.5F;

constexpr int kDisengaged = 0;
constexpr int kEngaged = 1;
constexpr int kEither = 2;
constexpr std::array<const char*, 3> kPositionWords = {"disengaged", "engaged", "either"};

// The name is both what the host shows and what the software load searches for: it finds the
// support arms by this exact text.
struct Part {
  const char* name;
  int record;  // position in the machine's sensor records
};
constexpr Part kLeftGuide{"Left Guide", 3};
constexpr Part kRightGuide{"Right Guide", 4};
constexpr Part kMiddleGuide{"Middle Guide", 5};
constexpr Part kClampLever{"Clamp Lever", 6};
constexpr Part kSupportArms{"Mat Support Arms", 9};
// One more than the highest record index used, 9 for the support arms.
constexpr int kRecordsNeeded = 10;

// A position outside 0 to 2 is shown as its number, so an unexpected reading still reaches the
// list instead of indexing past the words.
std::string PositionWord(int position) {
  if (position >= 0 && position < static_cast<int>(kPositionWords.size())) return kPositionWords[position];
  return std::to_string(position);
}

// Six digits after the point, whatever the process locale.
std::string Decimal(float value) {
  // The longest finite float in this form has a sign, 39 digits, a point and 6 decimals, 47
  // characters, so 64 always suffice. A target of 13 becomes "13.000000".
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, written.ptr);
}

void AppendEntry(nb::PBMatLoadDeviceState& state, const std::string& name, bool correct, const std::string& current,
                 const std::string& required) {
  nb::PBMatLoadDeviceState::PBState& entry = *state.add_states();
  entry.set_name(name);
  entry.set_is_correct(correct);
  entry.set_current_value(current);
  entry.set_required_value(required);
}

// The limit itself counts as narrow: matless material of 13.0 inches is narrow, 13.1 is not, and
// material on a mat never is.
bool IsNarrowMatless(int matMode, double width) { return matMode == kMatlessMode && width <= kNarrowestWideMaterial; }

bool SendRequiredState(BrivexDevice& device, uint8_t sensor, uint8_t state) {
  constexpr uint8_t kRequired = 1;
  const auto required =
      CreateCapabilityCommand<ISetRequiredSensorState>(device, TamselCommand::kSetRequiredSensorStates);
  if (!required) return false;
  required->SetRequiredState(sensor, kRequired, state);
  return required.Execute();
}

}  // namespace

bool CheckGuidePositions(const MatLoadCheckInput& input) {
  const auto& records = input.sensorStates.results();
  // Leaves before the list is cleared, so entries from an earlier check stay in it when the
  // records are too few.
  if (records.size() < kRecordsNeeded || input.deviceState == nullptr) return false;
  const bool narrow = IsNarrowMatless(input.matMode, input.materialWidth);
  const bool matless = input.matMode == kMatlessMode;
  const struct {
    Part part;
    int required;
  } checks[] = {
      {kLeftGuide, kEngaged},
      {kMiddleGuide, narrow ? kEngaged : kDisengaged},
      {kRightGuide, narrow ? kEither : kEngaged},
      {kSupportArms, matless ? kDisengaged : kEngaged},
      {kClampLever, kEngaged},
  };
  input.deviceState->clear_states();
  bool allCorrect = true;
  // Goes through all five parts even after a wrong one, so the user sees everything that needs
  // correcting at once.
  for (const auto& check : checks) {
    const int position = records[check.part.record].result();
    const bool correct = check.required == kEither || position == check.required;
    AppendEntry(*input.deviceState, check.part.name, correct, PositionWord(position), PositionWord(check.required));
    allCorrect = allCorrect && correct;
  }
  return allCorrect;
}

bool CheckPinchRollerPositions(const MatLoadCheckInput& input) {
  // The guide check must run first because it clears the list; the roller entries are appended to
  // its five. When it fails, the rollers are not judged and get no entry.
  if (!CheckGuidePositions(input)) return false;
  const float target = (input.matMode == kMatlessMode && input.materialWidth <= kNarrowestWideMaterial)
                           ? kNarrowRollerTarget
                           : kWideRollerTarget;
  // The right roller belongs at 13 inches for narrow matless material and at 25 for everything
  // else, the left one at 0. Against 13, a reading of 13.4 passes and 13.6 fails.
  const bool rightCorrect = std::fabs(target - input.secondPinchArm) <= kRollerTolerance;
  AppendEntry(*input.deviceState, "Right Pinch Roller Position", rightCorrect, Decimal(input.secondPinchArm),
              Decimal(target));
  const bool leftCorrect = std::fabs(input.firstPinchArm) <= kRollerTolerance;
  AppendEntry(*input.deviceState, "Left Pinch Roller Position", leftCorrect, Decimal(input.firstPinchArm),
              Decimal(0.0F));
  return rightCorrect && leftCorrect;
}

bool SetRequiredLoadSensorStates(BrivexDevice& device, int matMode, double materialWidth) {
  constexpr double kWidestNarrowFeed = 12.5;  // inches
  // States go out one command at a time, and those already sent are not taken back when a later
  // one fails. Matless at 12 inches sends 6=1, 11=0, 12=0, 8=1; a 24-inch mat sends 6=1, 11=0,
  // 12=1, 8=0, 7=1.
  if (!SendRequiredState(device, 6, 1)) return false;
  if (!SendRequiredState(device, 11, 0)) return false;
  if (!SendRequiredState(device, 12, matMode == kMatlessMode ? 0 : 1)) return false;
  // This limit is 12.5 inches, separate from the 13 inches that the guide and roller checks use.
  if (materialWidth <= kWidestNarrowFeed) return SendRequiredState(device, 8, 1);
  if (!SendRequiredState(device, 8, 0)) return false;
  return SendRequiredState(device, 7, 1);
}
