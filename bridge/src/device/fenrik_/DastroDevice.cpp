/*
 * Sets the Dastro's type and single clamp; the record constructor does this first and then loads
 * the given record.
 */
#include "device/fenrik_/DastroDevice.h"

namespace nm = NativeModel;

DastroDevice::DastroDevice() {
  Record().set_device_type_enum(nm::DASTRO_MT);
  Record().set_device_type_bt(nm::DASTRO_MT);
  Record().set_device_type("Dastro");
  Record().set_available_head_types(nm::CLAMP_A_AHT);
}

DastroDevice::DastroDevice(const DeviceRecord& record) : DastroDevice() { LoadFromSerialized(record); }
