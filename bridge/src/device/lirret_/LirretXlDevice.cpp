#include "device/lirret_/LirretXlDevice.h"

#include "device/DefaultToolTables.h"

LirretXlDevice::LirretXlDevice() {
  // The family name stays "Lirret": the host tells the two apart by type.
  Record().set_device_type_enum(NativeModel::LIRRETXL_MT);
  Record().set_device_type_bt(NativeModel::LIRRETXL_MT);
  FillDefaultSpeedGroups(SpeedSettings(), NativeModel::LIRRETXL_MT);
  AddDefaultToolSettings(ToolSettings());
}

LirretXlDevice::LirretXlDevice(const DeviceRecord& record) : LirretXlDevice() { LoadFromSerialized(record); }
