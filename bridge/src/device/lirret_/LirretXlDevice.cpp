#include "device/lirret_/LirretXlDevice.h"

LirretXlDevice::LirretXlDevice() {
  // The family name stays "Lirret": the host tells the two apart by type.
  Record().set_device_type_enum(NativeModel::LIRRETXL_MT);
  Record().set_device_type_bt(NativeModel::LIRRETXL_MT);
}

LirretXlDevice::LirretXlDevice(const DeviceRecord& record) : LirretXlDevice() { LoadFromSerialized(record); }
