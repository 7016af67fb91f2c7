// What the device layer calls in modules that build on it: cut-path planning (tool
// motion settings, path conversion, the draw-vector sender), the heat-press exchange,
// the bootloader and Bluetooth-module operations, and the theta and material-load steps of the tangential families. Each
// module installs its entries once at start (UpdateDeviceServices); until it does, the
// device operations answer the fallback noted at each entry, so a missing module shows
// as "not supported" and never as work done.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"

class BrivexDevice;
class RunningJob;

// The current tool values a tool's settings give (cut-path planning's tool rules).
struct ToolMotionSettings {
  int headSelector = 0;
  int toolAction = 0;
  int cuttingToolFlag = 0;
  NativeModel::PBToolType toolType = NativeModel::DRAG_KNIFE_TT;
  NativeModel::PBArtType lineType = NativeModel::CUT_ART_TYPE;
  int toolSelector = 0;
  NativeModel::Bridge::PBPathToPointsExportAlgorithm algorithm = NativeModel::Bridge::PTP_DEFAULT_RULES;
  double toolOffset = 0.0;
};

// A strategy that hands a batch of draw vectors to a device; a PBBridgeError code.
using DrawVectorSender = std::function<int(BrivexDevice* device, RunningJob* interaction,
                                           NativeModel::Bridge::PBDrawVectors& vectors)>;

struct DeviceServices {
  // Fallback: ApplyToolSettings answers -2.
  std::function<ToolMotionSettings(int machineType, const NativeModel::Bridge::PBToolInfo& tool)>
      computeToolMotionSettings;
  // Path text in points to draw vectors (the output emptied first). Fallback:
  // DrawPathOnDevice answers -2.
  std::function<void(const std::string& path, int flag, double& bladeAngle, bool& bladeAngleKnown,
                     NativeModel::Bridge::PBPathToPointsExportAlgorithm& algorithm, NativeModel::PBToolType& tool,
                     double bladeOffset, double tolerance, NativeModel::Bridge::PBDrawVectors& out, int machineType)>
      appendDrawVectors;
  // Collects and sends vectors through `sender`. Fallback: nothing can be pending, so
  // the end-of-motion wait has nothing to flush; DrawPathOnDevice answers -2.
  std::function<int(BrivexDevice* device, RunningJob* interaction, NativeModel::Bridge::PBDrawVectors& vectors,
                    NativeModel::Bridge::PBPathToPointsExportAlgorithm algorithm, bool reverse, int bladeAlignMode,
                    bool flush, int bladeAlignRepeat, const DrawVectorSender& sender)>
      sendDrawVectors;
  DrawVectorSender defaultDrawVectorSender;

  // The heat-press exchange. Fallback: -2.
  std::function<int(BrivexDevice& device)> readHeatPressFirmwareVersion;
  std::function<int(BrivexDevice& device)> readHeatPressSerial;
  std::function<int(BrivexDevice& device, const std::string& serial)> writeHeatPressSerial;

  // The bootloader status of a device in its bootloader, and the repair of a machine's
  // Bluetooth-module settings. Fallback: 1 (nothing to read or repair).
  std::function<int(BrivexDevice* device, bool report)> readHIDStatus;
  std::function<int(BrivexDevice* device, bool force)> fixBluetoothModuleSettings;

  // The material-load behaviour of the running interaction's device, and the theta
  // backlash measurement (the angle in radians). Fallback: -2.
  std::function<int(RunningJob& interaction)> runMaterialLoadBehavior;
  std::function<int(BrivexDevice& device, int revolutions, float& angle)> measureThetaBacklash;
  // The material-load behaviour's step after a cut (it unloads a mat the host cut
  // again without one), and a measuring pass that feeds the material to a length and
  // back. Fallback: -2.
  std::function<int(RunningJob& interaction, BrivexDevice& device)> finishMaterialAfterCut;
  std::function<int(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                    double feedAcceleration, NativeModel::Bridge::PBMatMode matMode)>
      measureMaterialIfRequired;
  // Whether the device's material-load behaviour loads in software (its sensors say
  // when material is in, so a mat change is never reported). Fallback: false.
  std::function<bool(const BrivexDevice& device)> loadsMaterialInSoftware;
  // Reads which blades of a tangential-tool machine are calibrated into its record,
  // after an open. Fallback: nothing is read.
  std::function<void(BrivexDevice& device)> probeThetaCalibrationValues;

  // Loading with the material sensors of the tangential families: the sensor load of
  // the single-clamp machines, the large-format load (with the length it measured), and
  // the material dimensions sent before a load. Fallback: -2.
  std::function<int(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                    double feedAcceleration, NativeModel::Bridge::PBMatMode matMode)>
      loadMaterialWithSensors;
  std::function<int(bool& loaded, RunningJob* interaction, bool aligning, NativeModel::Bridge::PBMatMode matMode,
                    BrivexDevice* device, double materialLength, double targetLength, double feedSpeed,
                    double feedAcceleration, float& measuredLength)>
      tamselLoadMaterial;
  std::function<int(NativeModel::Bridge::PBMatMode matMode, float width, float height)> setMaterialParameters;
};

// Changes the installed entries; readers that took the table before keep theirs.
void UpdateDeviceServices(const std::function<void(DeviceServices&)>& change);
// The installed entries (never null).
std::shared_ptr<const DeviceServices> CurrentDeviceServices();
