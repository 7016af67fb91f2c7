// Presses a front-panel button in the machine's firmware, as if the user had: 1 load,
// 2 go, 3 pause. Built directly by SimulateButtonPress; the machine may take long to
// answer while it acts on the press.
#pragma once

#include "device/ICommand.h"

class UlmarSimulateButtonPressCommand : public ICommand {
 public:
  explicit UlmarSimulateButtonPressCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x85, static_cast<uint8_t>(mButton & 0xFF)}); }
  CommandType CommandId() const override { return 0x85; }
  int TimeoutSeconds() const override { return 600; }
  void SetButton(int32_t button) { mButton = button; }

 private:
  int32_t mButton = 2;
};
