// Sets the machine's lights (command 17). Seven light fields, 255 leaving a light as it
// is: L4 power, L3 mat, L2 go, L1 pause and three extra lights L5 to L7. Machines below
// type 11 take the legacy form (0x72, mask, values); the others 0x78 with an extra byte.
// Power, mat and pause are only sent when they differ from the state the device last
// read from the machine.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarSetLEDStatesCommand : public ISetLEDState {
 public:
  static constexpr int32_t kUnchanged = 255;

  explicit UlmarSetLEDStatesCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return legacy ? 0x72 : 0x78; }

  int32_t pauseLight = kUnchanged;  // L1
  int32_t goLight = kUnchanged;     // L2
  int32_t matLight = kUnchanged;    // L3
  int32_t powerLight = kUnchanged;  // L4
  int32_t light5 = kUnchanged;
  int32_t light6 = kUnchanged;
  int32_t light7 = kUnchanged;
  bool legacy = false;
};
