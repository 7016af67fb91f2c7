/*
 * Drives a Fenrik2 from identity through bootloader detection to the tool settings sent for a cut.
 * Commands with a Fenrik2 form are made here and the rest by the base class. Tool settings go out
 * as machine state, then speeds, then persistent values, and the first failure that is not
 * tolerated ends the sequence. Commands already taken by the machine are not undone.
 */
#include "device/fenrik_/Fenrik2Device.h"

#include "device/CapabilityInterfaces.h"
#include "device/DeviceServices.h"
#include "device/MachineCommandIds.h"
#include "device/fenrik_/Fenrik2BluetoothAlertCommand.h"
#include "device/fenrik_/Fenrik2SetMachineStateCommand.h"
#include "device/fenrik_/Fenrik2SetSpeedStateCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr int kDefaultPressure = 280;
constexpr float kPreciseCutSpeed = 2.0f;
constexpr float kDraftCutSpeed = 4.0f;
constexpr float kDefaultCutAcceleration = 0.4f;
constexpr float kDefaultMoveSpeed = 3.0f;
constexpr float kDefaultMoveAcceleration = 38.6f;

// Zero, the protobuf default of an unset number, selects the fallback, as do negative values and
// NaN.
float PositiveOr(float value, float fallback) { return value > 0.0f ? value : fallback; }

}  // namespace

Fenrik2Device::Fenrik2Device() {
  Record().set_device_type("Fenrik2");
  Record().set_device_type_enum(nm::FENRIK2_MT);
  Record().set_device_type_bt(nm::FENRIK2_MT);
  Record().set_available_head_types(nm::CLAMP_A_B_AHT);
}

Fenrik2Device::Fenrik2Device(const DeviceRecord& record) : Fenrik2Device() { LoadFromSerialized(record); }

// The persistent-value command used below also comes through here and falls to the base class.
std::unique_ptr<ICommand> Fenrik2Device::CreateCommand(int commandId) {
  switch (static_cast<UlmarCommand>(commandId)) {
    case UlmarCommand::kBluetoothAlert: return std::make_unique<Fenrik2BluetoothAlertCommand>(this);
    case UlmarCommand::kSetMachineState: return std::make_unique<Fenrik2SetMachineStateCommand>(this);
    default: return UlmarDevice::CreateCommand(commandId);
  }
}

void Fenrik2Device::DetectBootloaderState() {
  if (!IsBluetoothConnection() || BootloaderProbed()) return;
  // Set before anything is sent, so an alert that fails is not repeated while the flag stays set.
  SetBootloaderProbed(true);
  SendZeros(kBluetoothProbeZeros);
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kBluetoothAlert);
  auto* alert = dynamic_cast<IBluetoothAlert*>(command.get());
  // Without an answer the record keeps its earlier bootloader value.
  if (alert != nullptr && command->Execute()) Record().set_bootloader(alert->Answer());
}

int Fenrik2Device::Initialize() {
  // Comes first so that the bootloader flag is already updated when the base initialisation
  // starts.
  DetectBootloaderState();
  return BrivexDevice::Initialize();
}

int Fenrik2Device::ApplyToolSettings(nm::PBSize& materialSize, const nb::PBToolInfo& tool, nb::PBMatMode matMode,
                                     bool pressureOverride, int pressure, bool /*speedFlag*/) {
  const auto services = CurrentDeviceServices();
  if (!services->computeToolMotionSettings) return nb::kNotSupported;
  // The tool rules of the Fenrik2 hold for a Fenrik identity refined to it as well.
  const ToolMotionSettings settings = services->computeToolMotionSettings(nm::FENRIK2_MT, tool);
  // Stored before any command is sent, so it stays in place even if the machine then refuses one.
  StoreToolMotion(settings, matMode);

  const nm::PBTool& toolApi = tool.tool_from_api();
  // A draft request counts only if the draft mode carries a pressure; with pressure 0, the
  // pressure and speeds come from the precise mode.
  const bool draftChosen = toolApi.use_draft_mode() && toolApi.draftmode().pressure() >= 1;
  const nm::PBModeApi& mode = draftChosen ? toolApi.draftmode() : toolApi.precisionmode();
  // An override is taken as given, even when it is 0. Otherwise the mode's pressure applies if
  // positive: a mode pressure of 0 without an override gives 280.
  const int grams = pressureOverride ? pressure : (mode.pressure() > 0 ? mode.pressure() : kDefaultPressure);

  Fenrik2SetMachineStateCommand state(this);
  state.override = PathKeepsCurves();
  state.SetHead(static_cast<uint8_t>(settings.headSelector));
  state.SetPressureTable(static_cast<uint8_t>(settings.toolAction));
  state.SetMaterialSize(materialSize.width(), materialSize.height());
  state.SetAuxiliaryWord(grams);
  if (!state.Execute()) return nb::kCriticalError;
  // Recorded only once the machine state command has succeeded.
  SetPressureValues(grams, 0, 0);

  Fenrik2SetSpeedStateCommand speeds(this);
  // Both axes get the same values. Only the cut speed has a fallback that depends on the mode: 4.0
  // for draft, 2.0 for precise.
  speeds.cutSpeedX = speeds.cutSpeedY = PositiveOr(mode.cutspeed(), draftChosen ? kDraftCutSpeed : kPreciseCutSpeed);
  speeds.cutAccelerationX = speeds.cutAccelerationY = PositiveOr(mode.cutaccel(), kDefaultCutAcceleration);
  speeds.moveSpeedX = speeds.moveSpeedY = PositiveOr(mode.movetospeed(), kDefaultMoveSpeed);
  speeds.moveAccelerationX = speeds.moveAccelerationY = PositiveOr(mode.movetoaccel(), kDefaultMoveAcceleration);
  if (!speeds.Execute()) return nb::kCriticalError;

  return WriteToolPersistentValues(toolApi.use_draft_mode());
}

// One command object is reused, with index and value set anew before each write. Draft sends 10 to
// all four indexes; precise sends 300 to 97 and 134, then 150 to 94 and 131.
int Fenrik2Device::WriteToolPersistentValues(bool draft) {
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kSavePersistentValue);
  auto* save = dynamic_cast<ISavePersistentValue*>(command.get());
  if (save == nullptr) return nb::kNotSupported;
  const uint32_t feed = draft ? 10 : 300;
  const uint32_t lift = draft ? 10 : 150;
  struct Write {
    uint16_t index;
    uint32_t value;
    bool mayFail;
  };
  // A refused write of index 134 is tolerated: the same value already went to index 97.
  const Write writes[] = {{97, feed, false}, {134, feed, true}, {94, lift, false}, {131, lift, false}};
  for (const Write& write : writes) {
    save->SetIndex(write.index);
    save->SetValueWord(write.value);
    // Execute stands first in the condition, so the tolerated write is still sent and only its
    // failure is ignored.
    if (!command->Execute() && !write.mayFail) return nb::kCriticalError;
  }
  return nb::kSuccess;
}
