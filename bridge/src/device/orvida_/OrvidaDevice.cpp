/*
 * Drives the tangential-tool machine: it builds the family's commands, frames them, reads errors
 * and prepares a tool for cutting. The current tool state is shared by most of this, since it
 * picks the stored offset slots and the way errors are graded. ApplyToolSettings is the main path:
 * PrepareToolSettings fills the speeds, mPlacement and current tool setting, and the commands sent
 * after it draw on them. Its steps stop at the first failure, or with success once the bridge has
 * stopped.
 */
#include "device/orvida_/OrvidaDevice.h"

#include <cctype>
#include <cmath>

#include "base/BridgeRunning.h"
#include "base/ToolSpeedLookups.h"
#include "device/CapabilityInterfaces.h"
#include "device/DefaultToolTables.h"
#include "device/DeviceOperations.h"
#include "device/StoredPressures.h"
#include "device/channel/ChannelState.h"
#include "device/channel/CommandCipher.h"
#include "device/loading/MaterialLoading.h"
#include "device/orvida_/OrvidaAbortCuttingCommand.h"
#include "device/orvida_/OrvidaBluetoothAlertCommand.h"
#include "device/orvida_/OrvidaCPRToggleCommand.h"
#include "device/orvida_/OrvidaClearErrorCommand.h"
#include "device/orvida_/OrvidaCommandIds.h"
#include "device/orvida_/OrvidaGetInterfaceStateCommand.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "device/orvida_/OrvidaGetPersistentValueCountCommand.h"
#include "device/orvida_/OrvidaHomeThetaCommand.h"
#include "device/orvida_/OrvidaMove4DCommand.h"
#include "device/orvida_/OrvidaNewAESCommand.h"
#include "device/orvida_/OrvidaReadErrorSeverityCommand.h"
#include "device/orvida_/OrvidaScanForEdgeFloatCommand.h"
#include "device/orvida_/OrvidaSendZerosCommand.h"
#include "device/orvida_/OrvidaSetFullToolStateCommand.h"
#include "device/orvida_/OrvidaSetMachineStateCommand.h"
#include "device/orvida_/OrvidaSetSpeedStateCommand.h"
#include "device/orvida_/OrvidaSetToolStateCommand.h"
#include "device/orvida_/OrvidaToolDetectCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr int kMaxPackedCommands = 56;
constexpr int kHeaderLength = 2;
// Drag-knife errors are graded by the machine from this firmware on.
constexpr double kFirstSeverityFirmware = 4.153;
// Offsets a tangential blade runs with when neither its setting nor the machine has one.
constexpr float kTangentialBladeParallelOffset = 0.0045f;

// Slot A holds the lagging offset and slot B the parallel one. Tools can share slots: the rolling
// blade, scoring wheel and wave tool all use 170 and 169, so a value written for one is read for
// the others.
struct StoredOffsets {
  nm::PBToolType tool;
  uint16_t indexA;
  uint16_t indexB;
  float defaultA;
};

constexpr StoredOffsets kStoredOffsets[] = {
    // clang-format off
    {nm::ROLLING_BLADE_TT, 170, 169, 0.0197f},     {nm::TANGENTIAL_BLADE_TT, 209, 208, 0.11811f},
    {nm::SCORING_WHEEL_TT, 170, 169, 0.0197f},     {nm::PERFORATION_WHEEL_TT, 211, 210, 0.0197f},
    {nm::DEBOSSING_TOOL_TT, 213, 212, 0.0197f},    {nm::WAVE_TOOL_TT, 170, 169, 0.0197f},
    {nm::ENGRAVE_TOOL_TT, 213, 212, 0.0197f},
    // clang-format on
};

// Null for a tool that keeps no offsets on the machine, such as the drag knife.
const StoredOffsets* OffsetsOf(nm::PBToolType tool) {
  for (const StoredOffsets& offsets : kStoredOffsets) {
    if (offsets.tool == tool) return &offsets;
  }
  return nullptr;
}

