// Reads the bootloader's status (command 23) in a HID firmware packet: four status
// words, the machine's serial and its hardware word. The answer is the bootloader's raw
// packet; a packet whose second byte is 2 carries its fields one byte further on.
#pragma once

#include <array>
#include <string>

#include "device/CapabilityInterfaces.h"

class UlmarHIDGetStatusCommand : public IGetHIDStatus {
 public:
  static constexpr const char* kUnknownSerial = "XXXXXXXXXXXX";

  explicit UlmarHIDGetStatusCommand(BrivexDevice* device) : IGetHIDStatus(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 2; }
  int TimeoutSeconds() const override { return 600; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int32_t GetStatusWord4() const override { return mStatusWords[3]; }
  // The serial with every character that is not printable ASCII removed.
  void GetSerial(std::string& serial) const override;
  void SetExpectReply(bool expect) override { SetExpectsReply(expect); }
  const std::array<int32_t, 4>& StatusWords() const { return mStatusWords; }
  uint32_t HardwareWord() const { return mHardwareWord; }

  // The hardware fields of the packet; the firmware numbers stay as they are.
  NativeModel::Bridge::PBFirmwareVersion firmwareVersion;

 private:
  std::array<int32_t, 4> mStatusWords{};
  std::string mSerial;
  uint32_t mHardwareWord = 0;
};
