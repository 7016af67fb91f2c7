/*
 * Fills a new device's record with its type, head types and default speed and tool tables.
 * Applying tool settings and selecting the tool state then run the OrvidaDevice code unchanged.
 */
#include "device/zubrin_/ZubrinDevice.h"

#include "device/DefaultToolTables.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

ZubrinDevice::ZubrinDevice() {
  Record().set_device_type_enum(nm::ZUBRIN_MT);
  Record().set_device_type_bt(nm::ZUBRIN_MT);
  Record().set_device_type("Zubrin");
  Record().set_available_head_types(nm::CLAMP_A_B_AHT);
  SetBootloaderProbed(false);
  SetToolState(nm::NONE_TT);
  FillDefaultSpeedGroups(SpeedSettings(), nm::ZUBRIN_MT);
  AddDefaultToolSettings(ToolSettings());
}

// Passes each argument on as it came, so a change to the OrvidaDevice method also changes this
// device.
int ZubrinDevice::ApplyToolSettings(nm::PBSize& materialSize, const nb::PBToolInfo& tool, nb::PBMatMode matMode,
                                    bool pressureOverride, int pressure, bool speedFlag) {
  return OrvidaDevice::ApplyToolSettings(materialSize, tool, matMode, pressureOverride, pressure, speedFlag);
}

nm::PBToolType ZubrinDevice::SelectToolState(int machineToolCode) {
  return OrvidaDevice::SelectToolState(machineToolCode);
}
