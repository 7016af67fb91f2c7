// The cipher frame of a request: the plain frame, zero padding and a checksum byte,
// enciphered with AES-256-ECB under the session key, behind a one- or two-byte header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The 8-bit additive sum of the bytes.
uint8_t FrameChecksum(const uint8_t* bytes, size_t length);

// The plaintext block of a plain frame of length L: 16 * (L / 16 + 1) bytes holding the
// frame, zeros, and as the last byte the checksum of all before it.
std::vector<uint8_t> CipherPlaintextBlock(const uint8_t* frame, size_t length);

// The cipher frame: `headerLength` 1 gives the low 8 bits of n (with bit 7 set when
// `markEnciphered`), 2 gives 0x80 | n >> 8 and n & 0xFF; then the n cipher bytes.
// Empty when the cipher refused the block.
std::vector<uint8_t> EncipherCommandFrame(const std::array<uint8_t, 32>& key, const uint8_t* frame, size_t length,
                                          int headerLength, bool markEnciphered);
