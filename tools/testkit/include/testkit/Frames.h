// The 4-byte little-endian length frame of the plugin transport, host side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

std::string Frame(const std::string& body);
std::string LengthPrefix(int32_t length);
// The body length a frame's first 4 bytes announce; `prefix` holds at least 4 bytes.
uint32_t PrefixedLength(const std::string& prefix);

// Takes the first whole frame off the front of `stream` and returns its body; none
// while the stream does not yet hold a whole frame.
std::optional<std::string> TakeFrame(std::string& stream);

// Splits a byte stream into frame bodies. Returns nullopt when the stream does not
// end on a frame boundary.
std::optional<std::vector<std::string>> Unframe(const std::string& stream);

}  // namespace testkit
