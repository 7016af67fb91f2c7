// The material-load behaviour of the current device, as the interactions reach it
// through the device services.
#include "device/behaviors/BehaviorServices.h"

#include <memory>

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/behaviors/MaterialLoadBehaviors.h"

namespace nb = NativeModel::Bridge;
namespace bh = brivex::devices::behaviors;

namespace {

// Answers kDeviceNotOpen without a current device and kNotSupported when that device has no load
// behaviour. The local shared pointers keep both objects alive until Load returns, even if another
// device becomes current during the long wait for the user.
int LoadOnCurrentDevice(RunningJob& interaction) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const std::shared_ptr<bh::material_load_behavior> load = device->Behaviors().materialLoad;
  return load ? load->Load(interaction, *device, true) : nb::kNotSupported;
}

int FinishOnDevice(RunningJob& interaction, BrivexDevice& device) {
  const std::shared_ptr<bh::material_load_behavior> load = device.Behaviors().materialLoad;
  return load ? load->FinishAfterCut(interaction, device) : nb::kNotSupported;
}

bool LoadsInSoftware(const BrivexDevice& device) {
  // dynamic_cast of a null pointer gives null, so a device without a load behaviour answers false
  // here and needs no test of its own.
  return dynamic_cast<const bh::software_material_load_behavior*>(device.Behaviors().materialLoad.get()) != nullptr;
}

}  // namespace

// Sets just these three entries of the device services.
void InstallBehaviorServices() {
  UpdateDeviceServices([](DeviceServices& services) {
    services.runMaterialLoadBehavior = &LoadOnCurrentDevice;
    services.finishMaterialAfterCut = &FinishOnDevice;
    services.loadsMaterialInSoftware = &LoadsInSoftware;
  });
}
