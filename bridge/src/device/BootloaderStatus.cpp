// The bootloader's status, which the device's open and the status read take.
#include "device/BootloaderStatus.h"

#include <string>

#include "NativeModel.BridgeEnums.pb.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/MachineCommandIds.h"
#include "device/SerialNumbers.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// The machine types whose bootloader answers the unknown serial when it has none.
bool MayNotKnowItsSerial(int machineType) { return machineType == 8 || machineType == 10; }

std::string SerialOf(const IGetHIDStatus& status) {
  std::string serial;
  status.GetSerial(serial);
  return serial;
}

// Each flag is assigned, so a clear bit resets it: 0x05 sets programming_in_progress and
// user_rom_crc_invalid and makes the other four false.
void CopyBootloaderStatusBits(int32_t word, nb::PBMachineStatus& status) {
  status.set_programming_in_progress(word & 0x01);
  status.set_bootloader_variable_storage_corrupt(word & 0x02);
  status.set_user_rom_crc_invalid(word & 0x04);
  status.set_crc_mismatch(word & 0x08);
  status.set_rollback_failure(word & 0x10);
  status.set_hardware_platform_failure(word & 0x20);
}

}  // namespace

int ReadHIDStatus(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto& record = device->Record();
  // Unit devices and heat presses leave here even when the bootloader flag is set. The record
  // keeps its serial and machine status.
  if (device->IsUnitDevice() || !device->IsInBootloader() || device->IsHeatPress()) {
    record.mutable_firmware()->mutable_version()->set_hid_status(0);
    return nb::kSuccess;
  }
  // Cleared before the query, so a failed run cannot leave an earlier serial or status looking
  // current.
  record.clear_serial();
  record.clear_machine_status();
  auto status = CreateCapabilityCommand<IGetHIDStatus>(*device, UlmarCommand::kHIDGetStatus);
  if (!status) return nb::kDeviceNotOpen;
  if (!status.Execute()) return nb::kDeviceNotOpen;

  std::string serial = SerialOf(*status.capability);
  if (MayNotKnowItsSerial(device->MachineType()) && device->IsHidConnection() &&
      serial == UlmarHIDGetStatusCommand::kUnknownSerial) {
    // The bootloader gets one more chance to give its serial. If it is still unknown, the function
    // returns before the firmware version and status bits are filled in.
    status.Execute();
    serial = SerialOf(*status.capability);
    if (serial == UlmarHIDGetStatusCommand::kUnknownSerial) {
      record.set_serial(serial);
      return nb::kInvalidFirmware;
    }
  }
  record.set_serial(serial);

  // The version is available only from this command class; with another implementation the record
  // keeps the version it had, and the lines below work from that.
  if (const auto* base = dynamic_cast<const UlmarHIDGetStatusCommand*>(status.command.get())) {
    *record.mutable_firmware()->mutable_version() = base->firmwareVersion;
  }
  // Must follow the version copy, because FirmwareVersionNumber computes from the record.
  record.set_firmware_version_simple(device->FirmwareVersionNumber());
  CopyBootloaderStatusBits(record.firmware().version().hid_status(), *record.mutable_machine_status());
  // The serial stored above is as the bootloader gave it; the adjusted form replaces it here.
  NormalizeSerialForMachineType(device->MachineType(), record.refresh_type(), serial);
  record.set_serial(serial);
  return nb::kSuccess;
}
