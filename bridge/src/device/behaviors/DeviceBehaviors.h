// The three strategies through which interactions run the steps that differ between
// machine families beyond what the device class captures: detecting the tool in the
// clamp, loading material, and cleaning. Each device holds one of each (or none),
// chosen by machine type when the device is made.
#pragma once

#include <memory>

namespace brivex::devices::behaviors {
class tool_detection_behavior;
class material_load_behavior;
class cleaning_behavior;
}  // namespace brivex::devices::behaviors

struct DeviceBehaviors {
  std::shared_ptr<brivex::devices::behaviors::material_load_behavior> materialLoad;
  std::shared_ptr<brivex::devices::behaviors::tool_detection_behavior> toolDetection;
  std::shared_ptr<brivex::devices::behaviors::cleaning_behavior> cleaning;
};

// The behaviours of a machine type's real machines; none for heat presses, the cart
// adapter and the Bluetooth module.
DeviceBehaviors MakeDeviceBehaviors(int machineType);
// The behaviours of a simulated unit device: the sensor-loading families load without
// machine checks and clean in simulation; every other type behaves as its machines do.
DeviceBehaviors MakeUnitDeviceBehaviors(int machineType);
