// The behaviours each machine type is made with.
#include <memory>

#include "NativeModel.Machines.pb.h"
#include "device/behaviors/CleaningBehaviors.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/behaviors/MatLoadChecks.h"
#include "device/behaviors/MaterialLoadBehaviors.h"
#include "device/behaviors/ToolDetectionBehaviors.h"

namespace nm = NativeModel;
namespace bh = brivex::devices::behaviors;

namespace {

// The types are listed one by one, so a new machine type falls into the default and gets no
// behaviours at all until it is added here; its load and finish steps then answer kNotSupported.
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
    case nm::ZUBRIN_MT: return true;
    default: return false;
  }
}

// The families with a cleaning mode of their own: types 13 to 16.
bool CleansItself(int machineType) { return machineType >= nm::TAMSEL_MT && machineType <= nm::ZUBRIN_MT; }

// The families whose machines detect the tool in their clamp.
bool DetectsItsTool(int machineType) {
  return machineType == nm::ORVIDA_MT || machineType == nm::BRELLOC_MT || machineType == nm::ZUBRIN_MT;
}

// The families that load with their sensors, in software.
bool LoadsWithSensors(int machineType) { return machineType == nm::TAMSEL_MT || machineType == nm::ZUBRIN_MT; }

std::shared_ptr<bh::tool_detection_behavior> ToolDetectionOf(int machineType) {
  // This test must come before the range test below, which ORVIDA_MT also passes; the other way
  // round that type would get the basic detection.
  if (DetectsItsTool(machineType)) return std::make_shared<bh::advanced_tool_detection_behavior>();
  if (machineType >= nm::ORVIDA_MT) return std::make_shared<bh::basic_tool_detection_behavior>();
  return std::make_shared<bh::no_tool_detection_behavior>();
}

}  // namespace

DeviceBehaviors MakeDeviceBehaviors(int machineType) {
  DeviceBehaviors behaviors;
  // All three pointers stay null here, so users of the behaviours have to test them.
  if (!IsCuttingMachineType(machineType)) return behaviors;
  if (LoadsWithSensors(machineType)) {
    // The first two hooks have the same type, so swapping them would still compile: the guide
    // check belongs first, the roller check second.
    behaviors.materialLoad = std::make_shared<bh::software_material_load_behavior>(
        &CheckGuidePositions, &CheckPinchRollerPositions, &SetRequiredLoadSensorStates);
  } else {
    behaviors.materialLoad = std::make_shared<bh::basic_material_load_behavior>();
  }
  behaviors.toolDetection = ToolDetectionOf(machineType);
  if (CleansItself(machineType)) {
    behaviors.cleaning = std::make_shared<bh::full_cleaning_behavior>();
  } else {
    behaviors.cleaning = std::make_shared<bh::no_cleaning_behavior>();
  }
  return behaviors;
}

DeviceBehaviors MakeUnitDeviceBehaviors(int machineType) {
  DeviceBehaviors behaviors = MakeDeviceBehaviors(machineType);
  // Replaces two of the behaviours made above and keeps the tool detection. The load behaviour is
  // made without hooks, so it sends no required sensor states. A type added to LoadsWithSensors
  // must be added here too, or its unit devices keep the hooks for real machines.
  if (machineType == nm::TAMSEL_MT || machineType == nm::ZUBRIN_MT) {
    behaviors.cleaning = std::make_shared<bh::simulated_cleaning_behavior>();
    behaviors.materialLoad = std::make_shared<bh::software_material_load_behavior>();
  }
  return behaviors;
}
