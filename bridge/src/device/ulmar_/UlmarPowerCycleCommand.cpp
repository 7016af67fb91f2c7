/*
 * Sends a fixed four-byte payload; the constructor turns off the wait for a reply.
 */
#include "device/ulmar_/UlmarPowerCycleCommand.h"

UlmarPowerCycleCommand::UlmarPowerCycleCommand(BrivexDevice* device) : ICommand(device) { SetExpectsReply(false); }

std::vector<uint8_t> UlmarPowerCycleCommand::BuildRequest() { return FrameRequest({0x62, 0x00, 0x00, 0x00}); }
