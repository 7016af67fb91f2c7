/*
 * Prepares the machine for the edge sensor, runs one registration mark search and puts the machine
 * back. ScanFiducial is the outer call: it answers for unit devices itself and turns the outcome
 * into a result code. RunFiducialScan runs the steps in a fixed order, where the first failure or
 * a bridge stop skips the rest, but the cleanup runs either way. The saved draw margins link the
 * first step to that cleanup. UsesCurrentSearch selects the search here and the scan pattern in
 * MeasureEdgePoint, so both follow the same rule.
 */
#include "interaction/FiducialScan.h"

#include <bit>
#include <memory>

#include "base/BridgeRunning.h"
#include "base/ToolSpeedLookups.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/PersistentValues.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/JobMachinePredicates.h"
#include "interaction/EdgeMeasurement.h"
#include "interaction/IInteraction.h"
#include "interaction/InteractionManager.h"
#include "interaction/RegistrationMarkSearch.h"
#include "interaction/RegistrationTransform.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// The draw margins keep the head off the mat's edges; the sensor must reach past them.
constexpr uint16_t kXDrawMarginIndex = 195;
constexpr uint16_t kYDrawMarginIndex = 196;
constexpr float kScanDrawMargin = -2.0f;
// Where machines without a theta axis park the head before a scan.
constexpr double kScanStartX = 4.0;
constexpr double kScanStartY = 11.75;

// The margin commands' own failures, with a device present: the machine did not answer.
int MarginResult(int result) { return result == nb::kDeviceNotOpen ? nb::kCutError : result; }

// The stylus settings: the sensor rides on the carriage like a stylus.
int ApplySensorMotion(BrivexDevice& device, const nm::PBSize& materialSize) {
  // The stylus speeds are looked up for mat-less mode, and the x axis values are copied into the
  // tool's precision mode; the settings are then applied for a normal mat.
  nb::PBSpeedGroup group;
  FindSpeedGroup(group, device.SpeedSettings(), nm::STYLUS_TT, nb::MAT_MODE_MAT_LESS);
  nb::PBToolInfo tool;
  tool.set_tool(nm::STYLUS_TT);
  tool.set_line(nm::SCORE_ART_TYPE);
  nm::PBModeApi* mode = tool.mutable_tool_from_api()->mutable_precisionmode();
  mode->set_cutspeed(group.x_axis().cut_vel());
  mode->set_cutaccel(group.x_axis().cut_accel());
  mode->set_movetospeed(group.x_axis().move_vel());
  mode->set_movetoaccel(group.x_axis().move_accel());
  nm::PBSize size = materialSize;
  return device.ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false);
}

int SetScanMachineState(BrivexDevice& device) {
  auto state = CreateCapabilityCommand<ISetMachineState>(device, UlmarCommand::kSetMachineState);
  // A machine without this command goes on with the scan, whereas a missing begin-draw or
  // begin-scan command stops it with kNotSupported. A command that exists but fails ends the
  // sequence in all three cases.
  if (!state) return nb::kSuccess;
  state->SetHead(2);
  state->SetPressureTable(0);
  state->SetPressureSelect(1);
  return state.Execute() ? nb::kSuccess : nb::kCriticalError;
}

int BeginDrawing(BrivexDevice& device) {
  auto begin = CreateCapabilityCommand<IBeginDraw>(device, UlmarCommand::kBeginDraw);
  if (!begin) return nb::kNotSupported;
  begin->SetMode(0);
  return begin.Execute() ? nb::kSuccess : nb::kCriticalError;
}

int MoveToScanStart(BrivexDevice& device, IInteraction* interaction) {
  // Machines in this group home their theta axis instead of moving to the parking point.
  if (IsOrvidaBrellocOrZubrinMachine(device.MachineType())) return device.HomeTheta(0);
  return DrawPathOnDevice(kScanStartX, kScanStartY, interaction);
}

int BeginScanning(BrivexDevice& device) {
  auto begin = CreateCapabilityCommand<IBeginScan>(device, UlmarCommand::kBeginScan);
  if (!begin) return nb::kNotSupported;
  return begin.Execute() ? nb::kSuccess : nb::kCriticalError;
}

// Both searches receive the function that measures an edge point as a pointer and leave their
// transform in `offset`. The current search fills its own result type first, which is copied over
// even when nothing was found, so `offset` counts only together with kSuccess.
int RunSearch(nb::PBMatFiducialData& mark, IInteraction* interaction, int repeatCount, nb::PBFiducialOffset& offset,
              int machineType) {
  const RegistrationMark geometry = RegistrationMark::Of(mark);
  bool found = false;
  if (UsesCurrentSearch(interaction)) {
    RegistrationResult result;
    found = ScanRegistrationMark(geometry, interaction, repeatCount, result, &EdgePointProbe);
    CopyRegistrationResult(result, offset);
  } else {
    found = ScanRegistrationMarkClassic(geometry, interaction, repeatCount, offset, machineType, &MeasureEdgePoint);
  }
  // Lines that meet nowhere measure no mark: a transform that is not a number would
  // carry into the cut.
  return found && IsUsableRegistration(offset) ? nb::kSuccess : nb::kCriticalError;
}

