/*
 * Sets up a Fenrik device and settles two facts about it: which machine type it is and whether its
 * bootloader answers. CreateCommand supplies the Bluetooth alert that DetectBootloaderState runs,
 * and other ids go to UlmarDevice. Both answers land in the device record, which later steps read.
 * Initialize needs the bootloader check finished before the base initialization starts.
 */
#include "device/fenrik_/FenrikDevice.h"

#include "device/BootloaderStatus.h"
#include "device/CapabilityInterfaces.h"
#include "device/MachineCommandIds.h"
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Serials of genuine Fenrik machines start with this letter.
constexpr char kFenrikSerialLetter = 'A';

}  // namespace

FenrikDevice::FenrikDevice() {
  Record().set_device_type("Fenrik");
  Record().set_device_type_enum(nm::FENRIK_MT);
  Record().set_device_type_bt(nm::FENRIK_MT);
  Record().set_available_head_types(nm::CLAMP_A_B_AHT);
}

FenrikDevice::FenrikDevice(const DeviceRecord& record) : FenrikDevice() { LoadFromSerialized(record); }

std::unique_ptr<ICommand> FenrikDevice::CreateCommand(int commandId) {
  if (static_cast<UlmarCommand>(commandId) == UlmarCommand::kBluetoothAlert) {
    return std::make_unique<FenrikBluetoothAlertCommand>(this);
  }
  return UlmarDevice::CreateCommand(commandId);
}

void FenrikDevice::RefineIdentity() {
  // A record already marked as Fenrik2 is left alone, and this early return also skips the session
  // key change below.
  if (Record().connection_type() != nb::HID_CT || Record().device_type_bt() != nm::FENRIK_MT) return;
  if (OpenDeviceTransport() == nb::kSuccess) {
    ReadHIDStatus(this);
    const std::string& serial = Record().serial();
    // An empty serial proves nothing, so the type stays Fenrik. A serial beginning with B switches
    // both type fields.
    if (!serial.empty() && serial.front() != kFenrikSerialLetter) {
      Record().set_device_type_enum(nm::FENRIK2_MT);
      Record().set_device_type_bt(nm::FENRIK2_MT);
    }
  }
  // Reached even when the transport did not open.
  SetSessionKey(nullptr);
}

void FenrikDevice::DetectBootloaderState() {
  if (!IsBluetoothConnection()) return;
  SendZeros(kBluetoothProbeZeros);
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kBluetoothAlert);
  auto* alert = dynamic_cast<IBluetoothAlert*>(command.get());
  // Without an alert command the bootloader flag keeps its earlier value.
  if (alert == nullptr) return;
  command->Execute();
  // The answer is written only by an accepted reply, so a failed exchange reads false.
  Record().set_bootloader(alert->Answer());
}

int FenrikDevice::Initialize() {
  DetectBootloaderState();
  return BrivexDevice::Initialize();
}
