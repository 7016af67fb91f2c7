// Reads the front panel (command 15): the light byte (power, mat, go, pause as 2-bit
// states from the top bits down), the button byte (power bit 3, mat bit 2, go bit 1,
// pause bit 0), a third byte, the commands in the machine's buffer and the dial.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarGetInterfaceStateCommand : public IReadInterfaceState {
 public:
  static constexpr const char* kUnexpectedReplyText = "Get Interface State - Unexpected response received from device!";

  explicit UlmarGetInterfaceStateCommand(BrivexDevice* device) : IReadInterfaceState(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x73}); }
  CommandType CommandId() const override { return 0x73; }
  int TimeoutSeconds() const override { return 200; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  int GetLightByte() const override { return mLights; }
  int GetButtonByte() const override { return mButtons; }
  int GetThirdByte() const override { return mThird; }
  int GetCommandsInBuffer() const override { return mCommandsInBuffer; }
  int GetDialPosition() const override { return mDial; }
  int GetPowerLight() const override { return (mLights >> 6) & 0x03; }
  int GetMatLight() const override { return (mLights >> 4) & 0x03; }
  int GetGoLight() const override { return (mLights >> 2) & 0x03; }
  int GetPauseLight() const override { return mLights & 0x03; }
  bool GetPowerButton() const override { return (mButtons & 0x08) != 0; }
  bool GetMatButton() const override { return (mButtons & 0x04) != 0; }
  bool GetGoButton() const override { return (mButtons & 0x02) != 0; }
  bool GetPauseButton() const override { return (mButtons & 0x01) != 0; }

 private:
  int mLights = 0;
  int mButtons = 0;
  int mThird = 0;
  int mCommandsInBuffer = 0;
  int mDial = 0;
};
