/*
 * Frames the request as opcode 0xE3 and a fixed 0x02.
 */
#include "device/ulmar_/UlmarEndScanCommand.h"

UlmarEndScanCommand::UlmarEndScanCommand(BrivexDevice* device) : IEndScan(device) {}

std::vector<uint8_t> UlmarEndScanCommand::BuildRequest() { return FrameRequest({0xE3, 0x02}); }
