// Clears the machine's latched button presses (command 16) for the buttons of a mask.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarClearButtonStateCommand : public IClearButtonState {
 public:
  explicit UlmarClearButtonStateCommand(BrivexDevice* device) : IClearButtonState(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x71, mButtons}); }
  CommandType CommandId() const override { return 0x71; }
  int Buttons() const override { return mButtons; }
  void SetButtons(int buttons) override { mButtons = static_cast<uint8_t>(buttons); }

 private:
  uint8_t mButtons = 0;
};
