/*
 * Sets up the large-format machine's record and defaults, picks its command classes, and runs tool
 * setup, material loading and material sensing on it. CreateCommand tries this family's numbers
 * before the inherited ones, and ApplyToolSettings gets its border command from there.
 * LoadMaterial forwards to LoadMaterialVariant, which holds the loading steps. Tool setup and
 * sensing check IsBridgeRunning() before they send their own commands.
 */
#include "device/tamsel_/TamselDevice.h"

#include "base/BridgeRunning.h"
#include "device/DefaultToolTables.h"
#include "device/RunningJob.h"
#include "device/lirret_/EnableSensorMaterial.h"
#include "device/loading/MaterialLoading.h"
#include "device/orvida_/OrvidaCommandIds.h"
#include "device/tamsel_/SetMachineModeCommand.h"
#include "device/tamsel_/TamselCommandIds.h"
#include "device/tamsel_/TamselFindPinchArmsCommand.h"
#include "device/tamsel_/TamselGetFanSettingsCommand.h"
#include "device/tamsel_/TamselHomeAxisCommand.h"
#include "device/tamsel_/TamselLoadCommand.h"
#include "device/tamsel_/TamselReadMinMaxCutPositionCommand.h"
#include "device/tamsel_/TamselReadSensorStatesCommand.h"
#include "device/tamsel_/TamselSetFanSettingsCommand.h"
#include "device/tamsel_/TamselSetMaterialBorderCommand.h"
#include "device/tamsel_/TamselSetRequiredSensorStatesCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Feed speed and acceleration of a load when the caller gives none.
constexpr double kDefaultFeedSpeed = 8.0;
constexpr double kDefaultFeedAcceleration = 100.0;
// How far a load on a mat measures, in inches; matless material is measured whole.
constexpr double kMatTargetLength = 30.0;
// The border the automatic cut-off line keeps (values 5 to 8).
constexpr float kCutoffBorder[] = {-0.8f, 0.0f, -0.75f, -0.75f};

}  // namespace

// The inherited constructor has already run, so the type and head types set here have the last
// word.
TamselDevice::TamselDevice() {
  Record().set_device_type("Tamsel");
  Record().set_device_type_enum(nm::TAMSEL_MT);
  Record().set_device_type_bt(nm::TAMSEL_MT);
  Record().set_available_head_types(nm::CLAMP_A_B_AHT);
  SetToolState(nm::NONE_TT);
  FillDefaultSpeedGroups(SpeedSettings(), nm::TAMSEL_MT);
  AddDefaultToolSettings(ToolSettings());
}

// Delegating first puts the defaults in place, so the stored record is loaded on top of them.
TamselDevice::TamselDevice(const DeviceRecord& record) : TamselDevice() { LoadFromSerialized(record); }

// Tries the number in three steps and leaves the rest to OrvidaDevice. The order matters: home
// axis, sensor states, machine mode and load mat are numbers of the inherited families, answered
// here with other classes before the base class sees them. A number such as 10 is no TamselCommand
// enumerator but still a valid value of that int-based enum, so the first switch simply falls to
// its default.
std::unique_ptr<ICommand> TamselDevice::CreateCommand(int commandId) {
  switch (static_cast<TamselCommand>(commandId)) {
    case TamselCommand::kFindPinchArms: return std::make_unique<TamselFindPinchArmsCommand>(this);
    case TamselCommand::kSetFanSettings: return std::make_unique<TamselSetFanSettingsCommand>(this);
    case TamselCommand::kGetFanSettings: return std::make_unique<TamselGetFanSettingsCommand>(this);
    case TamselCommand::kReadMinMaxCutPosition: return std::make_unique<TamselReadMinMaxCutPositionCommand>(this);
    case TamselCommand::kSetMaterialBorder: return std::make_unique<TamselSetMaterialBorderCommand>(this);
    case TamselCommand::kSetRequiredSensorStates: return std::make_unique<TamselSetRequiredSensorStatesCommand>(this);
    default: break;
  }
  switch (static_cast<OrvidaCommand>(commandId)) {
    case OrvidaCommand::kHomeAxis: return std::make_unique<TamselHomeAxisCommand>(this);
    case OrvidaCommand::kReadSensorStates: return std::make_unique<TamselReadSensorStatesCommand>(this);
    case OrvidaCommand::kSetMachineMode: return std::make_unique<SetMachineModeCommand>(this);
    default: break;
  }
  if (static_cast<UlmarCommand>(commandId) == UlmarCommand::kLoadMat) return std::make_unique<TamselLoadCommand>(this);
  return OrvidaDevice::CreateCommand(commandId);
}

