/*
 * Gives the cartridge adapter its identity. The record constructor delegates first, so these
 * defaults are set before the record loads.
 */
#include "device/fenrik_/CartAdapterDevice.h"

namespace nm = NativeModel;

CartAdapterDevice::CartAdapterDevice() {
  Record().set_device_type_enum(nm::CART_ADAPTER_MT);
  Record().set_device_type_bt(nm::CART_ADAPTER_MT);
  Record().set_device_type("CartAdapter");
}

CartAdapterDevice::CartAdapterDevice(const DeviceRecord& record) : CartAdapterDevice() { LoadFromSerialized(record); }
