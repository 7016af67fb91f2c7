// A tangential-tool machine of type 11 on the fake machine, ready to cut: its record,
// a firmware that reports its errors in the status without failing the read, its
// behaviours, the cut-path and behaviour services, a mat in and the tangential tool
// mounted; and the zigzag paths that make it cut in batches.
#pragma once

#include <string>

#include "DeviceFixture.h"
#include "cutpath/CutPathServices.h"
#include "device/behaviors/BehaviorServices.h"
#include "device/DeviceOperations.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/FakeMachine.h"

// A zigzag of 70 lines down from (at, 72): more than one packed draw command holds, so
// batches go out while the path is cut and not only when the cut is flushed.
inline std::string ZigzagPathText(int at) {
  std::string text = "M " + std::to_string(at) + " 72";
  for (int step = 1; step <= 70; ++step) {
    text += " L " + std::to_string(at + (step % 2) * 60) + " " + std::to_string(72 + step * 4);
  }
  return text;
}

inline void PrepareTangentialMachineToCut(OrvidaDevice& device, fake_machine::FakeMachine& machine) {
  namespace nm = NativeModel;
  device.Record().set_device_type_enum(nm::ORVIDA_MT);
  device.Record().set_device_type_bt(nm::ORVIDA_MT);
  device.Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
  device.SetBehaviors(MakeDeviceBehaviors(nm::ORVIDA_MT));
  InstallCutPathServices();
  InstallBehaviorServices();
  machine.Model().InsertMat();
  machine.HandleControlLine("tool tangential");
}

// That machine on the fake machine's pty, open, read once and holding a mat. A fixture
// stores what the machine must hold before that read in StoreMachineValues.
class TangentialCutFixture
    : public DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, NativeModel::ORVIDA_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    PrepareTangentialMachineToCut(*device, machine);
    StoreMachineValues();
    ASSERT_EQ(ReadMachineStatus(device.get(), device->Record(), false), NativeModel::Bridge::kSuccess);
    ASSERT_TRUE(device->Record().machine().mat_loaded());
  }
  virtual void StoreMachineValues() {}
};
