/*
 * Frames the communication-mode request as opcode 0xC3 followed by three zero bytes.
 */
#include "device/ulmar_/UlmarGetCommModeCommand.h"

UlmarGetCommModeCommand::UlmarGetCommModeCommand(BrivexDevice* device) : ICommand(device) {}

std::vector<uint8_t> UlmarGetCommModeCommand::BuildRequest() { return FrameRequest({0xC3, 0x00, 0x00, 0x00}); }