void RunIgnoringOutcome(BrivexDevice& device, UlmarCommand number) {
  // A command the device does not offer is skipped, and a false from Execute is dropped, so the
  // cleanup goes on to its next command.
  if (std::unique_ptr<ICommand> command = device.CreateCommand(number)) command->Execute();
}

}  // namespace

int ScanFiducial(nb::PBMatFiducialData& mark, IInteraction* interaction, const nm::PBSize& materialSize,
                 int repeatCount, nb::PBFiducialOffset& offset) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  int result = nb::kSuccess;
  if (device->IsUnitDevice()) {
    offset.set_angle(0.0);
    offset.set_vertical_angle(0.0);
    offset.mutable_scale()->set_width(0.0);
    offset.mutable_scale()->set_height(0.0);
    offset.mutable_offset()->set_x(0.0);
    offset.mutable_offset()->set_y(0.0);
  } else {
    result = RunFiducialScan(mark, interaction, materialSize, repeatCount, offset) ? nb::kSuccess : nb::kNoFiducials;
  }
  // A stop outranks the outcome: even a mark that was found comes back as kUserCanceled, although
  // `offset` may already be filled.
  return IsBridgeRunning() ? result : nb::kUserCanceled;
}

bool RunFiducialScan(nb::PBMatFiducialData& mark, IInteraction* interaction, const nm::PBSize& materialSize,
                     int repeatCount, nb::PBFiducialOffset& offset) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return false;
  int result = nb::kSuccess;
  // Each step only while the sequence holds and the bridge runs.
  const auto step = [&result](auto&& run) {
    if (result == nb::kSuccess && IsBridgeRunning()) result = run();
  };
  SavedDrawMargins saved;
  // The order matters: the margins are cleared before the head moves, drawing is begun before the
  // move to the start, and scanning begins only once the head is there.
  step([&] { return SaveAndClearDrawMargins(saved); });
  step([&] { return ApplySensorMotion(*device, materialSize); });
  step([&] { return SetScanMachineState(*device); });
  step([&] { return BeginDrawing(*device); });
  step([&] { return MoveToScanStart(*device, interaction); });
  step([&] { return BeginScanning(*device); });
  step([&] { return RunSearch(mark, interaction, repeatCount, offset, device->MachineType()); });
  // Runs outside the step guard, so drawing is ended and the margins are written back after a
  // failure or a stop too.
  EndScanAndRestoreDrawMargins(saved);
  // Skipped steps leave `result` at kSuccess, so a bridge stop can give true with no mark
  // measured. ScanFiducial covers this by checking the bridge afterwards.
  return result == nb::kSuccess;
}

bool UsesGridEdgeScan() {
  uint32_t firstWord = 0;
  uint32_t value = 0;
  // A failed read counts as not calibrated, which leads to the classic search. The bridge is
  // checked last, so a stop during the read also gives false.
  return ReadCurrentPersistentValue(kFiducialCalibratedIndex, firstWord, value) == nb::kSuccess &&
         value == kCalibratedMarker && IsBridgeRunning();
}

bool UsesCurrentSearch(const IInteraction* interaction) {
  const InteractionManager* manager = InteractionManager::Instance();
  // Tested first so that a calibration job with the flag does not need the machine's stored value.
  // A null interaction or a missing manager simply leaves the decision to that value.
  const bool calibrationWithFlag = interaction != nullptr && interaction->Code() == nb::riTVXC && manager != nullptr &&
                                   manager->HasFeatureFlag(nb::SABREL_FF);
  return calibrationWithFlag || UsesGridEdgeScan();
}

int SaveAndClearDrawMargins(SavedDrawMargins& saved) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  uint32_t firstWord = 0;
  uint32_t value = 0;
  // Both margins are read before either is written, so a failed read leaves the machine's values
  // untouched. Each one is saved as soon as it is read, so the cleanup can restore both even if
  // the second write fails.
  int result = ReadPersistentValue(device.get(), kXDrawMarginIndex, firstWord, value);
  if (result != nb::kSuccess) return MarginResult(result);
  saved.x = value;
  result = ReadPersistentValue(device.get(), kYDrawMarginIndex, firstWord, value);
  if (result != nb::kSuccess) return MarginResult(result);
  saved.y = value;
  // The value is stored as the float's bit pattern, not as a converted integer: -2.0f becomes
  // 0xC0000000.
  const uint32_t cleared = std::bit_cast<uint32_t>(kScanDrawMargin);
  result = WritePersistentValue(device.get(), kXDrawMarginIndex, cleared);
  if (result == nb::kSuccess) result = WritePersistentValue(device.get(), kYDrawMarginIndex, cleared);
  return MarginResult(result);
}

void EndScanAndRestoreDrawMargins(const SavedDrawMargins& saved) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return;
  // The scan is ended before the drawing, the reverse of how they were begun.
  RunIgnoringOutcome(*device, UlmarCommand::kEndScan);
  RunIgnoringOutcome(*device, UlmarCommand::kEndDraw);
  // The optional tells a margin that was never read from one whose saved bits are 0, which is a
  // valid value and must be written back.
  if (saved.x) WritePersistentValue(device.get(), kXDrawMarginIndex, *saved.x);
  if (saved.y) WritePersistentValue(device.get(), kYDrawMarginIndex, *saved.y);
}
