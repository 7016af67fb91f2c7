// Aborts the cut in progress on the tangential-tool family (command 32): opcode 104
// followed by the abort code, one byte, always 255. The machine acknowledges by
// echoing the opcode in a reply of 5, 7 or 8 bytes.
#pragma once

#include <cstdint>

#include "device/CapabilityInterfaces.h"

class OrvidaAbortCuttingCommand : public IAbortCutting {
 public:
  explicit OrvidaAbortCuttingCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x68; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  uint32_t AbortCode() const { return mAbortCode; }

 private:
  uint32_t mAbortCode = 255;
};
