/*
 * Picks opcode and area from one flag fixed at construction, so the two always match.
 */
#include "device/ulmar_/UlmarCutTestPatternXYScalesCommand.h"

#include "device/BrivexDevice.h"

UlmarCutTestPatternXYScalesCommand::UlmarCutTestPatternXYScalesCommand(BrivexDevice* device)
    : ICutTestPatternXYScales(device) {
  // Without a device the type counts as 0, which selects the first format.
  const int type = device != nullptr ? device->MachineType() : 0;
  mFirstFormat = !(type == 12 || type == 19);
}

std::vector<uint8_t> UlmarCutTestPatternXYScalesCommand::BuildRequest() {
  // CommandId() reads the same flag as the branch below.
  std::vector<uint8_t> payload{static_cast<uint8_t>(CommandId())};
  if (mFirstFormat) {
    payload.insert(payload.end(), firstArea.begin(), firstArea.end());
  } else {
    payload.insert(payload.end(), secondArea.begin(), secondArea.end());
  }
  return FrameRequest(payload);
}
