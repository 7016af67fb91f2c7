// The device's tool state: applying a tool's settings, the machine's tool codes, and
// the tool and material operations that only some families have.
#include <cmath>
#include <limits>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceServices.h"
#include "device/MachineCommandIds.h"

namespace nb = NativeModel::Bridge;

namespace {

// Used when the tool's mode gives no positive pressure and the caller does not override it.
constexpr int kDefaultPressure = 280;
constexpr int kDefaultCutSpeed = 2000;

// Settings the machine keeps itself, or the ones sent with the tool.
constexpr uint8_t kMachineSettingsSource = 1;
constexpr uint8_t kToolSettingsSource = 2;

}  // namespace

// NaN marks that the base device has no such value. It compares unequal even to itself, so callers
// must test it with std::isnan.
float BrivexDevice::ReadToolStateValueA() { return std::numeric_limits<float>::quiet_NaN(); }
float BrivexDevice::ReadToolStateValueB() { return std::numeric_limits<float>::quiet_NaN(); }
// This and the next three operations accept the call and do nothing, so success here does not
// prove that the machine moved or changed anything.
int BrivexDevice::SetToolValue(float /*parallelOffset*/, float /*laggingOffset*/) { return nb::kSuccess; }
int BrivexDevice::RotateTheta(double /*turns*/) { return nb::kSuccess; }
int BrivexDevice::HomeTheta(int /*mode*/) { return nb::kSuccess; }
int BrivexDevice::ApplyPressureForMaterial(int /*grams*/, double /*width*/, double /*height*/) { return nb::kSuccess; }

int BrivexDevice::LoadMaterial(bool& loaded, RunningJob* /*interaction*/, double /*feedSpeed*/,
                               double /*feedAcceleration*/, nb::PBMatMode /*matMode*/, double /*materialLength*/) {
  // Success with loaded false means that nothing went wrong but no material was loaded, so callers
  // must look at both.
  loaded = false;
  return nb::kSuccess;
}

int BrivexDevice::LoadMaterialVariant(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                                      nb::PBMatMode matMode, double materialLength, bool /*skip*/) {
  // The skip flag has no effect here; the rest goes on unchanged to LoadMaterial, which sets
  // loaded.
  return LoadMaterial(loaded, interaction, feedSpeed, feedAcceleration, matMode, materialLength);
}

int BrivexDevice::PrepareMaterialSensing(RunningJob* /*interaction*/, nb::PBMatMode /*matMode*/) {
  return nb::kSuccess;
}
int BrivexDevice::EndMaterialSensing() { return nb::kSuccess; }

// Stores the tool type as well as returning it. Several codes may share one type, as 5 and 14 do,
// and codes without a case, such as 3 or 9, count as the drag knife.
NativeModel::PBToolType BrivexDevice::SelectToolState(int machineToolCode) {
  switch (machineToolCode) {
    case 2: mToolType = NativeModel::PEN_DT_TT; break;
    case 4: mToolType = NativeModel::STYLUS_TT; break;
    case 5:
    case 14: mToolType = NativeModel::DEBOSSING_TOOL_TT; break;
    case 6: mToolType = NativeModel::WAVE_TOOL_TT; break;
    case 7: mToolType = NativeModel::ENGRAVE_TOOL_TT; break;
    case 8:
    case 13: mToolType = NativeModel::PERFORATION_WHEEL_TT; break;
    case 10: mToolType = NativeModel::CORVEL_FINE_TOOL_TT; break;
    case 11: mToolType = NativeModel::CORVEL_REGULAR_TOOL_TT; break;
    case 12: mToolType = NativeModel::CORVEL_BOLD_TOOL_TT; break;
    case 98: mToolType = NativeModel::AUTO_CUTOFF_TOOL_TT; break;
    default: mToolType = NativeModel::DRAG_KNIFE_TT; break;
  }
  return mToolType;
}

bool BrivexDevice::PathKeepsCurves() const {
  return mPathToPointsAlgorithm == nb::PTP_FORCE_USE_CURVES ||
         mPathToPointsAlgorithm == nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET_BEZIER;
}

