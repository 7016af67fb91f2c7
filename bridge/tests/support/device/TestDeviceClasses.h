// The device classes of a test: test devices (TestDevice, typed as asked) for the
// machine types a test names, the built-in class (or none) for every other type. What
// the registry and the identification keep process-wide is put back when it ends: the
// registry is emptied, the transport closed, learned names forgotten and the unit
// devices switched off.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;

class TestDeviceClasses {
 public:
  explicit TestDeviceClasses(std::set<int> machineTypes = {});
  ~TestDeviceClasses();
  TestDeviceClasses(const TestDeviceClasses&) = delete;
  TestDeviceClasses& operator=(const TestDeviceClasses&) = delete;
};

// A test device of one machine type (its record's device_type_enum and device_type_bt).
std::shared_ptr<BrivexDevice> MakeTypedTestDevice(int machineType);

// The keys of the envelope's device_list, in order.
std::vector<std::string> ListedKeys(const NativeModel::Bridge::PBCommonBridge& envelope);