int Outcome(bool executed) { return executed ? nb::kSuccess : nb::kCriticalError; }

}  // namespace

OrvidaDevice::OrvidaDevice() {
  SetPacking(true, kMaxPackedCommands, kMaxPackedCommands);
  Record().set_device_type_enum(nm::ORVIDA_MT);
  Record().set_device_type_bt(nm::ORVIDA_MT);
  Record().set_device_type("Orvida");
  Record().set_available_head_types(nm::CLAMP_A_B_AHT);
  SetToolState(nm::NONE_TT);
  FillDefaultSpeedGroups(SpeedSettings(), nm::ORVIDA_MT);
  AddDefaultToolSettings(ToolSettings());
}

// The defaults are set first and the record is loaded over them.
OrvidaDevice::OrvidaDevice(const DeviceRecord& record) : OrvidaDevice() { LoadFromSerialized(record); }

// The family's own numbers are tried first, then the base protocol numbers it answers with its own
// classes. Everything else goes to UlmarDevice, including reading and saving persistent values,
// which is why callers here check the command they get before using it.
std::unique_ptr<ICommand> OrvidaDevice::CreateCommand(int commandId) {
  switch (static_cast<OrvidaCommand>(commandId)) {
    case OrvidaCommand::kHomeAxis: return std::make_unique<OrvidaHomeThetaCommand>(this);
    case OrvidaCommand::kReadErrorSeverity: return std::make_unique<OrvidaReadErrorSeverityCommand>(this);
    case OrvidaCommand::kPersistentValueCount: return std::make_unique<OrvidaGetPersistentValueCountCommand>(this);
    default: break;
  }
  switch (static_cast<UlmarCommand>(commandId)) {
    case UlmarCommand::kNewAES: return std::make_unique<OrvidaNewAESCommand>(this);
    case UlmarCommand::kMachineStatus: return std::make_unique<OrvidaGetMachineStatusCommand>(this);
    case UlmarCommand::kSetMachineState: return std::make_unique<OrvidaSetMachineStateCommand>(this);
    case UlmarCommand::kInterfaceState: return std::make_unique<OrvidaGetInterfaceStateCommand>(this);
    case UlmarCommand::kEdgeScan: return std::make_unique<OrvidaScanForEdgeFloatCommand>(this);
    case UlmarCommand::kAbortCutting: return std::make_unique<OrvidaAbortCuttingCommand>(this);
    case UlmarCommand::kSendZeros: return std::make_unique<OrvidaSendZerosCommand>(this);
    case UlmarCommand::kBluetoothAlert: return std::make_unique<OrvidaBluetoothAlertCommand>(this);
    default: return UlmarDevice::CreateCommand(commandId);
  }
}

// Gives the length of the body after the two header bytes: a reply starting 00 3E gives 62. Until
// both header bytes have arrived it gives 0.
int OrvidaDevice::ResponseHeaderLength(const uint8_t* reply, int replyLength, int& headerLength) const {
  headerLength = kHeaderLength;
  return (reply != nullptr && replyLength >= kHeaderLength) ? reply[1] : 0;
}

// The payload size goes out high byte first: 300 bytes become 01 2C.
void OrvidaDevice::WriteFrameHeader(const std::vector<uint8_t>& payload, std::vector<uint8_t>& header) const {
  header.push_back(static_cast<uint8_t>((payload.size() >> 8) & 0xFF));
  header.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
}

// An empty result means that nothing was enciphered. The sign is tested before the cast, which
// would turn -1 into a huge size.
std::vector<uint8_t> OrvidaDevice::encrypt_command_bytes(const uint8_t* frame, int length) const {
  if (!HasSessionKey() || frame == nullptr || length < 0) return {};
  return EncipherCommandFrame(SessionKey(), frame, static_cast<size_t>(length), kHeaderLength, true);
}

