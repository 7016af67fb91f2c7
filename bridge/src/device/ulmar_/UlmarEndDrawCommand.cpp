/*
 * Ties the expected acknowledgement to 0x22, the opcode the request carries.
 */
#include "device/ulmar_/UlmarEndDrawCommand.h"

UlmarEndDrawCommand::UlmarEndDrawCommand(BrivexDevice* device) : ICommand(device), ACKCommand(device) {
  SetExpectedCommand(0x22);
}
