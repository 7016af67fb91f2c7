// Opening a Bluetooth module:
//  1. without an inner device yet, the module's own session key is dropped;
//  2. the base opening (transport with one retry; the module's initialisation is 1);
//  3. the bootloader probe over the module;
//  4. in the bootloader: its status, and the family by the hardware word (1 or 30
//     base protocol, 2 Dastro, 3 Fenrik, 5 Fenrik2); otherwise the firmware version,
//     and the family by its whole part (1, 2, 3, 5 as above);
//  5. a recognised family replaces the inner device; an unrecognised one keeps the
//     earlier inner device, and without one the opening fails with -2;
//  6. the inner device gets the behaviours of its machine type, as the factory gives a
//     device it makes (the module itself has none);
//  7. the inner device takes the module's record and unit flag and initialises (its
//     result is not the opening's: the module is open either way).
#include "device/operations/BluetoothModuleDevice.h"

#include <cmath>

#include "device/BootloaderStatus.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/MachineCommandIds.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/fenrik_/DastroDevice.h"
#include "device/fenrik_/Fenrik2Device.h"
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"
#include "device/fenrik_/FenrikDevice.h"
#include "device/ulmar_/UlmarCheckFirmwareCommand.h"
#include "device/ulmar_/UlmarDevice.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"
#include "device/ulmar_/UlmarResetAESCommand.h"
#include "device/ulmar_/UlmarSendZerosCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// The bootloader of newer base-protocol machines reports this hardware word.
constexpr int kLaterUlmarHardware = 30;

}  // namespace

BluetoothModuleDevice::BluetoothModuleDevice() {
  Record().set_device_type_enum(nm::BLUETOOTH_MODULE_MT);
  Record().set_device_type_bt(nm::BLUETOOTH_MODULE_MT);
  Record().set_device_type("Bluetooth Module");
}

std::shared_ptr<BrivexDevice> BluetoothModuleDevice::MakeInnerDevice(int identifier) {
  switch (identifier) {
    case 1:
    case kLaterUlmarHardware: return std::make_shared<UlmarDevice>();
    case 2: return std::make_shared<DastroDevice>();
    case 3: return std::make_shared<FenrikDevice>();
    case 5: return std::make_shared<Fenrik2Device>();
    default: return nullptr;
  }
}

void BluetoothModuleDevice::SetSessionKey(const uint8_t* key) {
  if (mInner) mInner->SetSessionKey(key);
}

std::unique_ptr<ICommand> BluetoothModuleDevice::CreateCommand(int commandId) {
  switch (static_cast<UlmarCommand>(commandId)) {
    case UlmarCommand::kCheckFirmware: return std::make_unique<UlmarCheckFirmwareCommand>(this);
    case UlmarCommand::kResetAES: return std::make_unique<UlmarResetAESCommand>(this);
    case UlmarCommand::kHIDGetStatus: return std::make_unique<UlmarHIDGetStatusCommand>(this);
    case UlmarCommand::kSendZeros: return std::make_unique<UlmarSendZerosCommand>(this);
    case UlmarCommand::kBluetoothAlert: return std::make_unique<FenrikBluetoothAlertCommand>(this);
    default: return nullptr;
  }
}

void BluetoothModuleDevice::DetectBootloaderState() {
  SendZeros(kBluetoothProbeZeros);
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kBluetoothAlert);
  auto* alert = dynamic_cast<FenrikBluetoothAlertCommand*>(command.get());
  if (alert != nullptr && command->Execute()) Record().set_bootloader(alert->Answer());
}

int BluetoothModuleDevice::Open() {
  if (!mInner) BrivexDevice::SetSessionKey(nullptr);
  const int opened = BrivexDevice::Open();
  if (opened != nb::kSuccess) return opened;
  DetectBootloaderState();

  int identifier = 0;
  if (Record().bootloader()) {
    Record().set_bootloader(true);
    const int status = ReadHIDStatus(this);
    if (status != nb::kSuccess) return status;
    identifier = Record().firmware().version().hardware();
  } else {
    const int firmware = ReadFirmwareVersion(this);
    if (firmware != nb::kSuccess) return firmware;
    identifier = static_cast<int>(std::floor(FirmwareVersionNumber()));
  }

  if (std::shared_ptr<BrivexDevice> made = MakeInnerDevice(identifier)) mInner = std::move(made);
  if (!mInner) return nb::kNotSupported;
  mInner->SetBehaviors(MakeDeviceBehaviors(mInner->Record().device_type_bt()));
  mInner->LoadFromSerialized(Record());
  mInner->SetUnitDevice(IsUnitDevice());
  mInner->Initialize();
  return nb::kSuccess;
}

void BluetoothModuleDevice::Close(bool notify) {
  if (mInner) mInner->Close(notify);
  BrivexDevice::SetSessionKey(nullptr);
}
