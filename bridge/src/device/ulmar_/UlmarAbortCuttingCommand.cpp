/*
 * Stops a cut with a bare opcode that carries no arguments.
 */
#include "device/ulmar_/UlmarAbortCuttingCommand.h"

UlmarAbortCuttingCommand::UlmarAbortCuttingCommand(BrivexDevice* device) : IAbortCutting(device) {}

std::vector<uint8_t> UlmarAbortCuttingCommand::BuildRequest() { return FrameRequest({0x68}); }
