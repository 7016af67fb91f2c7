// How the device layer posts its own messages to the host (self-heal and failed-command
// notices): through the interaction manager's PostUpdate, which the frame installs here
// as the notice sink once the manager exists. Without a sink nothing is posted.
#pragma once

#include "NativeModel.Bridge.pb.h"

using BridgeNoticeSink = void (*)(const NativeModel::Bridge::PBCommonBridge& message);

void SetBridgeNoticeSink(BridgeNoticeSink sink);
bool HasBridgeNoticeSink();
// Posts through the sink; a failure to post is logged and goes no further.
void PostBridgeNotice(const NativeModel::Bridge::PBCommonBridge& message);
