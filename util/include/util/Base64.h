// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the byte
// payloads that travel inside texts: encrypted path strings, log records, keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Encoding {

// Stateless; callers may create one where they need it or call the statics directly.
class Base64 {
 public:
  Base64() {}
  ~Base64() {}

  // Replaces `text` with the Base64 form of the bytes. Always true.
  static bool ToBase64(const uint8_t* bytes, size_t length, std::string& text);

  // Replaces `bytes` with the decoded text. Lenient and never failing: white space is
  // skipped, characters outside the alphabet decode as the value 255, a trailing group
  // of fewer than four characters adds nothing. The output length depends only on the
  // length and the last two characters of the cleaned text. Always true.
  static bool FromBase64(std::string text, std::vector<uint8_t>& bytes);

  // The RFC 4648 (section 4) alphabet; "=" pads.
  static constexpr char m_Bases64Chars[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Indexed by a text byte: its value for the 64 alphabet characters, 255 otherwise.
  static const std::array<uint8_t, 256> m_Bases64DecodeChars;
};

}  // namespace Encoding
