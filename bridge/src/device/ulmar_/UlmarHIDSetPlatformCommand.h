// Sends the platform sequence to the bootloader (HID firmware packet 9): eight values
// combined four bits apart into one little-endian word.
#pragma once

#include "NativeModel.Commands.pb.h"
#include "device/ICommand.h"

class UlmarHIDSetPlatformCommand : public ICommand {
 public:
  UlmarHIDSetPlatformCommand(BrivexDevice* device, const NativeModel::Bridge::PBSetPlatformSequence& sequence)
      : ICommand(device), sequence(sequence) {}
  explicit UlmarHIDSetPlatformCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 9; }
  // i_value_0 | i_value_1 << 4 | ... | i_value_7 << 28, unmasked.
  uint32_t PlatformWord() const;

  NativeModel::Bridge::PBSetPlatformSequence sequence;
};
