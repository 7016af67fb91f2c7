// A tangential-tool machine of type 11 on the fake machine, ready to cut: its record,
// a firmware that reports its errors in the status without failing the read, its
// behaviours, the cut-path and behaviour services, a mat in and the tangential tool
// mounted.
#pragma once

#include "cutpath/CutPathServices.h"
#include "device/behaviors/BehaviorServices.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/FakeMachine.h"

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
