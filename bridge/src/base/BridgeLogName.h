// The one log name under which every bridge module writes its lines: "DEVICE" until
// the host's first request names the run with its log id.
#pragma once

#include <string>

// The current log name; safe to call from any thread.
std::string BridgeLogName();
// Replaces the log name for every module; an empty name is ignored.
void SetBridgeLogName(const std::string& name);
