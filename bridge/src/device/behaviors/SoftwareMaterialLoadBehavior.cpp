// The software material load of the large-format machines.
#include <array>
#include <bit>
#include <chrono>
#include <memory>
#include <string>

#include "NativeModel.Bridge.pb.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/MachineLightValues.h"
#include "device/RunningJob.h"
#include "device/behaviors/MaterialLoadBehaviors.h"
#include "device/channel/ChannelState.h"
#include "device/loading/MaterialLoading.h"
#include "device/loading/MaterialMeasuring.h"
#include "device/orvida_/OrvidaCommandIds.h"
#include "device/tamsel_/TamselCommandIds.h"
#include "device/tamsel_/TamselFindPinchArmsCommand.h"
#include "device/tamsel_/TamselHomeAxisCommand.h"
#include "device/tamsel_/TamselReadMinMaxCutPositionCommand.h"
#include "device/tamsel_/TamselSetMaterialBorderCommand.h"

namespace nb = NativeModel::Bridge;

namespace brivex::devices::behaviors {

namespace {

// Sensors not yet in the state loading needs: the caller waits and checks again.
constexpr int kSensorsNotReady = 4;
constexpr int kLoadButtonMask = 4;
constexpr int kMatlessMode = 1;
constexpr uint8_t kHomeFlag = 1;
constexpr int kLoadMode = 1;
constexpr auto kWaitPoll = std::chrono::milliseconds(100);

using namespace machine_lights;

// Material on a mat is cut on the full width of the machine's mats, and measured to
// 30 inches unless the host skips the measurement.
constexpr double kMatWidth = 24.0;
constexpr double kMatMeasureLength = 30.0;
// Border values (margin top, bottom, left, right, then padding) without host margins.
constexpr std::array<float, 8> kMatlessBorder{2.5F, 1.0F, 0.5F, 0.5F, 0.0F, 0.0F, 0.0F, 0.0F};
constexpr std::array<float, 8> kMatBorder{1.0F, 1.0F, 0.5F, 0.5F, 0.125F, 0.125F, 0.125F, 0.125F};
// After a matless cut the border opens 1.6 inches past the material's start, so the
// carriage can reach the cut-off.
constexpr float kAfterCutBorder = -1.6F;
constexpr double kParkX = 2.25;
constexpr double kParkMatlessY = -0.8;
constexpr double kCutOffX = 6.0;  // inches (432 points)
constexpr double kCutOffBeforeLimit = 1.0;

constexpr const char* kSupportArms = "Mat Support Arms";

// The sensor records the machine reports, in a check input for the hooks.
MatLoadCheckInput ReadSensorRecord(RunningJob& interaction, BrivexDevice& device) {
  // The list pointer refers to the interaction's own message, so a hook that gets this input
  // rewrites what the host is sent, although it takes the input as const. If the sensor command
  // cannot be made or fails, the records stay empty, which the guide check answers with false.
  MatLoadCheckInput input;
  input.matMode = interaction.SelectedTools().mat_mode();
  input.materialWidth = interaction.MaterialWidth();
  input.deviceState = interaction.Message().mutable_mat_load_device_state();
  auto sensors = CreateCapabilityCommand<IReadSensorStates>(device, OrvidaCommand::kReadSensorStates);
  if (sensors && sensors.Execute()) sensors->CopyResults(input.sensorStates);
  return input;
}

// What the host was last shown of the state list: names and current positions.
std::string StateText(const nb::PBMatLoadDeviceState& state) {
  // Leaves out the required value and the verdict, so the text differs only when a part's name or
  // current position does.
  std::string text;
  for (const auto& entry : state.states()) text += entry.name() + entry.current_value();
  return text;
}

std::array<float, 8> BorderValues(const nb::PBMarginPadding& margin, const nb::PBMarginPadding& padding) {
  // The order must match kMatlessBorder and kMatBorder: index 0 is the top margin, the value
  // RunBorder changes.
  return {margin.top(),  margin.bottom(),  margin.left(),  margin.right(),
          padding.top(), padding.bottom(), padding.left(), padding.right()};
}

// Sets only the top margin; the other seven values and the border flag stay as a newly made
// command has them. The cast also gives null when no command could be made.
bool RunBorder(BrivexDevice& device, float firstValue) {
  std::unique_ptr<ICommand> command = device.CreateCommand(TamselCommand::kSetMaterialBorder);
  auto* border = dynamic_cast<TamselSetMaterialBorderCommand*>(command.get());
  if (border == nullptr) return false;
  border->borders[0] = firstValue;
  return command->Execute();
}

}  // namespace

// Any hook may be empty, and calling an empty std::function throws, so each use tests its hook
// first.
software_material_load_behavior::software_material_load_behavior(PositionJudge sensorJudge, PositionJudge pinchArmJudge,
                                                                 RequiredStateSetter requiredStates)
    : mSensorJudge(std::move(sensorJudge)),
      mPinchArmJudge(std::move(pinchArmJudge)),
      mRequiredStates(std::move(requiredStates)) {}

// Covers the position checks in SupportArmsInPlace, CheckLoadState and CheckPinchArms. It does not
// hold back the required sensor states, which LoadAfterButton sends whenever that hook is set.
bool software_material_load_behavior::ChecksSkipped(const RunningJob& interaction, const BrivexDevice& device) const {
  return interaction.Message().material_selected_payload().diagnostic().skip_load_sensors_validation() ||
         device.IsUnitDevice();
}

int software_material_load_behavior::Load(RunningJob& interaction, BrivexDevice& device, bool firstLoad) {
  if (!interaction.MaterialSelected()) return nb::kInvalidMaterialSetting;
  // Each round waits for the button and then tries to load. Any failure of the attempt, a refused
  // command as much as a wrong lever, leads to another round, while a failure during the wait ends
  // the load with its code. A stopping bridge gives success, so success alone does not prove that
  // material is in.
  while (IsBridgeRunning()) {
    const int waited = WaitForMaterial(interaction, device, firstLoad);
    if (waited != nb::kSuccess) return waited;
    if (LoadAfterButton(interaction, device) == nb::kSuccess) return interaction.ClearButtonsAndRefresh();
    // Something was not ready: the user puts it right and presses load again.
    firstLoad = false;
  }
  return nb::kSuccess;
}

bool software_material_load_behavior::SupportArmsInPlace(RunningJob& interaction, BrivexDevice& device) {
  if (!mSensorJudge || ChecksSkipped(interaction, device)) return true;
  const MatLoadCheckInput input = ReadSensorRecord(interaction, device);
  // The hook's overall verdict is dropped on purpose: it is run to fill the list, and only the
  // support-arm entry counts here, so a wrong guide does not turn the answer false.
  mSensorJudge(input);
  for (const auto& entry : input.deviceState->states()) {
    if (entry.name() == kSupportArms && entry.is_correct()) return true;
  }
  return false;
}

int software_material_load_behavior::WaitForMaterial(RunningJob& interaction, BrivexDevice& device, bool firstLoad) {
  // After a refused attempt the material may well be in; the user still has to put
  // right what was shown and press load again, or the load would retry at once, and
  // without end.
  if (firstLoad && device.Record().machine().mat_loaded()) return nb::kSuccess;
  interaction.SendStatus(nb::riWaitOnMatLoad);
  auto clear = CreateCapabilityCommand<IClearButtonState>(device, UlmarCommand::kClearButtonState);
  if (!clear) return nb::kCriticalError;
  // The wait below ends when the record shows the mat button pressed. An earlier press has to be
  // cleared first, and the record refreshed after that, or the loop could end before the user
  // pressed anything.
  clear->SetButtons(kLoadButtonMask);
  if (!clear.Execute()) return nb::kCriticalError;

  bool arms = SupportArmsInPlace(interaction, device);
  interaction.SetMachineState(kKeep, kFlashing, kOff, kOff, arms ? kOff : kFlashing, false);
  interaction.ProcessQueuedUpdates();
  int result = interaction.RefreshDeviceStatus(true, true, true);
  if (result == nb::kSuccess) result = interaction.RefreshInterfaceState(true);
  if (result != nb::kSuccess) return result;

  std::string reportedState;
  while (IsBridgeRunning() && !device.Record().interface_field().button().mat()) {
    PauseInteraction(kWaitPoll);
    interaction.ProcessQueuedUpdates();
    result = interaction.RefreshDeviceStatus(true, true, true);
    if (result == nb::kSuccess) result = interaction.RefreshInterfaceState(true);
    if (result != nb::kSuccess) return result;
    arms = SupportArmsInPlace(interaction, device);
    // Exactly one of two lights flashes: the mat light while the support arms are in place, asking
    // for the load button, or the last light while they are not.
    result = interaction.SetMachineState(kKeep, arms ? kFlashing : kOff, kOff, kOff, arms ? kOff : kFlashing, false);
    if (result != nb::kSuccess) return result;
    // A unit device can report its mat loaded without a button press, and that ends the wait as
    // well.
    if (device.IsUnitDevice() && device.Record().machine().mat_loaded()) break;
    // The first time round the user has not touched the machine yet; later the host
    // shows what is still wrong, once per change, and the load prompt again when all is
    // right.
    if (firstLoad || !mSensorJudge) continue;
    const MatLoadCheckInput input = ReadSensorRecord(interaction, device);
    if (!mSensorJudge(input)) {
      const std::string text = StateText(*input.deviceState);
      // The wait runs about every 100 ms; comparing with the last text sent keeps the host from
      // getting the same state on each round.
      if (text != reportedState) {
        interaction.SendStatus(nb::riWaitOnCorrectDeviceStateForLoad);
        reportedState = text;
      }
    } else if (interaction.LastStatusSent() != nb::riWaitOnMatLoad) {
      // Forgetting the text lets the same wrong position be reported again if it returns after all
      // was right. The prompt itself is sent only if another status went out since.
      reportedState.clear();
      interaction.SendStatus(nb::riWaitOnMatLoad);
    }
  }
  return nb::kSuccess;
}

// Runs in a fixed order: position check, homing, pinch-arm check, material size and border,
// required sensor states, feeding, then measuring. Each step up to the feed returns at once on
// failure, so the machine takes no material unless all of them succeeded.
int software_material_load_behavior::LoadAfterButton(RunningJob& interaction, BrivexDevice& device) {
  bool notReady = false;
  int result = CheckLoadState(interaction, device, &notReady);
  if (result != nb::kSuccess) return result;

  auto home = device.CreateCommand(OrvidaCommand::kHomeAxis);
  auto* homeAxis = dynamic_cast<TamselHomeAxisCommand*>(home.get());
  if (homeAxis == nullptr) return nb::kInvalidCommand;
  homeAxis->axis = kHomeFlag;
  if (!home->Execute()) return nb::kInvalidCommand;

  result = CheckPinchArms(interaction, device);
  if (result != nb::kSuccess) return result;

  auto borderCommand = device.CreateCommand(TamselCommand::kSetMaterialBorder);
  auto* border = dynamic_cast<TamselSetMaterialBorderCommand*>(borderCommand.get());
  if (border == nullptr) return nb::kInvalidCommand;
  const auto matMode = static_cast<nb::PBMatMode>(interaction.SelectedTools().mat_mode());
  const nb::PBMaterialSelected& selection = interaction.Message().material_selected_payload();
  const nb::PBMachineMargins& margins = selection.machine_margins();
  double width = interaction.MaterialWidth();
  double height = interaction.MaterialLength();
  // Matless material keeps the size from the interaction. On a mat the width becomes 24 inches,
  // also in the interaction, and the length 30 unless the host skips the measurement: a 12 by 12
  // sheet on a mat is set up as 24 by 30, or as 24 by 12 with the measurement skipped.
  if (matMode == kMatlessMode) {
    border->borderFlag = 1;
    border->borders =
        margins.use_this_info() ? BorderValues(margins.matless_margin(), margins.matless_padding()) : kMatlessBorder;
  } else {
    border->borderFlag = 0;
    width = kMatWidth;
    interaction.SetMaterialWidth(kMatWidth);
    border->borders = margins.use_this_info() ? BorderValues(margins.mat_margin(), margins.mat_padding()) : kMatBorder;
    if (!selection.skip_mat_measure()) height = kMatMeasureLength;
  }
  result = SetMaterialParameters(matMode, static_cast<float>(width), static_cast<float>(height));
  if (result != nb::kSuccess) return result;
  if (!borderCommand->Execute()) return nb::kInvalidCommand;
  // Gets the width chosen above, so a mat counts as 24 inches here whatever width the host
  // selected.
  if (mRequiredStates && !mRequiredStates(device, matMode, width)) return nb::kInvalidCommand;

  auto load = CreateCapabilityCommand<ILoadMat>(device, UlmarCommand::kLoadMat);
  if (!load) return nb::kInvalidCommand;
  load->SetMode(kLoadMode);
  if (!load.Execute()) return nb::kInvalidCommand;
  // Set as soon as the feed succeeds, because the status sent after measuring is chosen from this
  // flag.
  device.Record().mutable_machine()->set_mat_loaded(true);
  *interaction.Message().mutable_device() = device.Record();

  bool report = false;
  result = interaction.ResolveMaterialLength(report);
  if (result == nb::kSuccess && report) {
    interaction.SendStatus(device.Record().machine().mat_loaded() ? nb::riMatLoaded : nb::riMatUnloaded);
  } else if (result != nb::kSuccess && IsBridgeRunning()) {
    // Takes back the loaded flag when the length could not be resolved. The attempt does not end
    // here; the measurement read below decides whether it goes on.
    device.Record().mutable_machine()->set_mat_loaded(false);
  }

  double reading = 0.0;
  bool uncovered = false;
  // A stopped bridge counts as a failed attempt even when the measurement can be read, so no
  // finished load is reported during shutdown.
  if (ReadCurrentMaterialMeasurement(reading, uncovered) != nb::kSuccess || !IsBridgeRunning()) {
    return nb::kCriticalError;
  }
  if (uncovered) {
    nb::PBMatLoadDeviceState& state = *interaction.Message().mutable_mat_load_device_state();
    // Entries of the position checks are removed, so the host shows the material sensors alone.
    state.clear_states();
    nb::PBMatLoadDeviceState::PBState& entry = *state.add_states();
    entry.set_name("Material Sensors");
    entry.set_is_correct(false);
    entry.set_current_value("Uncovered");
    entry.set_required_value("Covered");
    interaction.SendStatus(nb::riWaitOnCorrectDeviceStateForLoad);
    return nb::kSuccess;
  }
  *interaction.Message().mutable_device() = device.Record();
  result = interaction.ClearButtonsAndRefresh();
  interaction.SendStatus(nb::riWaitClear);
  return MachineErrorOr(result);
}

int software_material_load_behavior::CheckLoadState(RunningJob& interaction, BrivexDevice& device, bool* notReady) {
  // Reset first, so the flag is true only when the sensors were judged and found wrong, not when a
  // command failed.
  if (notReady != nullptr) *notReady = false;
  if (!mSensorJudge || ChecksSkipped(interaction, device)) return nb::kSuccess;
  double reading = 0.0;
  bool ended = false;
  // An unreadable measurement gives kInvalidCommand, apart from kSensorsNotReady, which tells the
  // caller that the user can put things right.
  if (ReadCurrentMaterialMeasurement(reading, ended) != nb::kSuccess) return nb::kInvalidCommand;
  if (mSensorJudge(ReadSensorRecord(interaction, device))) return nb::kSuccess;
  if (notReady != nullptr) *notReady = true;
  interaction.SendStatus(nb::riWaitOnCorrectDeviceStateForLoad);
  return kSensorsNotReady;
}

int software_material_load_behavior::CheckPinchArms(RunningJob& interaction, BrivexDevice& device) {
  if (!mPinchArmJudge || ChecksSkipped(interaction, device)) return nb::kSuccess;
  std::unique_ptr<ICommand> command = device.CreateCommand(TamselCommand::kFindPinchArms);
  auto* arms = dynamic_cast<TamselFindPinchArmsCommand*>(command.get());
  if (arms == nullptr || !command->Execute()) return nb::kInvalidCommand;
  MatLoadCheckInput input = ReadSensorRecord(interaction, device);
  // Without any records the hook would answer false and the user would be asked to correct
  // positions nobody has read; this reports a failed command instead.
  if (input.sensorStates.results().empty()) return nb::kInvalidCommand;
  // The machine answers the two positions as floats in its 32-bit fields.
  input.firstPinchArm = std::bit_cast<float>(arms->first);
  input.secondPinchArm = std::bit_cast<float>(arms->second);
  if (mPinchArmJudge(input)) return nb::kSuccess;
  interaction.SendStatus(nb::riWaitOnCorrectDeviceStateForLoad);
  return kSensorsNotReady;
}

int software_material_load_behavior::FinishAfterCut(RunningJob& interaction, BrivexDevice& device) {
  const bool matless = interaction.SelectedTools().mat_mode() == kMatlessMode;
  // Material on a mat, or a job whose tool information never came, needs no cut-off. The carriage
  // only moves to two thirds of the length: for 12 inches, y is 8.
  if (!interaction.ToolInfoReceived() || !matless) {
    const auto y = static_cast<float>(interaction.MaterialLength() / 1.5);
    return DrawPathOnDevice(kParkX, y, &interaction);
  }
  const bool cutOff = interaction.SelectedTools().perform_auto_cutoff() ||
                      interaction.LastStatusSent() == nb::riMATCUTPerformMakeAgainUnloadForNoMatMaterial;
  if (!cutOff) {
    // The border must be opened before the move, since the target y of -0.8 lies before the
    // material's start and within the 1.6 inches this allows.
    if (!RunBorder(device, kAfterCutBorder)) return 0;
    return DrawPathOnDevice(kParkX, kParkMatlessY, &interaction);
  }
  // The limits are read before the border is changed, and nothing moves when they are missing or
  // not valid.
  std::unique_ptr<ICommand> command = device.CreateCommand(TamselCommand::kReadMinMaxCutPosition);
  auto* limits = dynamic_cast<TamselReadMinMaxCutPositionCommand*>(command.get());
  if (limits == nullptr || !command->Execute() || !limits->valid) return nb::kInvalidCommand;
  if (!RunBorder(device, kAfterCutBorder)) return 0;
  // Out past the cut-off, just inside the furthest the machine can feed.
  const double furthestY = limits->positions[3];
  // With a furthest position of 20 the move goes to x 6, y 19, one inch short of the limit.
  int result = DrawPathOnDevice(kCutOffX, furthestY - kCutOffBeforeLimit, &interaction);
  if (result != nb::kSuccess) return result;
  auto abort = CreateCapabilityCommand<IAbortCutting>(device, UlmarCommand::kAbortCutting);
  if (!abort || !abort.Execute()) return nb::kInvalidCommand;
  // Reached only after both the move and the abort succeeded. Any failure code of the mat command
  // is turned into kInvalidCommand.
  return DeviceLoadMat(kLoadMode) == nb::kSuccess ? nb::kSuccess : nb::kInvalidCommand;
}

}  // namespace brivex::devices::behaviors
