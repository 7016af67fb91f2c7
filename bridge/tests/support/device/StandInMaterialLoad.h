// A material-load behaviour that only counts and answers: the load a step starts with,
// for the tests that are about what comes after it. Given to a device in place of the
// behaviour its machine type has.
#pragma once

#include <memory>

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/behaviors/MaterialLoadBehaviors.h"

class StandInMaterialLoad : public brivex::devices::behaviors::material_load_behavior {
 public:
  int Load(RunningJob& /*interaction*/, BrivexDevice& /*device*/, bool /*firstLoad*/) override {
    ++loads;
    return result;
  }
  int FinishAfterCut(RunningJob& /*interaction*/, BrivexDevice& /*device*/) override {
    ++finishes;
    return result;
  }
  int CheckLoadState(RunningJob&, BrivexDevice&, bool*) override { return NativeModel::Bridge::kSuccess; }
  int CheckPinchArms(RunningJob&, BrivexDevice&) override { return NativeModel::Bridge::kSuccess; }

  int loads = 0;
  int finishes = 0;
  int result = NativeModel::Bridge::kSuccess;
};

// Gives `device` a stand-in load; its other behaviours stay.
inline std::shared_ptr<StandInMaterialLoad> GiveStandInMaterialLoad(BrivexDevice& device) {
  auto load = std::make_shared<StandInMaterialLoad>();
  DeviceBehaviors behaviors = device.Behaviors();
  behaviors.materialLoad = load;
  device.SetBehaviors(behaviors);
  return load;
}
