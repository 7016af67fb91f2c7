/*
 * Builds a HID packet with command 8 and no data; without a device it takes the non-Bluetooth
 * form.
 */
#include "device/ulmar_/UlmarHIDResetCommand.h"

#include "device/BrivexDevice.h"
#include "device/HidPacketBuilder.h"

UlmarHIDResetCommand::UlmarHIDResetCommand(BrivexDevice* device) : ICommand(device) { SetExpectsReply(false); }

std::vector<uint8_t> UlmarHIDResetCommand::BuildRequest() {
  return HidPacketBuilder(Device() != nullptr && Device()->IsBluetoothConnection(), 8).Finish();
}
