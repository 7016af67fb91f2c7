/*
 * Builds the bootloader's erase packet, which has no data.
 */
#include "device/ulmar_/UlmarHIDEraseCommand.h"

#include "device/BrivexDevice.h"
#include "device/HidPacketBuilder.h"

UlmarHIDEraseCommand::UlmarHIDEraseCommand(BrivexDevice* device) : ICommand(device) {
  // Type 11 waits for a reply; type 10, or no device, does not.
  SetExpectsReply(device != nullptr && device->MachineType() > 10);
}

std::vector<uint8_t> UlmarHIDEraseCommand::BuildRequest() {
  return HidPacketBuilder(Device() != nullptr && Device()->IsBluetoothConnection(), 4).Finish();
}
