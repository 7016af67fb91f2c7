// Opening, initialising and closing a device, and the base reading of its status.
#include <chrono>

#include "base/BridgeRunning.h"
#include "device/AckCommand.h"
#include "device/BluetoothModuleRepair.h"
#include "device/BootloaderStatus.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DevicePause.h"
#include "device/MachineCommandIds.h"
#include "device/PersistentValues.h"
#include "device/SerialNumbers.h"
#include "device/TransportAccess.h"
#include "device/channel/ChannelState.h"

namespace nb = NativeModel::Bridge;

namespace {

// Open waits this long after a failed transport open, once before its second attempt and once more
// before it reports a second failure.
constexpr auto kOpenRetryPause = std::chrono::milliseconds(500);

// Firmware from which the machine counts the commands it took.
constexpr double kCommandCountFirmware = 1.035;
// Types below this get the short limit and this one already gets the long one: 10 gives 13, 11
// gives 56.
constexpr int kFirstTwoByteMachineType = 11;
constexpr int kPackedCommandsShortFrame = 13;
constexpr int kPackedCommandsLongFrame = 56;
constexpr int kPackedCommandsLargeBuffer = 215;

// Machine errors that tell of a Bluetooth module in need of repair.
bool IsBluetoothModuleError(int32_t code) { return code == 76 || code == 77; }

// These types leave Initialize early: it reads only their firmware version and serial, so command
// packing and the status, position and gear reads are skipped.
bool IsApplicationModeHeatPress(int type) { return type == -112 || type == -111 || type == -110 || type == -101; }

// Machines whose firmware has the large drawing buffer.
int PackedCommandsFor(int machineType, double firmware) {
  // Type and firmware must match together. Type 13 at 7.111 gets 215, while the same type at 7.110
  // falls through to the plain type rule and gets 56.
  if ((machineType == 13 && firmware >= 7.111) || (machineType == 16 && firmware >= 11.005)) {
    return kPackedCommandsLargeBuffer;
  }
  return machineType < kFirstTwoByteMachineType ? kPackedCommandsShortFrame : kPackedCommandsLongFrame;
}

}  // namespace

void BrivexDevice::DetectBootloaderState() { mRecord.set_bootloader(false); }

// Makes at most two attempts. The second follows any failure of the first, whether the transport
// did not open or Initialize failed, provided the bridge still runs. Its result is final.
int BrivexDevice::Open() {
  CloseBridgeTransport();
  if (!IsBridgeRunning()) return nb::kDeviceNotOpen;
  int result = OpenDeviceTransport();
  if (result == nb::kSuccess) {
    result = Initialize();
  } else {
    CloseBridgeTransport();
    PauseDevice(kOpenRetryPause);
  }
  if (result == nb::kSuccess || !IsBridgeRunning()) return result;

  const int opened = OpenDeviceTransport();
  if (opened == nb::kSuccess) return Initialize();
  CloseBridgeTransport();
  PauseDevice(kOpenRetryPause);
  return opened;
}

