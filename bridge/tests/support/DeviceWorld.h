// A computer with machines plugged in, for the listing, registry and host-action tests
// that go through the program: the fake listings (FakeComputer.h), the program's own
// enumeration and transport entries (the real serial worker) and test devices as the
// device classes of the machine types a test names (TestDeviceClasses.h). Everything
// process-wide it touches is put back when it ends.
#pragma once

#include <set>

#include "FakeComputer.h"
#include "TestDeviceClasses.h"

class DeviceWorld : public FakeComputer {
 public:
  // Test devices (TestDevice, typed as asked) serve `machineTypes`; every other type has
  // its built-in class (the base-protocol machine's is the real one, which the fake
  // machine answers) or none.
  explicit DeviceWorld(std::set<int> machineTypes = {});
  ~DeviceWorld();

 private:
  TestDeviceClasses mClasses;
};
