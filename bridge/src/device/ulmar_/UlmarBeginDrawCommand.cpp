/*
 * Opens a drawing session and waits for opcode 0x21 to be acknowledged.
 */
#include "device/ulmar_/UlmarBeginDrawCommand.h"

// ICommand is a shared virtual base, so this constructor must initialize it itself.
UlmarBeginDrawCommand::UlmarBeginDrawCommand(BrivexDevice* device)
    : ICommand(device), IBeginDraw(device), ACKCommand(device) {
  SetExpectedCommand(0x21);
}
