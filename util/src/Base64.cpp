// The Base64 codec: strict on the way out, lenient on the way in.
#include "util/Base64.h"

#include <algorithm>

namespace Encoding {

namespace {

// Lies outside the 0 to 63 range of real values, so it cannot be mistaken for one.
constexpr uint8_t kNotInAlphabet = 255;

// Inverts the alphabet: the slot of each of its 64 characters holds that character's index, and
// all other slots keep the marker.
constexpr std::array<uint8_t, 256> BuildDecodeTable() {
  std::array<uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (uint8_t value = 0; value < 64; ++value) table[static_cast<uint8_t>(Base64::m_Bases64Chars[value])] = value;
  return table;
}

bool IsBase64WhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

const std::array<uint8_t, 256> Base64::m_Bases64DecodeChars = BuildDecodeTable();

bool Base64::ToBase64(const uint8_t* bytes, size_t length, std::string& text) {
  text.clear();
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 3 <= length because length - 3 would wrap around for inputs shorter than three
  // bytes.
  for (; i + 3 <= length; i += 3) {
    const uint8_t a = bytes[i], b = bytes[i + 1], c = bytes[i + 2];
    text += m_Bases64Chars[a >> 2];
    text += m_Bases64Chars[((a & 3) << 4) | (b >> 4)];
    text += m_Bases64Chars[((b & 15) << 2) | (c >> 6)];
    text += m_Bases64Chars[c & 63];
  }
  if (length - i == 1) {
    const uint8_t a = bytes[i];
    text += m_Bases64Chars[a >> 2];
    text += m_Bases64Chars[(a & 3) << 4];
    text += "==";
  } else if (length - i == 2) {
    const uint8_t a = bytes[i], b = bytes[i + 1];
    text += m_Bases64Chars[a >> 2];
    text += m_Bases64Chars[((a & 3) << 4) | (b >> 4)];
    text += m_Bases64Chars[(b & 15) << 2];
    text += '=';
  }
  return true;
}

// Takes the text by value because white space is erased from it in place. The result is true for
// any input: characters outside the alphabet go through the shifts as 255, and one to three
// characters left after the last full group are ignored.
bool Base64::FromBase64(std::string text, std::vector<uint8_t>& bytes) {
  text.erase(std::remove_if(text.begin(), text.end(), IsBase64WhiteSpace), text.end());

  const size_t length = text.size();
  // Computed after the white space is gone, since it counts whole groups. "TQ==" gives 3, less one
  // per "=", so 1.
  size_t size = length / 4 * 3;
  if (length > 2) {
    // Clamped: a three-character text ending in "=" would otherwise wrap around.
    if (text[length - 1] == '=' && size > 0) --size;
    if (text[length - 2] == '=' && size > 0) --size;
  }

  bytes.clear();
  bytes.reserve(size);
  for (size_t i = 0; i + 4 <= length; i += 4) {
    const unsigned p = m_Bases64DecodeChars[static_cast<uint8_t>(text[i])];
    const unsigned q = m_Bases64DecodeChars[static_cast<uint8_t>(text[i + 1])];
    const unsigned r = m_Bases64DecodeChars[static_cast<uint8_t>(text[i + 2])];
    const unsigned s = m_Bases64DecodeChars[static_cast<uint8_t>(text[i + 3])];
    const uint8_t group[3] = {static_cast<uint8_t>((p << 2) | ((q >> 4) & 3)),
                              static_cast<uint8_t>((q << 4) | ((r >> 2) & 15)), static_cast<uint8_t>((r << 6) + s)};
    // Padding decodes to filler bytes at the end of the group; the size limit drops them, so
    // "TQ==" yields just the byte 77.
    for (uint8_t byte : group) {
      if (bytes.size() < size) bytes.push_back(byte);
    }
  }
  return true;
}

}  // namespace Encoding
