// The machine turns its head over the revolutions and answers the backlash it saw.
#include "device/orvida_/OrvidaThetaBacklashService.h"

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceServices.h"
#include "device/orvida_/OrvidaCalcThetaBacklashCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

int MeasureThetaBacklash(BrivexDevice& device, int revolutions, float& angle) {
  OrvidaCalcThetaBacklashCommand measure(&device, revolutions);
  if (!measure.Execute()) return nb::kDeviceNotOpen;
  angle = measure.ResultRadians();
  return nb::kSuccess;
}

}  // namespace

void InstallThetaBacklashService() {
  UpdateDeviceServices([](DeviceServices& services) { services.measureThetaBacklash = &MeasureThetaBacklash; });
}
