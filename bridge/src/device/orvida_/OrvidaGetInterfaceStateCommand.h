// Reads the front panel (opcode 0x73, command id 15, 200 s): the reply echoes 0x73 and
// holds at least six bytes: the light byte, a spare byte, the button byte, the head byte
// and the commands in the buffer. Lights: two bits each, power 7-6, mat 5-4, go 3-2,
// pause 1-0; buttons: power bit 3, mat bit 2, go bit 1, pause bit 0. These machines have
// no dial: its position is always 1.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaGetInterfaceStateCommand : public IReadInterfaceState {
 public:
  static constexpr const char* kUnexpectedReplyText = "Get Interface State - Unexpected response received from device!";

  explicit OrvidaGetInterfaceStateCommand(BrivexDevice* device) : IReadInterfaceState(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x73}); }
  CommandType CommandId() const override { return 0x73; }
  int TimeoutSeconds() const override { return 200; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void DescribeResponse(std::ostream& out) const override;

  int GetLightByte() const override { return mLights; }
  int GetButtonByte() const override { return mButtons; }
  int GetThirdByte() const override { return mHead; }
  int GetCommandsInBuffer() const override { return mCommandsInBuffer; }
  int GetDialPosition() const override { return 1; }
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
  int mHead = 0;
  int mCommandsInBuffer = 0;
};
