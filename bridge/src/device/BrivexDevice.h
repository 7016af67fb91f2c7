// The base of every machine device, as far as the command channel needs it: the
// machine's record, the session key of the enciphered channel, the recent opcodes and
// counters, the frame family (request header, reply header, request cipher), the
// re-synchronisation of a broken channel, and the exchange mutex that keeps the
// exchanges of two threads from interleaving on the device's transport.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "device/ICommand.h"

class BrivexDevice {
 public:
  static constexpr size_t kSessionKeyLength = 32;
  static constexpr size_t kRecentCommandTypes = 5;

  BrivexDevice() = default;
  virtual ~BrivexDevice() = default;
  BrivexDevice(const BrivexDevice&) = delete;
  BrivexDevice& operator=(const BrivexDevice&) = delete;

  // --- Record and identity ---
  NativeModel::Bridge::PBBrivexDeviceSerialized& Record() { return mRecord; }
  const NativeModel::Bridge::PBBrivexDeviceSerialized& Record() const { return mRecord; }
  // The machine type (`device_type_enum`).
  int MachineType() const { return static_cast<int>(mRecord.device_type_enum()); }
  bool IsUnitDevice() const { return mUnitDevice; }
  void SetUnitDevice(bool unit) { mUnitDevice = unit; }
  bool IsBluetoothConnection() const;
  bool IsHidConnection() const;
  // The bootloader flag of the record.
  bool BootloaderFlag() const { return mRecord.bootloader(); }
  // The bootloader flag is set or the connection is HID.
  bool IsInBootloader() const;
  // The firmware version as one number: 999.999 for unit devices, else
  // (hi + 0.000001 * max(lo, 1)) / 1000.
  double FirmwareVersionNumber() const;

  // --- Session key ---
  bool HasSessionKey() const { return mSessionKey.has_value(); }
  // Valid only while HasSessionKey().
  const std::array<uint8_t, kSessionKeyLength>& SessionKey() const { return *mSessionKey; }
  // Installs 32 key bytes, or drops the key for null.
  virtual void SetSessionKey(const uint8_t* key);
  bool ResponsesEnciphered() const { return mResponsesEnciphered; }
  void SetResponsesEnciphered(bool enciphered) { mResponsesEnciphered = enciphered; }

  // --- Recent opcodes, counters, draw state ---
  // Records `type` as the newest recent opcode (keeping five) and answers whether any
  // recent opcode is a cut opcode (64, 66, 67).
  bool is_in_cutting_session(CommandType type);
  const std::deque<CommandType>& RecentCommandTypes() const { return mRecentCommandTypes; }
  int CommandCounter() const { return mCommandCounter; }
  void SetCommandCounter(int count) { mCommandCounter = count; }
  void CountCommandSent() { ++mCommandCounter; }
  double CurrentBladeAngle() const { return mBladeAngle; }
  bool BladeAngleKnown() const { return mBladeAngleKnown; }
  void SetBladeAngle(double angle, bool known) {
    mBladeAngle = angle;
    mBladeAngleKnown = known;
  }
  void SetMotorError(bool error) { mMotorError = error; }
  bool HasMotorError() const { return mMotorError; }

  // --- Frame family (one-byte header here; the two-byte family overrides all three) ---
  // The payload length that a reply header states, and the header's length in
  // `headerLength`; 0 when the reply is too short to hold a header.
  virtual int ResponseHeaderLength(const uint8_t* reply, int replyLength, int& headerLength) const;
  // Appends the request header for `payload` to `header`: one byte, the size mod 256.
  virtual void WriteFrameHeader(const std::vector<uint8_t>& payload, std::vector<uint8_t>& header) const;
  // The cipher frame of a plain request frame under the session key.
  virtual std::vector<uint8_t> encrypt_command_bytes(const uint8_t* frame, int length) const;
  // Whether one-byte cipher headers carry the enciphered flag (bit 7).
  virtual bool MarksEncipheredRequests() const { return false; }

  // --- Reply reading (the reader of the family chosen by machine type) ---
  // The reply frame, deciphered and checksum-tested when the channel is enciphered;
  // none when nothing (or not enough) arrived. Throws CommandError with
  // "BrivexDevice::read_response(Unable to decrypt response!)" or
  // "BrivexDevice::read_response(CRC Mismatch!)".
  std::optional<std::vector<uint8_t>> read_response(bool& enciphered, bool checksum, int timeoutSeconds);

  // --- Commands and channel upkeep ---
  // A new command of the family for a protocol command id, or null.
  virtual std::unique_ptr<ICommand> CreateCommand(int commandId) = 0;
  // Sends `count` zero bytes (command 35); the outcome is not reported.
  virtual void SendZeros(int count);
  // Re-establishes a broken channel: reopens the transport and negotiates a new session
  // key. 1 when the channel works again, -10 when the bridge stopped, -11 when the
  // machine could not be authenticated, 0 when its firmware could not be read, or the
  // transport's open result.
  int Resync();
  // Opens the device's transport through the frame; 1 for unit devices, -10 without an
  // open entry, else the open result.
  int OpenDeviceTransport();

  // Held for the whole of a command with its tries: exchanges of one device never
  // interleave. Recursive because re-synchronisation runs commands itself.
  std::recursive_mutex& ExchangeMutex() const { return mExchangeMutex; }

 private:
  NativeModel::Bridge::PBBrivexDeviceSerialized mRecord;
  bool mUnitDevice = false;
  std::optional<std::array<uint8_t, kSessionKeyLength>> mSessionKey;
  bool mResponsesEnciphered = false;
  std::deque<CommandType> mRecentCommandTypes;
  int mCommandCounter = 0;
  double mBladeAngle = 0.0;
  bool mBladeAngleKnown = false;
  bool mMotorError = false;
  mutable std::recursive_mutex mExchangeMutex;
};
