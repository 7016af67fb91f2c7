// Single device commands the host runs on the current device, outside interactions
// (method action EXECUTE_COMMAND_MA and the direct status riExecuteCommand): which
// case of the PBCommand does what, and what lands in its `success` flag.
#pragma once

#include "NativeModel.Commands.pb.h"

// Runs the command's case on the current device and sets `success`; without a
// current device `success` is false, and a command with no case keeps its flag.
void ExecuteHostCommand(NativeModel::Bridge::PBCommand& command);
