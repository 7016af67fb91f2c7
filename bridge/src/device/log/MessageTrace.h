// Message traces: while a traffic-log folder is set, one summary line per bridge
// message in "<time>.log" and the line with the message as JSON in "<time>.txt", named
// by the local time of the first traced message. Key material and user settings are
// blanked in the dump.
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"

// "<- " or "-> ", the status name (or the interaction name and " STARTING " for an
// outgoing start), then the PBBridgeError and PBBridgeApiError names when set, each
// followed by one blank.
std::string BridgeMessageSummary(const NativeModel::Bridge::PBCommonBridge& message, bool incoming);

void LogBridgeMessage(const NativeModel::Bridge::PBCommonBridge& message, bool incoming);
