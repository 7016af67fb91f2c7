// The bootloader operations and the firmware batch.
#include "device/operations/FirmwareOperations.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "NativeModel.BridgeEnums.pb.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/CommandError.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/TransportAccess.h"
#include "device/operations/RegistryOpenClose.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

// Lets the machine leave its link before the devices are closed, and settle after.
constexpr auto kRebootSettle = 500ms;
// Gives the Bluetooth module time to pass the last batch on.
constexpr auto kBluetoothBatchPause = 100ms;
constexpr int kBatchWriteTimeoutSeconds = 600;
constexpr size_t kHidSlot = 65;
constexpr size_t kBluetoothSlot = 64;
constexpr size_t kBluetoothSlots = 20;
// Bootloaders of machine types above 10 answer every thousandth block and a block
// without data; only those are sent as acknowledged packets.
constexpr int kAcknowledgingMachineType = 10;
constexpr int kAcknowledgedBlockInterval = 1000;

class FirmwareBatch {
 public:
  static FirmwareBatch& Shared() {
    static FirmwareBatch batch;
    return batch;
  }

  // An update starts: nothing of an earlier one may go out with it.
  void Restart() {
    std::lock_guard<std::mutex> lock(mMutex);
    mBuffer.clear();
    mFrames = 0;
    mBlocks = 0;
  }

  int Program(BrivexDevice& device, const uint8_t* block, int32_t length) {
    std::lock_guard<std::mutex> lock(mMutex);
    const bool bluetooth = device.IsBluetoothConnection();
    const size_t slot = bluetooth ? kBluetoothSlot : kHidSlot;
    const size_t slots = bluetooth ? kBluetoothSlots : 1;
    // A batch begun over another connection kind cannot be finished over this one.
    if (mBuffer.size() != slot * slots) {
      mBuffer.assign(slot * slots, 0);
      mFrames = 0;
    }
    if (block != nullptr) {
      auto program = CreateCapabilityCommand<IProgramFirmware>(device, UlmarCommand::kHIDProgram);
      if (!program) return nb::kNotSupported;
      program->SetData(block);
      program->SetLength(length);
      if (device.MachineType() > kAcknowledgingMachineType &&
          (length == 0 || (mBlocks + 1) % kAcknowledgedBlockInterval == 0)) {
        program->SetAcknowledged(true);
      }
      std::vector<uint8_t> packet;
      try {
        packet = program->BuildRequest();
      } catch (const CommandError&) {
        // A block that does not fit one packet would program a broken firmware.
        return nb::kInvalidData;
      }
      ++mBlocks;
      std::memcpy(mBuffer.data() + mFrames * slot, packet.data(), std::min(packet.size(), slot));
      ++mFrames;
    }
    if (mFrames < slots && !(block == nullptr && bluetooth)) return nb::kSuccess;
    // A flush with nothing gathered has nothing to write.
    if (mFrames == 0) return nb::kSuccess;
    int result = nb::kSuccess;
    if (bluetooth) PauseDevice(kBluetoothBatchPause);
    if (!device.IsUnitDevice()) result = Write();
    std::fill(mBuffer.begin(), mBuffer.end(), 0);
    mFrames = 0;
    return result;
  }

 private:
  // 1 when written (a transport may report the count it wrote), else the status.
  int Write() {
    const auto transport = CurrentBridgeTransport();
    int status = nb::kUnableToWriteData;
    transport->write(mBuffer.data(), static_cast<int>(mBuffer.size()), status, kBatchWriteTimeoutSeconds);
    return status >= 1 ? nb::kSuccess : status;
  }

  std::mutex mMutex;
  std::vector<uint8_t> mBuffer;
  size_t mFrames = 0;
  // Blocks since the update started, for the acknowledged ones.
  int mBlocks = 0;
};

// Runs a command without results: 1, -2 when the family lacks it, -10 when its run
// failed.
int RunCommand(BrivexDevice& device, UlmarCommand number) {
  const std::unique_ptr<ICommand> command = device.CreateCommand(number);
  if (!command) return nb::kNotSupported;
  return command->Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

}  // namespace

int RebootToBootloader() {
  FirmwareBatch::Shared().Restart();
  int result = nb::kDeviceNotOpen;
  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    result = RunCommand(*device, UlmarCommand::kRebootHIDMode);
  }
  PauseDevice(kRebootSettle);
  CloseAllDevices(true);
  PauseDevice(kRebootSettle);
  // Closes every device once more and empties the registry: after the reboot the
  // machine is listed anew, as its bootloader. A Bluetooth module's machine goes
  // before the module itself.
  std::vector<std::shared_ptr<BrivexDevice>> forgotten;
  ChangeRegisteredDevices([&forgotten](DeviceMap& devices, const std::shared_ptr<BrivexDevice>&) {
    for (const auto& entry : devices) forgotten.push_back(entry.second);
  });
  ShutdownDeviceRegistry();
  for (const auto& device : forgotten) {
    if (auto* front = dynamic_cast<IInnerDeviceHolder*>(device.get())) front->ReleaseInnerDevice();
  }
  return result;
}

int ResetFromBootloader() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (device->IsUnitDevice()) {
    device->Record().set_bootloader(false);
    return nb::kSuccess;
  }
  const std::unique_ptr<ICommand> reset = device->CreateCommand(UlmarCommand::kHIDReset);
  if (!reset) return nb::kNotSupported;
  // The machine leaves the bootloader without answering.
  reset->Execute();
  CloseAllDevices(false);
  return nb::kSuccess;
}

int EraseFirmware() {
  FirmwareBatch::Shared().Restart();
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  return RunCommand(*device, UlmarCommand::kHIDErase);
}

int ProgramFirmwareBlock(const uint8_t* block, int32_t length) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || !CurrentBridgeTransport()->write) return nb::kDeviceNotOpen;
  return FirmwareBatch::Shared().Program(*device, block, length);
}
