// The blade-calibration probe as a device service. The connection steps choose the
// machines by type; only the tangential-tool device classes keep the blade offsets it
// reads, so any other device is left alone.
#include "device/orvida_/OrvidaCalibrationProbeService.h"

#include "device/BrivexDevice.h"
#include "device/DeviceServices.h"
#include "device/orvida_/OrvidaDevice.h"

namespace {

void ProbeCalibrationValues(BrivexDevice& device) {
  if (auto* tangential = dynamic_cast<OrvidaDevice*>(&device)) tangential->ProbeThetaCalibrationValues();
}

}  // namespace

void InstallCalibrationProbeService() {
  UpdateDeviceServices([](DeviceServices& services) { services.probeThetaCalibrationValues = &ProbeCalibrationValues; });
}
