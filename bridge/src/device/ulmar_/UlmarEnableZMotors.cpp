/*
 * Frames a request of one byte, opcode 0x74, without parameters.
 */
#include "device/ulmar_/UlmarEnableZMotors.h"

UlmarEnableZMotors::UlmarEnableZMotors(BrivexDevice* device) : ICommand(device) {}

std::vector<uint8_t> UlmarEnableZMotors::BuildRequest() { return FrameRequest({0x74}); }
