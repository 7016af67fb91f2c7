// Which interaction class serves which interaction code. The manager asks the
// factory it was given; the program's factory knows the interactions built into
// this bridge, and tests hand the manager a factory of their own.
#pragma once

#include <functional>
#include <memory>

#include "interaction/IInteraction.h"

// A new interaction for `code`, or null when the code names no interaction.
using InteractionFactory = std::function<std::unique_ptr<IInteraction>(int code)>;

// The interactions of this build (opening a device 1200, discovering and pairing 1900,
// cleaning 2900); the firmware update, calibration and mat-cut interactions register
// here as they come.
std::unique_ptr<IInteraction> CreateBuiltInInteraction(int code);
