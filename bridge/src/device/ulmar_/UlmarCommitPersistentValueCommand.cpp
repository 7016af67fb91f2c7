/*
 * Commits with a fixed request, the opcode and three 0xFF bytes; it takes no caller input.
 */
#include "device/ulmar_/UlmarCommitPersistentValueCommand.h"

UlmarCommitPersistentValueCommand::UlmarCommitPersistentValueCommand(BrivexDevice* device)
    : ICommitPersistentValue(device) {}

std::vector<uint8_t> UlmarCommitPersistentValueCommand::BuildRequest() {
  return FrameRequest({0xA3, 0xFF, 0xFF, 0xFF});
}
