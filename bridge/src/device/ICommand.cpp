// The command base: running through the channel and framing a payload.
#include "device/ICommand.h"

#include "device/BrivexDevice.h"
#include "device/channel/CommandChannel.h"

bool ICommand::Execute() { return ExecuteCommand(this, false, mDevice); }

std::vector<uint8_t> ICommand::FrameRequest(const std::vector<uint8_t>& payload) const {
  std::vector<uint8_t> frame;
  if (mDevice != nullptr) mDevice->WriteFrameHeader(payload, frame);
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}
