// The Fenrik2's machine state before a cut (opcode 0x30, command id 14), 13 bytes
// after the length byte, multi-byte values big-endian:
//   0x30, flags (bit 7 override, bit 5 always set, the pressure select from bit 2,
//   head & 3 in bits 0-1), 0, 0, ceil(width), ceil(height) (inches, one byte each),
//   two 16-bit words of 1000, the pressure table, the pressure's low 16 bits.
// The reply is not examined.
#pragma once

#include "device/CapabilityInterfaces.h"

class Fenrik2SetMachineStateCommand : public ISetMachineState {
 public:
  explicit Fenrik2SetMachineStateCommand(BrivexDevice* device) : ISetMachineState(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x30; }

  // This machine places its tool by pressure alone.
  void SetEncoderCounts(int32_t /*counts*/) override {}
  void SetHead(uint8_t head) override { mHead = head; }
  void SetPressureTable(uint8_t table) override { mPressureTable = table; }
  void SetPressureSelect(uint8_t select) override { mPressureSelect = select; }
  void SetAuxiliaryWord(int32_t pressure) override { mPressure = pressure; }
  void SetAuxiliaryFlag(bool /*flag*/) override {}
  void SetMaterialSize(double width, double height) override {
    mWidth = width;
    mHeight = height;
  }

 private:
  uint8_t mHead = 0;
  uint8_t mPressureTable = 0;
  uint8_t mPressureSelect = 2;
  double mWidth = 12.0;
  double mHeight = 12.0;
  uint16_t mFirstWord = 1000;
  uint16_t mSecondWord = 1000;
  int32_t mPressure = 300;
};
