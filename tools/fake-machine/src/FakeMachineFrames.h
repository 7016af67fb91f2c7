// Framing and ciphering on the machine's side of the channel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace fake_machine {

// The length header of `payloadLength` bytes: one byte, or two big-endian.
std::vector<uint8_t> LengthHeader(size_t payloadLength, int headerBytes);

// The cipher frame of a plain frame: the block (frame, zeros, checksum byte) enciphered
// with AES-256-ECB, behind a header stating the block's length with bit 7 set. With
// `wrongChecksum` the checksum byte is off by one, so the reader must refuse it.
std::vector<uint8_t> CipherFrame(const std::array<uint8_t, 32>& key, const std::vector<uint8_t>& plainFrame,
                                 int headerBytes, bool wrongChecksum = false);

// The plain frame inside a cipher block, when it deciphers and its checksum holds.
std::optional<std::vector<uint8_t>> OpenCipherBlock(const std::array<uint8_t, 32>& key, const uint8_t* block,
                                                    size_t length);

// AES-256-ECB of whole blocks, no padding.
std::vector<uint8_t> EncipherBlocks(const std::array<uint8_t, 32>& key, const std::vector<uint8_t>& plain);

}  // namespace fake_machine
