// The readers of reply frames (see CommandChannel.h for the framing) and the
// deciphering of enciphered replies. BrivexDevice::read_response picks the reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class BrivexDevice;

// The largest body a two-byte header may announce.
inline constexpr int kLongFrameLimit = 512;
// The length of a fixed report (HID).
inline constexpr int kFixedReportLength = 34;

// Reads up to `count` bytes, adding `count` to the asked-bytes counter: from the
// playback of a unit device, else through the transport's read entry with the time-out
// times the command time-out multiplier. The number of bytes read.
int ReadTransportBytes(uint8_t* buffer, int count, BrivexDevice& device, int timeoutSeconds);
// One byte, or none.
std::optional<uint8_t> ReadDeviceByte(BrivexDevice& device, int timeoutSeconds);

// Header byte (enciphered bit cleared) and body; over Bluetooth with the escapes
// removed and the header set to the unescaped count. None when a read comes back empty.
std::optional<std::vector<uint8_t>> ReadShortFrame(BrivexDevice& device, bool& enciphered, int timeoutSeconds);
// Two header bytes (enciphered bit cleared) and body. None for a count above 512 or an
// empty read.
std::optional<std::vector<uint8_t>> ReadLongFrame(BrivexDevice& device, bool& enciphered, int timeoutSeconds);
// Exactly 34 bytes; none unless all of them arrived.
std::optional<std::vector<uint8_t>> ReadFixedReport(BrivexDevice& device, int timeoutSeconds);

// AES-256-ECB under the session key; none unless the length is a whole number of
// blocks. The result has the cipher text's length (trailing zeros kept).
std::optional<std::vector<uint8_t>> DecipherReply(const std::array<uint8_t, 32>& key, const uint8_t* bytes,
                                                  size_t length);
