// The UTF-8 codec behind StringUtil's conversions.
#include "Utf8Codec.h"

#include <stdexcept>

namespace utf8_codec {
namespace {

constexpr char32_t kLargestCodePoint = 0x10FFFF;

// U+D800 to U+DFFF are reserved for the halves of UTF-16 pairs and are not characters themselves,
// so both directions refuse them.
bool IsSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

[[noreturn]] void RefuseEncode() { throw std::range_error("wstring_convert: to_bytes error"); }
// Being noreturn lets Decode leave its length, value and smallest unset on the branch that refuses
// a lead byte.
[[noreturn]] void RefuseDecode() { throw std::range_error("wstring_convert: from_bytes error"); }

}  // namespace

// Picks the shortest form that holds each value, then spreads its bits six at a time over the
// continuation bytes. U+20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, giving E2
// 82 AC. One refused character throws, and the bytes built so far are lost.
std::string Encode(const std::wstring& text) {
  static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");
  std::string bytes;
  bytes.reserve(text.size());
  for (const wchar_t character : text) {
    // wchar_t is signed here: a negative unit becomes a value far above the range.
    const auto value = static_cast<char32_t>(character);
    if (value > kLargestCodePoint || IsSurrogate(value)) RefuseEncode();
    if (value < 0x80) {
      bytes.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (value >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (value >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
  }
  return bytes;
}

std::wstring Decode(const std::string& bytes) {
  std::wstring text;
  // An upper bound, since each character uses up at least one byte.
  text.reserve(bytes.size());
  const size_t size = bytes.size();
  for (size_t i = 0; i < size;) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length;
    char32_t value;
    // The smallest value each length may carry; anything below is an overlong form.
    char32_t smallest;
    if (lead < 0x80) {
      text.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
      RefuseDecode();  // a continuation byte without a lead, or 0xF8..0xFF
    }
    // Must come before the loop below, which reads bytes[i + k] unchecked. As i is below size, the
    // subtraction cannot wrap.
    if (size - i < length) RefuseDecode();
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) RefuseDecode();
      value = (value << 6) | (next & 0x3F);
    }
    // Only the assembled value shows these faults: C0 80 is well shaped but yields 0, below 0x80,
    // and ED A0 80 yields the surrogate 0xD800.
    if (value < smallest || value > kLargestCodePoint || IsSurrogate(value)) RefuseDecode();
    text.push_back(static_cast<wchar_t>(value));
    i += length;
  }
  return text;
}

}  // namespace utf8_codec
