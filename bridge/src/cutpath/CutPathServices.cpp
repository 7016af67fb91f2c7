/*
 * Connects cut-path planning to the device layer by filling in function pointers in its services,
 * so the device layer can call the planning code through them. Two small adapters translate where
 * the signatures or result types differ, and the two sender functions are installed directly. The
 * pointers have to be installed before a device operation uses them.
 */
#include "cutpath/CutPathServices.h"

#include "cutpath/DrawVectorSender.h"
#include "cutpath/PathToDrawVectors.h"
#include "cutpath/ToolSettingsRules.h"
#include "device/DeviceServices.h"

namespace nb = NativeModel::Bridge;

namespace {

// The device layer names the tool rules' results after the machine commands that
// carry them.
ToolMotionSettings DeviceToolSettings(int machineType, const nb::PBToolInfo& tool) {
  ToolMotionValues values;
  ComputeToolMotionSettings(machineType, tool, values);
  ToolMotionSettings settings;
  settings.headSelector = values.headSelector;
  settings.toolAction = values.pressureTable;
  // The field names differ between the two structures: this flag comes from the head value, while
  // the head selector is copied separately above.
  settings.cuttingToolFlag = values.head;
  settings.toolType = static_cast<NativeModel::PBToolType>(values.tool);
  settings.lineType = static_cast<NativeModel::PBArtType>(values.lineType);
  settings.toolSelector = values.forceAccessoryType;
  settings.algorithm = static_cast<nb::PBPathToPointsExportAlgorithm>(values.algorithm);
  settings.toolOffset = values.bladeOffset;
  return settings;
}

// Any non-zero start flag counts as true. The angle, its known flag, the algorithm and the tool
// are references passed straight on, not local copies.
void AppendDeviceDrawVectors(const std::string& path, int honourStart, double& bladeAngle, bool& bladeAngleKnown,
                             nb::PBPathToPointsExportAlgorithm& algorithm, NativeModel::PBToolType& tool,
                             double bladeOffset, double tolerance, nb::PBDrawVectors& out, int machineType) {
  AppendDrawVectors(path, honourStart != 0, bladeAngle, bladeAngleKnown, algorithm, tool, bladeOffset, tolerance, out,
                    machineType);
}

}  // namespace

void InstallCutPathServices() {
  // All four pointers are plain functions without state, so installing them again stores the same
  // values.
  UpdateDeviceServices([](DeviceServices& services) {
    services.computeToolMotionSettings = &DeviceToolSettings;
    services.appendDrawVectors = &AppendDeviceDrawVectors;
    services.sendDrawVectors = &SendDrawVectors;
    services.defaultDrawVectorSender = &DefaultDrawVectorSender;
  });
}
