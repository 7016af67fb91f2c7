// The process frame of the device bridge: command line, the main loop that pumps the
// run loop and polls standard input, the one-time log set-up, and how the process
// ends (0 after the stop action, 5 when an error ended the loop).
#pragma once

#include "NativeModel.Bridge.pb.h"

using BridgeDispatch = int (*)(const NativeModel::Bridge::PBCommonBridge& request);

// The whole program: returns the exit status, once no interaction thread is left.
int BridgeMain(int argc, char** argv, BridgeDispatch dispatch);

// True when the bridge is to run; false when a switch was served ("-v"/"--version"
// or "--fixbluetooth", the first one present decides; "--help" as the only argument
// prints the usage) and the process ends with 0.
bool ParseBridgeArguments(int argc, char** argv);

// Runs until the stop action arrives; errors leave as exceptions.
void RunBridgeMainLoop(BridgeDispatch dispatch);

// On the first request only (then clears `first`): opens the log named by the
// request's log id (on standard error when there is no application-data folder) and
// switches traffic logging on when the marker folder is on the desktop.
void StartBridgeLogging(bool& first, const NativeModel::Bridge::PBCommonBridge& request);

// The program's dispatch: HandleBridgeRequest.
int ForwardBridgeRequest(const NativeModel::Bridge::PBCommonBridge& request);
