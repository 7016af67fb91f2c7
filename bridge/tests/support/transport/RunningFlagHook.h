// The running-flag callbacks of the tests: IsBridgeRunning and SetBridgeRunning over
// the process-wide flag, as the program routes them.
#pragma once

// Routes IsBridgeRunning/SetBridgeRunning to the flag and sets it.
void InstallRunningFlag(bool running);
