/*
 * Drives a single-clamp machine by adjusting what OrvidaDevice does at opening, status reading,
 * tool setup and loading. CreateCommand decides which commands exist, and RefreshMachineStatus
 * runs the ones it gets from there, keeping the outcome in error flags on the device. Tool setup
 * and sensing both send the material's size first and then check that the bridge still runs before
 * going on. MinimumMaterialWidth is virtual, so a wider machine changes both paths by overriding
 * it alone.
 */
#include "device/lirret_/LirretDevice.h"

#include "base/BridgeRunning.h"
#include "device/CapabilityInterfaces.h"
#include "device/DefaultToolTables.h"
#include "device/RunningJob.h"
#include "device/SetLedAnimation.h"
#include "device/channel/ChannelState.h"
#include "device/lirret_/EnableSensorMaterial.h"
#include "device/lirret_/ReadEdgeSensorCommand.h"
#include "device/loading/MaterialLoading.h"
#include "device/orvida_/OrvidaCommandIds.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// The machine takes this many packed commands whatever its firmware says.
constexpr int kMaxPackedCommands = 56;
// The light animation a machine plays when it opens, and the firmware that has it.
constexpr int kGreetingAnimation = 6;
constexpr double kFirstGreetingFirmware = 8.03;
// Feed speed and acceleration of a load when the caller gives none.
constexpr double kDefaultFeedSpeed = 3.0;
constexpr double kDefaultFeedAcceleration = 10.0;

}  // namespace

// A derived constructor runs after this one and can replace the types and speed groups set here.
LirretDevice::LirretDevice() {
  Record().set_device_type("Lirret");
  Record().set_device_type_enum(nm::LIRRET_MT);
  Record().set_device_type_bt(nm::LIRRET_MT);
  Record().set_available_head_types(nm::CLAMP_A_AHT);
  SetToolState(nm::NONE_TT);
  FillDefaultSpeedGroups(SpeedSettings(), nm::LIRRET_MT);
  AddDefaultToolSettings(ToolSettings());
}

LirretDevice::LirretDevice(const DeviceRecord& record) : LirretDevice() { LoadFromSerialized(record); }

std::unique_ptr<ICommand> LirretDevice::CreateCommand(int commandId) {
  // The same integer is read through two enumerations, first as an Orvida id and then as an Ulmar
  // one. A null result below tells callers that the operation is unavailable.
  if (static_cast<OrvidaCommand>(commandId) == OrvidaCommand::kReadSensorStates) {
    return std::make_unique<ReadEdgeSensorCommand>(this);
  }
  switch (static_cast<UlmarCommand>(commandId)) {
    case UlmarCommand::kClearButtonState:  // the button state cannot be cleared
    case UlmarCommand::kSetLEDStates:      // nor the lights set: these machines have animations only
      return nullptr;
    default: return OrvidaDevice::CreateCommand(commandId);
  }
}

int LirretDevice::MaxPackedCommands() const { return kMaxPackedCommands; }

void LirretDevice::RefreshMachineStatus() {
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kMachineStatus);
  auto* status = dynamic_cast<IReadMachineStatus*>(command.get());
  // The flags are cleared only after a successful read, so a failed exchange leaves the previous
  // error state standing.
  if (status == nullptr || !command->Execute()) return;
  SetMotorError(false);
  SetErrorReported(false);
  const int32_t error = status->GetErrorWord();
  // An error word of 0 can still be an error when the Timp flag is set. It is then reported with 0
  // as the last machine error.
  if (error == 0 && !status->IsTimpError()) return;
  SetErrorReported(true);
  SetLastMachineError(error);
  if (IsMotorLimitError(error)) SetMotorError(true);
  // Every error is graded, whatever the firmware or tool.
  std::unique_ptr<ICommand> severityCommand = CreateCommand(OrvidaCommand::kReadErrorSeverity);
  auto* severity = dynamic_cast<IReadErrorSeverity*>(severityCommand.get());
  // If grading fails, the severity from an earlier error stays in place.
  if (severity != nullptr && severityCommand->Execute()) SetErrorSeverity(severity->Severity());
}

int LirretDevice::Open() {
  const int opened = OrvidaDevice::Open();
  if (opened != nb::kSuccess) return opened;
  // A machine in its bootloader or with firmware 8.02 opens without the greeting. Where the
  // greeting does apply, its failure makes the whole opening fail.
  if (IsBridgeRunning() && !BootloaderFlag() && FirmwareVersionNumber() >= kFirstGreetingFirmware) {
    SetLedAnimation greeting(this, kGreetingAnimation);
    if (!greeting.Execute()) return nb::kCriticalError;
  }
  return nb::kSuccess;
}

int LirretDevice::ApplyToolSettings(nm::PBSize& materialSize, const nb::PBToolInfo& tool, nb::PBMatMode matMode,
                                    bool pressureOverride, int pressure, bool speedFlag) {
  // Settings are worked out before anything is sent, so an unsupported tool leaves the machine and
  // the caller's size untouched.
  const std::optional<ToolMotionSettings> motion =
      PrepareToolSettings(tool, matMode, pressureOverride, pressure, speedFlag);
  if (!motion) return nb::kNotSupported;
  // The caller plans with the width the machine was given.
  if (materialSize.width() < MinimumMaterialWidth()) materialSize.set_width(MinimumMaterialWidth());
  // A width of 3.0 goes out as 4.8 here, or as 9.0 on the wide machine, while the height is sent
  // as given.
  const int result = SetMaterialParameters(matMode, static_cast<float>(materialSize.width()),
                                           static_cast<float>(materialSize.height()));
  if (result != nb::kSuccess) return result;
  // A stop at this point returns success without the tool states being sent, so success alone does
  // not prove that the tool was applied.
  if (!IsBridgeRunning()) return nb::kSuccess;
  return SendToolStates(*motion, 0, materialSize.width(), materialSize.height());
}

int LirretDevice::LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                               nb::PBMatMode matMode, double materialLength) {
  // One unusable value replaces both: a speed of 5 with an acceleration of 0 becomes 3 and 10, not
  // 5 and 10.
  if (feedSpeed <= 0 || feedAcceleration <= 0) {
    feedSpeed = kDefaultFeedSpeed;
    feedAcceleration = kDefaultFeedAcceleration;
  }
  return LoadMaterialWithSensors(loaded, interaction, false, materialLength, feedSpeed, feedAcceleration, matMode);
}

int LirretDevice::PrepareMaterialSensing(RunningJob* interaction, nb::PBMatMode matMode) {
  if (interaction == nullptr) return 0;
  // The real width is not known yet, so the narrowest one the sensors find is sent along with the
  // job's length.
  const int result = SetMaterialParameters(matMode, static_cast<float>(MinimumMaterialWidth()),
                                           static_cast<float>(interaction->MaterialLength()));
  if (result != nb::kSuccess) return result;
  if (!IsBridgeRunning()) return nb::kSuccess;
  EnableSensorMaterial enable(this, true);
  return enable.Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

// There is no running check here, unlike in PrepareMaterialSensing, so switching off is attempted
// even when the bridge is no longer running.
int LirretDevice::EndMaterialSensing() {
  EnableSensorMaterial disable(this, false);
  return disable.Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}
