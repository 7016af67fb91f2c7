// The bridge's version: answered to "-v", stamped on every message to the host and
// written into the traffic-log headers.
#pragma once

#include <string>

inline constexpr const char kBridgeVersion[] = "v5.4.23";

// Stores the bridge version in `version`.
inline void GetBridgeVersion(std::string& version) { version = kBridgeVersion; }
