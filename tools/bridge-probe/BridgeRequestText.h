// Host-side forms of bridge requests: readable text in, enciphered frames out, and
// the bridge's plain frames back to readable text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"

// Parses protobuf text format of a PBCommonBridge; none (with `error` set) when the
// text does not parse.
std::optional<NativeModel::Bridge::PBCommonBridge> RequestFromText(const std::string& text, std::string& error);

// The serialized request enciphered as the bridge expects it (zero-padded, AES-256
// ECB under the request key) and framed with its 4-byte little-endian length.
std::string EncipheredRequestFrame(const NativeModel::Bridge::PBCommonBridge& request);

// The text format of one reply body, or a note when the body does not parse.
std::string ReplyText(const std::string& body);