// The steps run in order and the first failing read ends them with its code. The bridge can stop
// between any two steps, so each group checks it again before talking to the device.
int BrivexDevice::Initialize() {
  if (mRecord.machine_class() == NativeModel::MC_CART_ADAPTER) return nb::kSuccess;
  if (IsApplicationModeHeatPress(MachineType())) {
    const int result = ReadFirmwareVersion(this);
    return result == nb::kSuccess ? ReadDeviceSerial(this) : result;
  }
  if (IsInBootloader()) {
    return ReadHIDStatus(this);
  }

  // A session left from an earlier connection would garble the first replies.
  if (std::unique_ptr<ICommand> reset = CreateCommand(UlmarCommand::kResetAES)) reset->Execute();

  // A bridge that stopped before the firmware answered (the channel stops it when the
  // reset went unanswered) has initialised nothing: that is no success.
  int result = nb::kDeviceNotOpen;
  if (IsBridgeRunning()) {
    result = ReadFirmwareVersion(this);
    if (result != nb::kSuccess) return result;
  }

  const double firmware = FirmwareVersionNumber();
  if (IsBridgeRunning()) {
    if (firmware >= kCommandCountFirmware) {
      std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kCommandCount);
      if (auto* count = dynamic_cast<IGetCommandCount*>(command.get()); count != nullptr && command->Execute()) {
        // The counter goes one past the machine's own count: an answer of 41 makes it 42. A
        // missing or failed command leaves the counter alone and does not fail the initialisation.
        mCommandCounter = count->GetCount() + 1;
      }
    }
    result = IsBridgeRunning() ? ReadLastCutCommandCount(this) : nb::kSuccess;
    mMaxPackedCommands = PackedCommandsFor(MachineType(), firmware);
    // Close drops this limit to 1 and turns packing off, so both must be set again on each
    // initialisation.
    mPackedCommandLimit = mMaxPackedCommands;
    mCommandPacking = true;
    if (result != nb::kSuccess) return result;
  }

  if (IsBridgeRunning()) {
    mRecord.set_firmware_version_simple(firmware);
    result = ReadMachineStatus(this, mRecord, true);
    if (result != nb::kSuccess) return result;
  }
  if (IsBridgeRunning()) {
    result = ReadDeviceSerial(this);
    if (result != nb::kSuccess) return result;
  }
  if (IsBridgeRunning()) {
    // Starts from the recorded position, and the result is written back before the return code is
    // checked, so the record takes whatever x and y hold even after a failed read.
    double x = mRecord.last_known_position().x();
    double y = mRecord.last_known_position().y();
    result = ReadCarriagePosition(this, x, y);
    mRecord.mutable_last_known_position()->set_x(x);
    mRecord.mutable_last_known_position()->set_y(y);
    if (result != nb::kSuccess) return result;
  }
  if (IsBridgeRunning()) {
    float first = 1.0f;
    float second = 1.0f;
    result = ReadZGearRatios(this, first, second);
    mRecord.set_gear_ratio_a(first);
    mRecord.set_gear_ratio_b(second);
    if (result != nb::kSuccess) return result;
  }
  if (IsBridgeRunning()) {
    uint32_t firstWord = 0;
    uint32_t value = 0;
    result = ReadPersistentValue(this, kFiducialCalibratedIndex, firstWord, value);
    // Anything but the exact marker asks for recalibration.
    mRecord.set_fiducial_sensor_should_be_recalibrated(value != kCalibratedMarker);
    if (result != nb::kSuccess) return result;
  }
  if (IsBridgeRunning()) {
    // The repair comes last and its result becomes that of the whole initialisation. The flag is
    // true only for last machine errors 76 and 77.
    return FixBluetoothModuleSettings(this, IsBluetoothModuleError(LastMachineError()));
  }
  // Reached only when the bridge has stopped. Failed reads have already returned, so this is
  // success if the firmware was read and kDeviceNotOpen if it was not.
  return result;
}

// Only the transport depends on notify and on this not being a unit device. The tool, packing and
// session state is reset in every case.
void BrivexDevice::Close(bool notify) {
  if (notify && !mUnitDevice) CloseBridgeTransport();
  mBladeAngle = 0.0;
  mBladeAngleKnown = false;
  mToolType = NativeModel::DRAG_KNIFE_TT;
  mLineType = NativeModel::CUT_ART_TYPE;
  mCommandPacking = false;
  mPackedCommandLimit = 1;
  // The key and the enciphered flag go together: without a key, replies can no longer be treated
  // as enciphered.
  SetSessionKey(nullptr);
  mResponsesEnciphered = false;
  mBootloaderProbed = false;
}

void BrivexDevice::RefreshMachineStatus() {
  // Cleared before the query, so a missing or failed command leaves no error reported, while the
  // last error code keeps its earlier value.
  SetErrorReported(false);
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kMachineStatus);
  auto* status = dynamic_cast<IReadMachineStatus*>(command.get());
  if (status == nullptr || !command->Execute()) return;
  const int32_t code = status->GetErrorWord();
  SetLastMachineError(code);
  // Only these four codes raise the severity and the reported flag. Any other code is just stored
  // as the last machine error.
  if (code == 53 || code == 54 || code == 84 || code == 85) {
    SetErrorSeverity(nb::CRITICAL_RES);
    SetErrorReported(true);
  }
}
