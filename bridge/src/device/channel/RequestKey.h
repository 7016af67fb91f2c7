// The AES-256 key under which the host enciphers the body of every request.
#pragma once

#include <cstdint>
#include <vector>

// 32 bytes: the bytes at odd positions 63, 61, ..., 1 of the stored 65-byte table, or
// the key given in the environment (see settings/BridgeSecrets.h).
std::vector<uint8_t> BuildRequestKey();
