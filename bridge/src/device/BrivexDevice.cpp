// The device base as the command channel sees it: identity, session key, recent
// opcodes, the one-byte frame family and the re-synchronisation of a broken channel.
#include "device/BrivexDevice.h"

#include <algorithm>
#include <chrono>

#include "base/BridgeRunning.h"
#include "device/CapabilityInterfaces.h"
#include "device/DevicePause.h"
#include "device/MachineCommandIds.h"
#include "device/TransportAccess.h"
#include "device/channel/CommandCipher.h"
#include "device/channel/SessionKey.h"

namespace {

constexpr int kCartAdapterMachineType = -100;
constexpr int kDeviceNotOpen = -10;
constexpr int kUnableToAuthenticateDevice = -11;
constexpr int kSessionKeyAttempts = 3;

// Command ids of the device's factory used here.
constexpr int kResyncZeroCount = 64;

bool IsCutOpcode(CommandType type) { return type == 64 || type == 66 || type == 67; }

void Pause(int milliseconds) { PauseDevice(std::chrono::milliseconds(milliseconds)); }

}  // namespace

bool BrivexDevice::IsHeatPress() const { return mRecord.machine_class() == NativeModel::MC_CALVEX; }

bool BrivexDevice::IsBluetoothConnection() const {
  return mRecord.connection_type() == NativeModel::Bridge::BLUETOOTH_CT;
}

bool BrivexDevice::IsHidConnection() const { return mRecord.connection_type() == NativeModel::Bridge::HID_CT; }

bool BrivexDevice::IsInBootloader() const { return BootloaderFlag() || IsHidConnection(); }

double BrivexDevice::FirmwareVersionNumber() const {
  if (mUnitDevice) return 999.999;
  const auto& version = mRecord.firmware().version();
  // Firmware 4100 with low part 25 gives 4.100000025. A low part of 0 counts as 1, so 4100 and 0
  // gives 4.100000001.
  return (version.firmware_hi() + 0.000001 * std::max(version.firmware_lo(), 1)) / 1000.0;
}

void BrivexDevice::SetSessionKey(const uint8_t* key) {
  if (key == nullptr) {
    // Overwritten first, because reset() alone does not clear the stored key bytes.
    if (mSessionKey) mSessionKey->fill(0);
    mSessionKey.reset();
    return;
  }
  std::array<uint8_t, kSessionKeyLength> bytes{};
  // The caller must supply at least 32 readable bytes; the length is not passed and cannot be
  // checked.
  std::copy(key, key + kSessionKeyLength, bytes.begin());
  mSessionKey = bytes;
}

// After a 64, four other commands still answer true; the fifth pushes the 64 out and answers
// false. Each call records an entry, so call it once per command.
bool BrivexDevice::is_in_cutting_session(CommandType type) {
  mRecentCommandTypes.push_front(type);
  while (mRecentCommandTypes.size() > kRecentCommandTypes) mRecentCommandTypes.pop_back();
  return std::any_of(mRecentCommandTypes.begin(), mRecentCommandTypes.end(), IsCutOpcode);
}

int BrivexDevice::ResponseHeaderLength(const uint8_t* reply, int replyLength, int& headerLength) const {
  headerLength = 1;
  return (reply != nullptr && replyLength >= 1) ? reply[0] : 0;
}

void BrivexDevice::WriteFrameHeader(const std::vector<uint8_t>& payload, std::vector<uint8_t>& header) const {
  // A payload of 300 bytes is written as 44, so the header alone cannot state sizes above 255.
  header.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
}

std::vector<uint8_t> BrivexDevice::encrypt_command_bytes(const uint8_t* frame, int length) const {
  if (!HasSessionKey() || frame == nullptr || length < 0) return {};
  return EncipherCommandFrame(SessionKey(), frame, static_cast<size_t>(length), 1, MarksEncipheredRequests());
}

void BrivexDevice::SendZeros(int count) {
  std::unique_ptr<ICommand> command = CreateCommand(UlmarCommand::kSendZeros);
  // The cast also yields null when the factory returned no command, so a family without this
  // command sends nothing.
  if (auto* zeros = dynamic_cast<ISendZeros*>(command.get())) {
    zeros->SetCount(count);
    command->Execute();
  }
}

int BrivexDevice::OpenDeviceTransport() {
  if (mUnitDevice) return 1;
  auto transport = CurrentBridgeTransport();
  if (!transport->openTransport) return kDeviceNotOpen;
  NativeModel::Bridge::PBCommonBridge envelope;
  *envelope.mutable_device() = mRecord;
  // Preset to failure, so an open entry that sets no result is not taken for success.
  envelope.set_result(kDeviceNotOpen);
  transport->openTransport(envelope);
  return envelope.result();
}

// Starts the channel over in a fixed order: drop the key, reopen the transport, send zeros, reset
// the machine's cipher, read the firmware, negotiate a key. The running flag is tested between
// steps, so a stopping bridge does not sit through the whole sequence.
int BrivexDevice::Resync() {
  std::lock_guard<std::recursive_mutex> lock(mExchangeMutex);
  if (BootloaderFlag() || mUnitDevice || MachineType() == kCartAdapterMachineType) return 1;

  // Dropped before anything is sent, so the zeros and the cipher reset below go out in plain
  // framing.
  SetResponsesEnciphered(false);
  SetSessionKey(nullptr);

  CloseBridgeTransport();
  Pause(500);
  if (!IsBridgeRunning()) return kDeviceNotOpen;

  int opened = OpenDeviceTransport();
  // A failed open is tried once more after a close and 500 ms; the second result is the one
  // returned.
  if (opened != 1) {
    CloseBridgeTransport();
    Pause(500);
    if (!IsBridgeRunning()) return opened;
    opened = OpenDeviceTransport();
    if (opened != 1) {
      CloseBridgeTransport();
      Pause(500);
      return opened;
    }
  }
  if (!IsBridgeRunning()) return 1;

  SendZeros(kResyncZeroCount);
  Pause(100);
  SendZeros(kResyncZeroCount);
  Pause(100);

  std::unique_ptr<ICommand> reset = CreateCommand(UlmarCommand::kResetAES);
  // The type is tested before Execute, so a missing or different command is never run and counts
  // as a failed authentication.
  if (dynamic_cast<IResetAES*>(reset.get()) == nullptr || !reset->Execute()) return kUnableToAuthenticateDevice;

  if (!IsBridgeRunning()) return kDeviceNotOpen;
  std::unique_ptr<ICommand> firmware = CreateCommand(UlmarCommand::kCheckFirmware);
  if (dynamic_cast<IGetFirmware*>(firmware.get()) == nullptr || !firmware->Execute()) return 0;

  // Up to three tries, with 100 ms before the second and third.
  for (int attempt = 0; attempt < kSessionKeyAttempts; ++attempt) {
    if (!IsBridgeRunning()) return kUnableToAuthenticateDevice;
    if (attempt > 0) Pause(100);
    if (NegotiateSessionKey(this)) return 1;
  }
  return kUnableToAuthenticateDevice;
}