void BrivexDevice::StoreToolMotion(const ToolMotionSettings& settings, nb::PBMatMode matMode) {
  mCuttingToolFlag = settings.cuttingToolFlag;
  mToolType = settings.toolType;
  mLineType = settings.lineType;
  mToolSelector = settings.toolSelector;
  mPathToPointsAlgorithm = settings.algorithm;
  mToolOffset = settings.toolOffset;
  mMatMode = matMode;
}

// Works in two stages: the machine state command goes out for every tool, then the Z-motor command
// only if the tool brings its own settings. The members are stored before either is sent, so a
// later failure leaves them at the new tool's values.
int BrivexDevice::ApplyToolSettings(NativeModel::PBSize& materialSize, const nb::PBToolInfo& tool,
                                    nb::PBMatMode matMode, bool pressureOverride, int pressure, bool /*speedFlag*/) {
  const auto services = CurrentDeviceServices();
  if (!services->computeToolMotionSettings) return nb::kNotSupported;
  ToolMotionSettings settings = services->computeToolMotionSettings(MachineType(), tool);
  // Must come before StoreToolMotion, which copies the flag into the device.
  if (MachineType() == NativeModel::DASTRO_MT) settings.cuttingToolFlag = 1;
  StoreToolMotion(settings, matMode);
  // Zeroed first, so a tool that uses the machine's own settings ends with no pressures recorded.
  mPressures = {0, 0, 0};

  std::unique_ptr<ICommand> stateCommand = CreateCommand(UlmarCommand::kSetMachineState);
  auto* state = dynamic_cast<ISetMachineState*>(stateCommand.get());
  if (state == nullptr) return nb::kNotSupported;
  const bool machineSettings = tool.tool_from_api().use_machine();
  state->SetHead(static_cast<uint8_t>(settings.headSelector));
  state->SetPressureTable(static_cast<uint8_t>(settings.toolAction));
  state->SetPressureSelect(machineSettings ? kMachineSettingsSource : kToolSettingsSource);
  state->SetMaterialSize(materialSize.width(), materialSize.height());
  // Reads the algorithm that StoreToolMotion has just stored, so it reflects this tool and not the
  // previous one.
  state->override = PathKeepsCurves();
  if (!stateCommand->Execute()) return nb::kNotSupported;

  // With machine settings there is no pressure or speed to send, so the work is done once the
  // state command has been taken.
  if (!IsBridgeRunning() || machineSettings) return nb::kSuccess;
  const NativeModel::PBModeApi& mode = tool.tool_from_api().precisionmode();
  // An override wins as given, without the positive check. Otherwise a mode pressure of 120 stays
  // 120, and 0 becomes 280.
  const int grams = pressureOverride ? pressure : (mode.pressure() > 0 ? mode.pressure() : kDefaultPressure);
  mPressures = {grams, 0, grams};

  std::unique_ptr<ICommand> motorCommand = CreateCommand(UlmarCommand::kSetZMotorState);
  auto* motors = dynamic_cast<ISetZMotorState*>(motorCommand.get());
  if (motors == nullptr) return nb::kNotSupported;
  // The fraction is dropped, not rounded: 1499.8 becomes 1499. A speed of 0 becomes 2000.
  const int speed = mode.cutspeed() > 0 ? static_cast<int>(std::trunc(mode.cutspeed())) : kDefaultCutSpeed;
  // Both motors get the same speed and pressure, matching the equal first and last entries of
  // mPressures.
  motors->SetSpeedA(static_cast<uint16_t>(speed));
  motors->SetPressureA(static_cast<uint16_t>(grams));
  motors->SetSpeedB(static_cast<uint16_t>(speed));
  motors->SetPressureB(static_cast<uint16_t>(grams));
  // A Z-motor command the machine did not take leaves the tool at the wrong pressure.
  return motorCommand->Execute() ? nb::kSuccess : nb::kCriticalError;
}