bool OrvidaDevice::IsMotorLimitError(int32_t error) {
  return error == nb::XYMOTION_FAILED_X_ERROR_LIM || error == nb::XYMOTION_FAILED_Y_ERROR_LIM ||
         error == nb::XYMOTION_FAILED_Z_ERROR_LIM || error == nb::XYMOTION_FAILED_T_ERROR_LIM;
}

// NaN needs its own test because it compares unequal to the unset value and would otherwise pass
// as set.
bool OrvidaDevice::IsSetPersistentValue(double value) { return !std::isnan(value) && value != kUnsetPersistentValue; }

// The slot follows the current tool state, so that must be set first. Empty means the tool has no
// slots, 0.0 that the read was not possible or failed; otherwise the stored value comes back as it
// is, blank or not.
std::optional<float> OrvidaDevice::ReadStoredOffset(bool valueA) {
  const StoredOffsets* offsets = OffsetsOf(GetToolState());
  if (offsets == nullptr) return std::nullopt;
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kReadPersistentValue);
  auto* read = dynamic_cast<IReadPersistentValue*>(command.get());
  if (read == nullptr) return 0.0f;
  read->SetIndex(valueA ? offsets->indexA : offsets->indexB);
  if (!command->Execute()) return 0.0f;
  return read->GetValue();
}

// A tool outside the table leaves early with 0.0, so the last line finds an entry. A scoring wheel
// whose slot 170 is blank gets 0.0197.
float OrvidaDevice::ReadToolStateValueA() {
  const std::optional<float> value = ReadStoredOffset(true);
  if (!value) return 0.0f;
  // A failed read gives 0.0, which counts as written: only a blank value takes the default.
  return IsSetPersistentValue(*value) ? *value : OffsetsOf(GetToolState())->defaultA;
}

// No default is applied here: a blank slot comes back blank, and callers test it with
// IsSetPersistentValue.
float OrvidaDevice::ReadToolStateValueB() { return ReadStoredOffset(false).value_or(0.0f); }

// The command is given only the device, so the offsets go into the current setting before it runs.
// They stay there even if it fails.
int OrvidaDevice::SetToolValue(float parallelOffset, float laggingOffset) {
  nb::PBToolSetting* setting = ToolSettings().mutable_current_setting();
  setting->set_parallel_offset(parallelOffset);
  setting->set_lagging_offset(laggingOffset);
  OrvidaSetToolStateCommand command(this);
  return Outcome(command.Execute());
}

// The move takes degrees, so a quarter turn is sent as 90. Success also requires the machine to
// report ready afterwards.
int OrvidaDevice::RotateTheta(double turns) {
  OrvidaMove4DCommand move(this, static_cast<float>(turns * 360.0));
  if (!move.Execute()) return nb::kCriticalError;
  return CheckMachineReady(nullptr);
}

int OrvidaDevice::HomeTheta(int mode) {
  OrvidaHomeThetaCommand home(this, mode);
  return Outcome(home.Execute());
}

// Bluetooth machines are asked once, after a run of zeros; a HID connection is itself taken as the
// bootloader. Other connections leave the record's flag as it was.
void OrvidaDevice::DetectBootloaderState() {
  if (IsBluetoothConnection() && !BootloaderProbed()) {
    // Marked before the question is sent, so a failed probe is not repeated on the next call.
    SetBootloaderProbed(true);
    SendZeros(kBluetoothProbeZeros);
    std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kBluetoothAlert);
    const bool answered = command != nullptr && command->Execute();
    if (auto* alert = dynamic_cast<IBluetoothAlert*>(command.get())) {
      // No answer counts as the application, not the bootloader.
      Record().set_bootloader(answered && alert->Answer());
    }
  } else if (Record().connection_type() == nb::HID_CT) {
    Record().set_bootloader(true);
  }
}

