// Cutting the calibrations' test shapes.
#include "interaction/CalibrationDrawing.h"

#include "cutpath/DrawVectorSender.h"
#include "cutpath/PathToDrawVectors.h"
#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/orvida_/OrvidaDevice.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;

namespace {

// A squared distance in square points: fine enough that no test shape shows facets.
constexpr double kCalibrationTolerance = 0.01;

}  // namespace

CalibrationPathState DevicePathState(const BrivexDevice& device) {
  return {device.PathToPointsAlgorithm(), device.GetToolState(), device.BladeAngleKnown()};
}

int SendCalibrationPath(IInteraction& job, BrivexDevice& device, const std::string& path,
                        const CalibrationPathState& state, nb::PBDrawVectors& vectors) {
  double bladeAngle = device.CurrentBladeAngle();
  bool bladeAngleKnown = state.bladeAngleKnown;
  AppendDrawVectors(path, false, bladeAngle, bladeAngleKnown, state.algorithm, state.tool, device.ToolOffset(),
                    kCalibrationTolerance, vectors, device.MachineType());
  device.SetBladeAngle(bladeAngle, false);
  const int sent = SendDrawVectors(&device, &job, vectors, state.algorithm, false, 0, true, 0, DefaultDrawVectorSender);
  if (sent != nb::kSuccess) return sent;
  return CheckMachineReady(&job);
}

AppliedPressure LastAppliedPressure(const BrivexDevice& device) {
  if (const auto* tangential = dynamic_cast<const OrvidaDevice*>(&device)) {
    const ToolPlacement& placement = tangential->CurrentToolPlacement();
    return {placement.pressure, placement.positionSteps, placement.positionMillimeters};
  }
  // The families before the tangential one keep no pressure table: grams and the
  // values kept beside them are all their tool settings leave.
  return {device.CurrentPressure(), device.PressureValues()[2], 0.0};
}
