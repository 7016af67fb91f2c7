// The behaviours each machine type is made with.
#include <memory>

#include "NativeModel.Machines.pb.h"
#include "device/behaviors/CleaningBehaviors.h"
#include "device/behaviors/DeviceBehaviors.h"

namespace nm = NativeModel;
namespace bh = brivex::devices::behaviors;

namespace {

bool IsCuttingMachineType(int machineType) {
  switch (machineType) {
    case nm::ULMAR_MT:
    case nm::FENRIK_MT:
    case nm::DASTRO_MT:
    case nm::FENRIK2_MT:
    case nm::ORVIDA_MT:
    case nm::LIRRET_MT:
    case nm::LIRRETXL_MT:
    case nm::TAMSEL_MT:
    case nm::BRELLOC_MT:
    case nm::QUORVIN_MT:
    case nm::ZUBRIN_MT:
      return true;
    default:
      return false;
  }
}

// The families with a cleaning mode of their own.
bool CleansItself(int machineType) {
  switch (machineType) {
    case nm::TAMSEL_MT:
    case nm::BRELLOC_MT:
    case nm::QUORVIN_MT:
    case nm::ZUBRIN_MT:
      return true;
    default:
      return false;
  }
}

}  // namespace

DeviceBehaviors MakeDeviceBehaviors(int machineType) {
  DeviceBehaviors behaviors;
  if (!IsCuttingMachineType(machineType)) return behaviors;
  if (CleansItself(machineType)) {
    behaviors.cleaning = std::make_shared<bh::full_cleaning_behavior>();
  } else {
    behaviors.cleaning = std::make_shared<bh::no_cleaning_behavior>();
  }
  return behaviors;
}

DeviceBehaviors MakeUnitDeviceBehaviors(int machineType) {
  DeviceBehaviors behaviors = MakeDeviceBehaviors(machineType);
  if (machineType == nm::TAMSEL_MT || machineType == nm::ZUBRIN_MT) {
    behaviors.cleaning = std::make_shared<bh::simulated_cleaning_behavior>();
  }
  return behaviors;
}
