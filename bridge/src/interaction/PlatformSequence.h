// The host's platform sequence: eight values the bootloader keeps for the machine.
// Only the bootloader takes it, so a machine running its application is rebooted into
// its bootloader first and found again there.
#pragma once

#include <memory>

#include "NativeModel.Commands.pb.h"

class BrivexDevice;

// Sends the sequence to the device's bootloader and resets the machine into its
// application; true when the bootloader took it. A machine that cannot be brought into
// its bootloader gives false.
bool RunSetPlatformSequence(const NativeModel::Bridge::PBSetPlatformSequence& sequence,
                            std::shared_ptr<BrivexDevice> device);
