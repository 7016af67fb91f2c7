// Devices and commands for the channel tests: a one-byte-family device (enciphered
// flag on its cipher headers) and a two-byte-family device, each making the few base
// protocol commands that the channel, re-synchronisation and an open in the bootloader
// use, laid out as the fake machine expects them; and the bootloader's status answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/AckCommand.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/channel/CommandCipher.h"
#include "device/ulmar_/UlmarDevice.h"

class TestDevice : public BrivexDevice {
 public:
  // Machine type 7 (one-byte family), over USB.
  TestDevice();
  void RefineIdentity() override {}
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;
  bool MarksEncipheredRequests() const override { return true; }
};

// The frames of the two-byte family (a big-endian length, the enciphered flag in its
// top bit) on any device class.
template <typename Base>
class LongFrames : public Base {
 public:
  int ResponseHeaderLength(const uint8_t* reply, int replyLength, int& headerLength) const override {
    headerLength = 2;
    return (reply != nullptr && replyLength >= 2) ? reply[1] : 0;
  }
  void WriteFrameHeader(const std::vector<uint8_t>& payload, std::vector<uint8_t>& header) const override {
    header.push_back(static_cast<uint8_t>((payload.size() >> 8) & 0xFF));
    header.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
  }
  std::vector<uint8_t> encrypt_command_bytes(const uint8_t* frame, int length) const override {
    if (!this->HasSessionKey()) return {};
    return EncipherCommandFrame(this->SessionKey(), frame, static_cast<size_t>(length), 2, true);
  }
};

class TestLongFrameDevice : public LongFrames<TestDevice> {
 public:
  // Machine type 11 (two-byte family).
  TestLongFrameDevice();
};

// The base-protocol device with two-byte frames, standing in for the families of
// machine types 11 and above that reuse its commands.
class LongFrameUlmarDevice : public LongFrames<UlmarDevice> {
 public:
  explicit LongFrameUlmarDevice(int machineType = 11);
};

// Begin draw (opcode 0x21) with an acknowledging reply; its time-out can be shortened.
class TestBeginDrawCommand : public IBeginDraw, public ACKCommand {
 public:
  explicit TestBeginDrawCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x21; }
  int TimeoutSeconds() const override { return mTimeout; }
  void DescribeRequest(std::ostream& out) const override;
  void DescribeResponse(std::ostream& out) const override;
  void SetMode(uint8_t mode) override { mMode = mode; }
  uint8_t Mode() const override { return mMode; }
  void SetTimeoutSeconds(int seconds) { mTimeout = seconds; }

 private:
  uint8_t mMode = 1;
  int mTimeout = 15;
};

// Machine status (opcode 0x60): status bytes, a big-endian error word; error flag = bit 0
// of status byte 1.
class TestMachineStatusCommand : public IReadMachineStatus {
 public:
  explicit TestMachineStatusCommand(BrivexDevice* device) : IReadMachineStatus(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x60, 0, 0, 0}); }
  CommandType CommandId() const override { return 0x60; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  uint8_t GetStatus1() const override { return mStatus1; }
  uint8_t GetStatus2() const override { return mStatus2; }
  int32_t GetErrorWord() const override { return mErrorWord; }
  bool IsTimpError() const override { return (mStatus1 & 0x01) != 0; }
  bool IsCutInProgress() const override { return (mStatus1 & 0x02) == 0; }
  bool IsPaused() const override { return (mStatus1 & 0x04) != 0; }
  bool IsInitialized() const override { return (mStatus1 & 0x08) != 0; }
  bool IsDrawFifoFull() const override { return (mStatus1 & 0x10) != 0; }
  bool IsDrawFifoEmpty() const override { return (mStatus1 & 0x20) != 0; }
  bool IsMotorFifoEmpty() const override { return (mStatus1 & 0x40) != 0; }
  bool GetStatus1Bit7() const override { return (mStatus1 & 0x80) != 0; }
  bool IsMatLoaded() const override { return (mStatus2 & 0x01) != 0; }
  bool IsMatInMotion() const override { return (mStatus2 & 0x02) != 0; }
  bool IsHomingCarriage() const override { return (mStatus2 & 0x04) != 0; }
  bool IsBladeDown() const override { return (mStatus2 & 0x08) != 0; }
  bool IsCutPressed() const override { return (mStatus2 & 0x10) != 0; }
  uint32_t GetMatLength() const override { return 0; }
  int32_t GetStatusExtra() const override { return 0; }

 private:
  uint8_t mStatus1 = 0;
  uint8_t mStatus2 = 0;
  int32_t mErrorWord = 0;
};

// Hands the fake machine's opening key to the session-key negotiation.
void InstallTestOpeningKey();

// The bootloader's status answer (64-byte report from offset 0): status words, the
// 12-character serial in four groups of three with separators, the hardware word.
inline std::vector<uint8_t> BootloaderStatusAnswer(const std::string& serial, uint8_t firstStatusByte = 0) {
  std::vector<uint8_t> packet(34, 0);
  packet[0] = 0x02;
  packet[1] = firstStatusByte;
  for (size_t group = 0; group < 4; ++group) {
    for (size_t i = 0; i < 3; ++i) packet[17 + group * 4 + i] = static_cast<uint8_t>(serial.at(group * 3 + i));
    if (group < 3) packet[17 + group * 4 + 3] = '-';
  }
  packet[33] = 0x21;  // processor 1, Bluetooth vendor 2
  return packet;
}
