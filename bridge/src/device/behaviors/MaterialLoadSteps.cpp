/*
 * Runs the material-load steps of a job through the behaviour the device holds, turning a missing
 * device or behaviour into an error code.
 */
#include "device/behaviors/MaterialLoadSteps.h"

#include <memory>

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/behaviors/MaterialLoadBehaviors.h"

namespace nb = NativeModel::Bridge;
namespace bh = brivex::devices::behaviors;

int RunCurrentMaterialLoad(RunningJob& interaction) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // The copied pointers keep device and behaviour alive while Load waits for the user.
  const std::shared_ptr<bh::material_load_behavior> load = device->Behaviors().materialLoad;
  return load ? load->Load(interaction, *device, true) : nb::kNotSupported;
}

int FinishMaterialAfterCut(RunningJob& interaction, BrivexDevice& device) {
  const std::shared_ptr<bh::material_load_behavior> load = device.Behaviors().materialLoad;
  return load ? load->FinishAfterCut(interaction, device) : nb::kNotSupported;
}

bool LoadsMaterialInSoftware(const BrivexDevice& device) {
  // A null behaviour casts to null, so it answers false.
  return dynamic_cast<const bh::software_material_load_behavior*>(device.Behaviors().materialLoad.get()) != nullptr;
}
