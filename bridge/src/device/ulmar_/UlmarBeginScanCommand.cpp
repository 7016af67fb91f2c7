/*
 * Starts a scan with a fixed two-byte request, whatever the caller set.
 */
#include "device/ulmar_/UlmarBeginScanCommand.h"

UlmarBeginScanCommand::UlmarBeginScanCommand(BrivexDevice* device) : IBeginScan(device) {}

std::vector<uint8_t> UlmarBeginScanCommand::BuildRequest() { return FrameRequest({0xE3, 0x01}); }