void OrvidaDevice::RefreshMachineStatus() {
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kMachineStatus);
  auto* status = dynamic_cast<IReadMachineStatus*>(command.get());
  if (status == nullptr || !command->Execute()) return;
  // The flags are cleared only after the machine has answered, so a failed query keeps the
  // previous error state.
  SetMotorError(false);
  SetErrorReported(false);
  const int32_t error = status->GetErrorWord();
  SetLastMachineError(error);
  if (error == 0 && !status->IsTimpError()) return;
  // A drag knife on 4.153 or later asks the machine for the severity; older firmware or another
  // tool goes on to the motor limit check.
  if (FirmwareVersionNumber() >= kFirstSeverityFirmware && GetToolState() == nm::DRAG_KNIFE_TT) {
    std::unique_ptr<ICommand> severityCommand = CreateCommand(OrvidaCommand::kReadErrorSeverity);
    auto* severity = dynamic_cast<IReadErrorSeverity*>(severityCommand.get());
    if (severity != nullptr && severityCommand->Execute()) {
      SetErrorReported(true);
      SetErrorSeverity(severity->Severity());
    }
    // The graded path ends here even without a severity, so a motor limit is not flagged for these
    // machines.
    return;
  }
  if (IsMotorLimitError(error)) {
    SetMotorError(true);
    SetErrorReported(true);
  }
}

// The first letter decides, in either case: "T12" and "t12" give the same type. The cast is needed
// because std::tolower is undefined for negative char values. ApplyToolSettings later uses the
// type to decide whether default values are written.
nb::PBHardwareRefreshType OrvidaDevice::RefreshTypeOfSerial(const std::string& serial) {
  if (serial.empty()) return nb::ORIGINAL_BUILD_HRT;
  switch (std::tolower(static_cast<unsigned char>(serial.front()))) {
    case 'p': return nb::LOKRENNIT_HRT;
    case 'r': return nb::SLOKRENNIT_HRT;
    case 't': return nb::BREKRENNIT_HRT;
    default: return nb::ORIGINAL_BUILD_HRT;
  }
}

int OrvidaDevice::Initialize() {
  // Must come first: the bootloader flag it sets is tested below, before the commands meant for
  // the application.
  DetectBootloaderState();
  const int result = BrivexDevice::Initialize();
  Record().set_refresh_type(RefreshTypeOfSerial(Record().serial()));
  if (result != nb::kSuccess || Record().bootloader()) return nb::kSuccess;
  OrvidaClearErrorCommand clear(this);
  if (!clear.Execute()) return nb::kCriticalError;
  OrvidaGetPersistentValueCountCommand count(this);
  if (!count.Execute()) return nb::kCriticalError;
  SetPersistentValueCount(count.Count());
  return ReadMachineStatus(this, Record(), true);
}

// The outcome is not reported, and a family without this command sends nothing, so callers carry
// on either way.
void OrvidaDevice::SendZeros(int count) {
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kSendZeros);
  if (auto* zeros = dynamic_cast<ISendZeros*>(command.get())) {
    zeros->SetCount(count);
    command->Execute();
  }
}

// One command object is reused for the four writes. The first failure stops the loop, and values
// already written stay.
int OrvidaDevice::WriteDefaultPersistentValues() {
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kSavePersistentValue);
  auto* save = dynamic_cast<ISavePersistentValue*>(command.get());
  if (save == nullptr) return nb::kNotSupported;
  constexpr std::pair<uint16_t, uint32_t> kDefaults[] = {{93, 10000}, {95, 75000}, {130, 10000}, {132, 75000}};
  for (const auto& [index, value] : kDefaults) {
    save->SetIndex(index);
    save->SetValueWord(value);
    if (!command->Execute()) return nb::kCriticalError;
  }
  return nb::kSuccess;
}

