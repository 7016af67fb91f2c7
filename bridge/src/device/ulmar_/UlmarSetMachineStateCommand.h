// Sets the machine state before a cut (command 14): head, pressure selection, the
// curve flag and the material size, in 11 bytes:
//   0x30, mode = (head & 3) | (pressure select << 2) | 0x20 (| 0x80 with the curve
//   flag), 0, state byte, ceil(width), ceil(height) (inches, one byte each), two
//   big-endian words, the pressure table.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarSetMachineStateCommand : public ISetMachineState {
 public:
  explicit UlmarSetMachineStateCommand(BrivexDevice* device) : ISetMachineState(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x30; }
  // Used by other families; the base protocol has no field for them.
  void SetEncoderCounts(int32_t /*counts*/) override {}
  void SetAuxiliaryWord(int32_t /*value*/) override {}
  void SetAuxiliaryFlag(bool /*flag*/) override {}
  void SetHead(uint8_t head) override { mHead = head; }
  void SetPressureTable(uint8_t table) override { mPressureTable = table; }
  void SetPressureSelect(uint8_t select) override { mPressureSelect = select; }
  void SetMaterialSize(double width, double height) override {
    mWidth = width;
    mHeight = height;
  }

 private:
  uint8_t mHead = 0;
  uint8_t mPressureTable = 0;
  uint8_t mPressureSelect = 1;
  double mWidth = 12.0;
  double mHeight = 12.0;
  uint8_t mStateByte = 3;
  uint16_t mFirstWord = 1000;
  uint16_t mSecondWord = 1000;
};
