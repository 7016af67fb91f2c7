// Cuts the test pattern of the XY scale calibration (command 46). Machines of the
// Lirret family take opcode 0x65 with the 18-byte area, all others 0x69 with the 16-byte
// area; both areas go out as the caller left them (zeros unless filled).
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarCutTestPatternXYScalesCommand : public ICutTestPatternXYScales {
 public:
  explicit UlmarCutTestPatternXYScalesCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return mFirstFormat ? 0x69 : 0x65; }

 private:
  bool mFirstFormat = true;
};
