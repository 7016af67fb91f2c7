// Scans for edges (opcode 0xE2, command id 28) with the base protocol's request: the
// two scan values as big-endian floats and an option byte. The family's reply adds a
// scan status in front: 0xE2, the scan status, the number of edges found and a status
// byte (at least four bytes), then an x and y float per edge, read only when the scan
// status is 0 and edges were found.
#pragma once

#include "device/ulmar_/UlmarEdgeScanCommand.h"

class OrvidaScanForEdgeFloatCommand : public UlmarEdgeScanCommand {
 public:
  explicit OrvidaScanForEdgeFloatCommand(BrivexDevice* device) : UlmarEdgeScanCommand(device) {}
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
};
