/*
 * Splits the word into 4-bit fields by shifting four bits per index. For 0x80000021 the processor
 * is 1, the Bluetooth vendor 2 and the machine 8, and the signed `hardware_v2` is negative because
 * the top bit is set.
 */
#include "device/ulmar_/FirmwareHardwareWord.h"

void FillFromHardwareWord(uint32_t word, NativeModel::Bridge::PBFirmwareVersion& version) {
  auto field = [word](int index) { return static_cast<int32_t>((word >> (4 * index)) & 0x0F); };
  version.set_hardware_v2(static_cast<int32_t>(word));
  version.set_processor(field(0));
  version.set_bt_vendor(static_cast<NativeModel::Bridge::PBBluetoothVendor>(field(1)));
  version.set_tvx(field(2));
  version.set_digipot(field(3));
  version.set_motor_controller(field(4));
  version.set_reserved_1(field(5));
  version.set_reserved_2(field(6));
  version.set_machine(field(7));
  version.set_hardware(0);
}