// The code passed in is ignored; the machine is asked which tool its head holds.
nm::PBToolType OrvidaDevice::SelectToolState(int /*machineToolCode*/) {
  OrvidaToolDetectCommand detect(this);
  if (detect.Execute()) {
    SetToolState(detect.DetectedTool());
  } else {
    // Without an answer the head is assumed to hold the plain knife, and every loop stops.
    SetToolState(nm::DRAG_KNIFE_TT);
    SetBridgeRunning(false);
  }
  return GetToolState();
}

// Places the tool at the stored position for these grams, without a mat correction. The override
// flag is forced on here, whereas SendMachineState takes it from the path.
int OrvidaDevice::ApplyPressureForMaterial(int grams, double width, double height) {
  OrvidaSetMachineStateCommand state(this);
  state.SetPressureTable(0);
  state.SetHead(0);
  state.SetMaterialSize(width, height);
  state.SetEncoderCounts(InterpolateStoredPressure(grams, ToolSelector()));
  state.override = true;
  return Outcome(state.Execute());
}

// ReadToolStateValueB picks its slot by the tool state, so the state is switched to each blade in
// turn (slots 208 and 212) and put back at the end. Leaving early would keep the wrong tool
// selected.
void OrvidaDevice::ProbeThetaCalibrationValues() {
  const nm::PBToolType kept = GetToolState();
  SetToolState(nm::TANGENTIAL_BLADE_TT);
  Record().set_knife_blade_has_been_calibrated(IsSetPersistentValue(ReadToolStateValueB()));
  SetToolState(nm::ENGRAVE_TOOL_TT);
  const bool engraveCalibrated = IsSetPersistentValue(ReadToolStateValueB());
  // Slot 212 matters only on Brelloc machines; other types are recorded as calibrated whatever it
  // holds.
  Record().set_rolling_blade_has_been_calibrated(engraveCalibrated || MachineType() != nm::BRELLOC_MT);
  SetToolState(kept);
}

std::optional<ToolMotionSettings> OrvidaDevice::PrepareToolSettings(const nb::PBToolInfo& tool, nb::PBMatMode matMode,
                                                                    bool pressureOverride, int pressure,
                                                                    bool speedFlag) {
  const auto services = CurrentDeviceServices();
  // Without the service nothing on the device has changed yet, and the caller answers "not
  // supported".
  if (!services->computeToolMotionSettings) return std::nullopt;
  const ToolMotionSettings motion = services->computeToolMotionSettings(MachineType(), tool);
  StoreToolMotion(motion, matMode);
  // A copy, because ComputeModeSpeedSettings may turn it into the draft mode. The motion above is
  // stored with the mode as requested.
  nb::PBMatMode deviceMatMode = matMode;
  ComputeModeSpeedSettings(speedFlag, ToolSelector(), pressureOverride, pressure, tool, deviceMatMode,
                           Record().gear_ratio_a(), Record().gear_ratio_b(), MachineType(), SpeedSettings(),
                           mPlacement);
  SetMatMode(deviceMatMode);
  // Without the speed flag mPlacement still holds the last computed position, which is then used
  // again. The middle value is passed back unchanged.
  SetPressureValues(mPlacement.pressure, PressureValues()[1], mPlacement.positionSteps);
  // The search below is handed only the tool settings, so the loaded tool has to be in them first.
  ToolSettings().set_loaded_tool(GetToolState());
  nb::PBToolSetting found;
  FindToolSetting(found, ToolSettings());
  *ToolSettings().mutable_current_setting() = found;
  return motion;
}

bool OrvidaDevice::SendMachineState(const ToolMotionSettings& motion, int head, double width, double height) {
  OrvidaSetMachineStateCommand state(this);
  state.SetPressureTable(static_cast<uint8_t>(motion.toolAction));
  state.SetHead(static_cast<uint8_t>(head));
  state.SetMaterialSize(width, height);
  // Carries the grams, which are 0 when the tool was placed by a fixed position.
  state.SetAuxiliaryWord(mPlacement.pressure);
  state.positionMillimeters = mPlacement.positionMillimeters;
  state.SetEncoderCounts(mPlacement.positionSteps);
  state.override = PathKeepsCurves();
  return state.Execute();
}

