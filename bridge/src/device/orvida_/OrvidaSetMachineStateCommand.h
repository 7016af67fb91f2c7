// Sets the machine state before a cut (opcode 0x30, command id 14), 13 bytes:
//   0x30, head | 0x08 (| 0x80 with the override flag), 0, 0, ceil(width),
//   ceil(height) (inches, one byte each), four zero bytes, the pressure table, the
//   encoder counts' low 16 bits big-endian.
// The pressure select, the grams and the position in millimetres are kept for the
// traffic log only; the machine takes the tool position as encoder counts.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaSetMachineStateCommand : public ISetMachineState {
 public:
  explicit OrvidaSetMachineStateCommand(BrivexDevice* device) : ISetMachineState(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x30; }
  void DescribeRequest(std::ostream& out) const override;

  void SetEncoderCounts(int32_t counts) override { mEncoderCounts = counts; }
  void SetHead(uint8_t head) override { mHead = head; }
  void SetPressureTable(uint8_t table) override { mPressureTable = table; }
  void SetPressureSelect(uint8_t select) override { mPressureSelect = select; }
  void SetAuxiliaryWord(int32_t grams) override { mGrams = grams; }
  void SetAuxiliaryFlag(bool /*flag*/) override {}
  void SetMaterialSize(double width, double height) override {
    mWidth = width;
    mHeight = height;
  }

  double positionMillimeters = 0.0;

 private:
  uint8_t mHead = 0;
  uint8_t mPressureTable = 0;
  uint8_t mPressureSelect = 0;
  double mWidth = 12.0;
  double mHeight = 12.0;
  // No setter: the machine's own limits apply.
  uint8_t mMaxSpeed = 0;
  uint8_t mFlagByte = 0;
  int32_t mGrams = 0;
  int32_t mEncoderCounts = 0;
};
