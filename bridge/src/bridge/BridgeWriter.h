// The single writer: every message the bridge sends to the host leaves here, framed
// as a 32-bit little-endian length and the plain serialized envelope.
//
// The writer mutex covers the write and a 100 ms pause after it, so messages never
// interleave and the host gets at most about ten a second; the pace is part of the
// protocol with the host.
#pragma once

#include "NativeModel.Bridge.pb.h"

// Where frames go (standard output's descriptor unless the frame moved it).
void SetBridgeOutputDescriptor(int fd);

// Writes one framed message. Throws CommonError* status 7 "inMessage.SerializeToArray
// FAILED" when the message cannot be serialized; nothing is written then.
void WriteBridgeMessage(const NativeModel::Bridge::PBCommonBridge& message);

// WriteBridgeMessage that never throws: a failure is logged and the message lost.
void SendBridgeMessageToHost(const NativeModel::Bridge::PBCommonBridge& message);