// The short sequence of state, speeds and full tool, without the offsets, default values and
// tangential switch of ApplyToolSettings.
int OrvidaDevice::SendToolStates(const ToolMotionSettings& motion, int head, double width, double height) {
  if (!SendMachineState(motion, head, width, height)) return nb::kCriticalError;
  OrvidaSetSpeedStateCommand speeds(this);
  if (!speeds.Execute()) return nb::kCriticalError;
  OrvidaSetFullToolStateCommand fullTool(this);
  return Outcome(fullTool.Execute());
}

int OrvidaDevice::SendToolOffsets(const nb::PBToolSetting& setting) {
  // 0 counts as unset in a setting: the host sends it for a tool it never calibrated.
  auto unsetInSetting = [](float value) { return value == 0.0f || !IsSetPersistentValue(value); };
  float parallel = setting.parallel_offset();
  // The parallel offset is sought in the setting, then in the machine's slot, then in the
  // constants below. A tangential blade with 0 in its setting and a blank slot 208 runs with
  // 0.0045.
  if (unsetInSetting(parallel)) parallel = ReadToolStateValueB();
  if (!IsSetPersistentValue(parallel)) {
    if (GetToolState() == nm::PERFORATION_WHEEL_TT) parallel = 0.0f;
    if (GetToolState() == nm::TANGENTIAL_BLADE_TT) parallel = kTangentialBladeParallelOffset;
  }
  float lagging = setting.lagging_offset();
  // No further fallback is needed here, as ReadToolStateValueA already replaces a blank slot by
  // the tool's default.
  if (unsetInSetting(lagging)) lagging = ReadToolStateValueA();
  return SetToolValue(parallel, lagging);
}

int OrvidaDevice::ApplyToolSettings(nm::PBSize& materialSize, const nb::PBToolInfo& tool, nb::PBMatMode matMode,
                                    bool pressureOverride, int pressure, bool speedFlag) {
  const std::optional<ToolMotionSettings> motion =
      PrepareToolSettings(tool, matMode, pressureOverride, pressure, speedFlag);
  if (!motion) return nb::kNotSupported;
  // Copied by value because SetToolValue later overwrites the current setting in place.
  const nb::PBToolSetting setting = ToolSettings().current_setting();
  // Only the families built on this class send material parameters; the Orvida itself skips them.
  if (MachineType() != nm::ORVIDA_MT) {
    const int result = SetMaterialParameters(matMode, static_cast<float>(materialSize.width()),
                                             static_cast<float>(materialSize.height()));
    if (result != nb::kSuccess) return result;
  }
  // A stopped bridge is not an error: the remaining commands are left unsent and the result is
  // success.
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (!SendMachineState(*motion, motion->headSelector, materialSize.width(), materialSize.height())) {
    return nb::kCriticalError;
  }
  OrvidaSetSpeedStateCommand speeds(this);
  if (!speeds.Execute()) return nb::kCriticalError;
  const int offsets = SendToolOffsets(setting);
  if (offsets != nb::kSuccess) return offsets;
  if (!IsBridgeRunning()) return nb::kSuccess;
  OrvidaSetFullToolStateCommand fullTool(this);
  if (!fullTool.Execute()) return nb::kCriticalError;
  // Limited to real machines of the Orvida type whose serial does not start with "t".
  if (MachineType() == nm::ORVIDA_MT && Record().refresh_type() != nb::BREKRENNIT_HRT && !IsUnitDevice()) {
    const int written = WriteDefaultPersistentValues();
    if (written != nb::kSuccess) return written;
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  // Sent for every tool, so that changing from a tangential blade to another tool switches the
  // mode off again.
  OrvidaCPRToggleCommand toggle(this, GetToolState() == nm::TANGENTIAL_BLADE_TT);
  return Outcome(toggle.Execute());
}