int TamselDevice::ApplyToolSettings(nm::PBSize& materialSize, const nb::PBToolInfo& tool, nb::PBMatMode matMode,
                                    bool pressureOverride, int pressure, bool speedFlag) {
  const std::optional<ToolMotionSettings> motion =
      PrepareToolSettings(tool, matMode, pressureOverride, pressure, speedFlag);
  // An empty result ends the call before the border or tool-state commands go out.
  if (!motion) return nb::kNotSupported;
  if (IsBridgeRunning() && CurrentLineType() == nm::AUTO_CUTOFF_TYPE) {
    std::unique_ptr<ICommand> command = CreateCommand(TamselCommand::kSetMaterialBorder);
    // If CreateCommand yields another class, the border is skipped and the tool states are still
    // sent.
    if (auto* border = dynamic_cast<TamselSetMaterialBorderCommand*>(command.get())) {
      // Fills indexes 4 to 7; the first four borders keep what the command was built with.
      std::copy(std::begin(kCutoffBorder), std::end(kCutoffBorder), border->borders.begin() + 4);
      // The machine keeps its old border: nothing was sent, and no error code says why.
      if (!command->Execute()) return 0;
    }
  }
  // Without a running bridge the prepared settings count as success and SendToolStates is not
  // called.
  if (!IsBridgeRunning()) return nb::kSuccess;
  return SendToolStates(*motion, motion->headSelector, materialSize.width(), materialSize.height());
}

nm::PBToolType TamselDevice::SelectToolState(int machineToolCode) {
  // The qualified call goes straight to the base version; an unqualified one would be dispatched
  // back to this method.
  return BrivexDevice::SelectToolState(machineToolCode);
}

int TamselDevice::LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                               nb::PBMatMode matMode, double materialLength) {
  // This is a virtual call, so a derived class that overrides the variant also changes this load.
  return LoadMaterialVariant(loaded, interaction, feedSpeed, feedAcceleration, matMode, materialLength, false);
}

int TamselDevice::LoadMaterialVariant(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                                      nb::PBMatMode matMode, double materialLength, bool skip) {
  // One missing value replaces both: a speed of 12 with an acceleration of 0 becomes 8 and 100.
  if (feedSpeed <= 0 || feedAcceleration <= 0) {
    feedSpeed = kDefaultFeedSpeed;
    feedAcceleration = kDefaultFeedAcceleration;
  }
  // Reports success without writing loaded, so the caller's value stands.
  if (skip) return nb::kSuccess;
  // Matless material of length 48 gets a target of 48, on a mat the target is 30; materialLength
  // itself is passed on unchanged in both cases.
  const double target = matMode == nb::MAT_MODE_MAT_LESS ? materialLength : kMatTargetLength;
  float measured = 0.0f;
  const int result = TamselLoadMaterial(loaded, interaction, false, matMode, this, materialLength, target, feedSpeed,
                                        feedAcceleration, measured);
  // A failed load returns before SetMaterialParameters, so no width or measured length is recorded
  // for it here.
  if (result != nb::kSuccess) return result;
  if (matMode == nb::MAT_MODE_NORMAL_MAT && IsBridgeRunning()) {
    // Without a job the width is passed as 0, while the measured length still comes from the load.
    const float width = interaction != nullptr ? static_cast<float>(interaction->MaterialWidth()) : 0.0f;
    SetMaterialParameters(nb::MAT_MODE_NORMAL_MAT, width, measured);
  }
  return nb::kSuccess;
}

int TamselDevice::PrepareMaterialSensing(RunningJob* interaction, nb::PBMatMode /*matMode*/) {
  if (interaction == nullptr) return 0;
  // The sensor command goes out when the bridge runs and this is not a unit device; otherwise the
  // step counts as done.
  if (!IsBridgeRunning() || IsUnitDevice()) return nb::kSuccess;
  EnableSensorMaterial enable(this, true);
  // A failed Execute() is reported as kCriticalError, whatever the cause.
  return enable.Execute() ? nb::kSuccess : nb::kCriticalError;
}
