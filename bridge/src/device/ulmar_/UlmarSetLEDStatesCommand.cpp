/*
 * Turns the light fields into a mask of the lights to change and their packed values, leaving out
 * those set to kUnchanged. The constructor picks the frame form from the machine type, while the
 * known light state is read from the device's record at each build.
 */
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"

#include "device/BrivexDevice.h"

namespace {
constexpr int kFirstCurrentFormMachineType = 11;
}

UlmarSetLEDStatesCommand::UlmarSetLEDStatesCommand(BrivexDevice* device) : ISetLEDState(device) {
  legacy = device != nullptr && device->MachineType() < kFirstCurrentFormMachineType;
}

std::vector<uint8_t> UlmarSetLEDStatesCommand::BuildRequest() {
  const BrivexDevice* device = Device();
  const auto& known = device != nullptr ? device->Record().interface_field().led()
                                        : NativeModel::Bridge::PBMachineInterfaceState::default_instance();
  const int type = device != nullptr ? device->MachineType() : 0;
  uint8_t mask = 0;
  uint8_t values = 0;
  uint8_t extra = 0;
  if (light7 != kUnchanged) {
    mask |= 0x40;
    // Types 13 and 16 get the light's value in the upper four bits; for other types these bits are
    // all set, whatever the value.
    extra |= (type == 13 || type == 16) ? static_cast<uint8_t>(light7 << 4) : 0xF0;
  }
  if (light6 != kUnchanged) {
    mask |= 0x20;
    // Light 6 starts at bit 2 and light 5 at bit 0: values 2 and 1 give 8 | 1 = 9.
    extra |= static_cast<uint8_t>(light6 * 4);
  }
  if (light5 != kUnchanged) {
    mask |= 0x10;
    extra |= static_cast<uint8_t>(light5);
  }
  if (powerLight != kUnchanged && powerLight != known.power()) {
    mask |= 0x08;
    // Each light has two bits here: power 2 and go 1 give 0x80 | 0x04 = 0x84, with mask 0x0A.
    values |= static_cast<uint8_t>((powerLight & 0x03) << 6);
  }
  if (matLight != kUnchanged && matLight != known.mat()) {
    mask |= 0x04;
    values |= static_cast<uint8_t>((matLight & 0x03) << 4);
  }
  // Go is not compared with the known state, so a set value is sent even when it repeats.
  if (goLight != kUnchanged) {
    mask |= 0x02;
    values |= static_cast<uint8_t>((goLight & 0x03) << 2);
  }
  if (pauseLight != kUnchanged && pauseLight != known.pause()) {
    mask |= 0x01;
    values |= static_cast<uint8_t>(pauseLight & 0x03);
  }
  std::vector<uint8_t> payload{static_cast<uint8_t>(CommandId()), mask, values};
  if (!legacy) payload.push_back(extra);
  return FrameRequest(payload);
}
