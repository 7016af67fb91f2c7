/*
 * Sends a fixed two-byte payload, F0 04, through the common framing.
 */
#include "device/ulmar_/UlmarHomeZAxisCommand.h"

UlmarHomeZAxisCommand::UlmarHomeZAxisCommand(BrivexDevice* device) : ICommand(device) {}

std::vector<uint8_t> UlmarHomeZAxisCommand::BuildRequest() { return FrameRequest({0xF0, 0x04}); }
