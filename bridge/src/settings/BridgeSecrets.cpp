// Default key material of the bridge and its environment overrides.
#include "settings/BridgeSecrets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bridge_secrets {
namespace {

constexpr uint8_t kRequestKeyTable[65] = {0x7c, 0xdf, 0x58, 0x9a, 0xe6, 0x53, 0x2c, 0x60, 0x25, 0x0b, 0xe7, 0x87, 0x04,
                                          0x38, 0xbb, 0x9d, 0x9e, 0xa5, 0x91, 0x73, 0xe7, 0x2b, 0xb7, 0x66, 0x5d, 0xa0,
                                          0x41, 0x37, 0x52, 0xd6, 0xc1, 0xb8, 0x9a, 0xf9, 0xc2, 0x67, 0x02, 0x22, 0x97,
                                          0x36, 0x34, 0x1a, 0x7d, 0x4d, 0x5b, 0x6b, 0x09, 0xf2, 0x67, 0x66, 0x63, 0xdc,
                                          0x84, 0x6c, 0xa9, 0xae, 0xf6, 0xa1, 0xf8, 0xba, 0x04, 0xd1, 0x7c, 0x33, 0xe5};

constexpr uint8_t kSessionKeyPiece[33] = {0x13, 0x51, 0xd6, 0x4c, 0x80, 0xb0, 0xb1, 0x0b, 0x86, 0xc9, 0x62,
                                          0x2d, 0x01, 0x6c, 0xc3, 0x65, 0x33, 0x17, 0x14, 0x28, 0xa2, 0x1c,
                                          0xc2, 0xde, 0x09, 0xf7, 0x8d, 0xea, 0x22, 0x53, 0x83, 0x53, 0xb7};

constexpr char kTrafficLogIvText[] = "5n+9f1j+gPQvC4x91d#mPPdm%FBqax&1";
constexpr char kTrafficLogKeyText[] = "Bb2&8sD@=rLD5WuLHL%Gkydwqmo-OmrxMASrjh=?kBS2#Ruau*hsEpOGHL7Pb7DK";

// sizeof counts the closing zero, so the texts hold 32 and 64 characters; any other length stops
// the build.
static_assert(sizeof(kTrafficLogIvText) == 33 && sizeof(kTrafficLogKeyText) == 65);

// The PIN the machines' Bluetooth modules are set up with.
constexpr char kPairingPin[] = "1234";
// In bytes; the variable spells each byte with two hex digits, so it may hold up to 32.
constexpr size_t kLongestPairingPin = 16;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An unset variable and a malformed one both give nullopt, so callers cannot tell them apart. The
// null test comes first because a std::string must not be made from a null pointer.
std::optional<std::vector<uint8_t>> Override(const char* variable, size_t length) {
  const char* text = std::getenv(variable);
  if (text == nullptr) return std::nullopt;
  return ParseHexBytes(text, length);
}

}  // namespace

// The text must have exactly two digits per byte, in either case, without prefix or blanks. "0aFF"
// with length 2 gives 10 and 255; one wrong character rejects the whole text.
std::optional<std::vector<uint8_t>> ParseHexBytes(const std::string& text, size_t length) {
  if (text.size() != length * 2) return std::nullopt;
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return bytes;
}

std::vector<uint8_t> RequestKeyTable() { return {std::begin(kRequestKeyTable), std::end(kRequestKeyTable)}; }

// Needs exactly 64 hex digits. The choice between this and the table is left to the caller, unlike
// SessionKeyPiece, which falls back by itself.
std::optional<std::vector<uint8_t>> RequestKeyOverride() { return Override(kRequestKeyVariable, 32); }

std::vector<uint8_t> SessionKeyPiece() {
  if (auto bytes = Override(kSessionKeyPieceVariable, 33)) return *bytes;
  return {std::begin(kSessionKeyPiece), std::end(kSessionKeyPiece)};
}

// The variable holds the PIN's characters as hex: "41424344" gives "ABCD". Anything malformed, too
// long or outside printable ASCII falls back to the default.
std::string PairingPin() {
  const char* text = std::getenv(kPairingPinVariable);
  const size_t digits = text == nullptr ? 0 : std::strlen(text);
  // The test for 0 is needed because ParseHexBytes accepts an empty text for length 0, which would
  // give an empty PIN.
  if (digits == 0 || digits % 2 != 0 || digits > 2 * kLongestPairingPin) return kPairingPin;
  const std::optional<std::vector<uint8_t>> bytes = ParseHexBytes(text, digits / 2);
  if (!bytes || !std::all_of(bytes->begin(), bytes->end(), [](uint8_t c) { return c >= 0x20 && c <= 0x7E; })) {
    return kPairingPin;
  }
  return std::string(bytes->begin(), bytes->end());
}

std::string TrafficLogIvText() { return kTrafficLogIvText; }
std::string TrafficLogKeyText() { return kTrafficLogKeyText; }
// The overrides are raw bytes, 16 here and 32 for the key, while the defaults above are handed out
// as text.
std::optional<std::vector<uint8_t>> TrafficLogIvOverride() { return Override(kTrafficLogIvVariable, 16); }
std::optional<std::vector<uint8_t>> TrafficLogKeyOverride() { return Override(kTrafficLogKeyVariable, 32); }

}  // namespace bridge_secrets
