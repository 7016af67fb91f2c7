// Fields the large-format machines' requests and replies share: durations as three
// bytes of hours, minutes and seconds, requests padded to a fixed length, and replies
// that echo the opcode first.
#pragma once

#include <cstdint>
#include <vector>

// Whole hours (their low eight bits: very long durations wrap), minutes, seconds.
inline void AppendDuration(std::vector<uint8_t>& out, int64_t seconds) {
  out.push_back(static_cast<uint8_t>((seconds / 3600) & 0xFF));
  out.push_back(static_cast<uint8_t>((seconds % 3600) / 60));
  out.push_back(static_cast<uint8_t>(seconds % 60));
}

inline void AppendZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0x00); }

// The reply payload starts with the request's opcode.
inline bool EchoesOpcode(const std::vector<uint8_t>& payload, uint8_t opcode) {
  return !payload.empty() && payload[0] == opcode;
}
