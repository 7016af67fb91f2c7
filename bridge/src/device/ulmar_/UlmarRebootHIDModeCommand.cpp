/*
 * Sends a fixed four-byte payload; the constructor turns off the wait for a reply.
 */
#include "device/ulmar_/UlmarRebootHIDModeCommand.h"

UlmarRebootHIDModeCommand::UlmarRebootHIDModeCommand(BrivexDevice* device) : IResetAES(device) {
  SetExpectsReply(false);
}

std::vector<uint8_t> UlmarRebootHIDModeCommand::BuildRequest() { return FrameRequest({0x63, 0x0D, 0x0E, 0x0A}); }
