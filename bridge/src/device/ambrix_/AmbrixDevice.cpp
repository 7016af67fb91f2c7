/*
 * Makes a press ignore session keys and offer no commands.
 */
#include "device/ambrix_/AmbrixDevice.h"

void AmbrixDevice::SetSessionKey(const uint8_t* /*key*/) {}

std::unique_ptr<ICommand> AmbrixDevice::CreateCommand(int /*commandId*/) { return nullptr; }
