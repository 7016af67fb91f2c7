// The bridge's built-in key material, kept in this one place: the table behind the
// host-request key, the stored piece of the session-key settings key, the texts
// behind the device-traffic log's key and IV, and the PIN that answers a Bluetooth
// pairing. Each has an environment override of the final bytes, written as
// hexadecimal digits; an override that does not parse, or has the wrong length, is
// ignored. None of these values is ever logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bridge_secrets {

// Override names.
inline constexpr const char* kRequestKeyVariable = "BRIVEX_BRIDGE_REQUEST_KEY";             // 32 bytes
inline constexpr const char* kSessionKeyPieceVariable = "BRIVEX_BRIDGE_SESSION_KEY_PIECE";  // 33 bytes
inline constexpr const char* kTrafficLogKeyVariable = "BRIVEX_BRIDGE_TRAFFIC_LOG_KEY";      // 32 bytes
inline constexpr const char* kTrafficLogIvVariable = "BRIVEX_BRIDGE_TRAFFIC_LOG_IV";        // 16 bytes
inline constexpr const char* kPairingPinVariable = "BRIVEX_BRIDGE_PAIRING_PIN";             // 1 to 16 bytes

// The stored 65-byte table from which the host-request key is collected.
std::vector<uint8_t> RequestKeyTable();
// The host-request key given in the environment, when there is a valid one.
std::optional<std::vector<uint8_t>> RequestKeyOverride();

// The 33-byte piece to which the host's decoded settings bytes are appended when the
// key of the session-key settings is built.
std::vector<uint8_t> SessionKeyPiece();

// The stored 32- and 64-character texts whose even-position characters give the
// traffic log's IV and key.
std::string TrafficLogIvText();
std::string TrafficLogKeyText();
std::optional<std::vector<uint8_t>> TrafficLogIvOverride();
std::optional<std::vector<uint8_t>> TrafficLogKeyOverride();

// The PIN a Bluetooth pairing's PIN request is answered with: 1 to 16 printable ASCII
// characters (the Bluetooth daemon takes a PIN as text).
std::string PairingPin();

// The bytes of an even-length hexadecimal text of exactly `length` bytes, else none.
std::optional<std::vector<uint8_t>> ParseHexBytes(const std::string& text, size_t length);

}  // namespace bridge_secrets
