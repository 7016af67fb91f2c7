// The strict UTF-8 codec behind StringUtil::EncodeToSingleByte and EncodeToMultiByte.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "util/StringUtil.h"

namespace {

// Converts between UTF-8 bytes and wide text, checking accepted sequences in both directions and
// refused ones in each. WideOf builds wide text from numbers, one unit per code point, so that
// surrogates and values beyond Unicode can be written too. The two Expect helpers fail if the
// conversion returns or if its std::range_error carries another message; other exception types
// pass through them and fail the test.
std::wstring WideOf(std::initializer_list<unsigned> points) {
  std::wstring text;
  for (unsigned point : points) text.push_back(static_cast<wchar_t>(point));
  return text;
}

void ExpectDecodeError(const std::string& bytes, const char* why) {
  try {
    StringUtil::EncodeToMultiByte(bytes);
    ADD_FAILURE() << why << ": accepted";
  } catch (const std::range_error& error) {
    EXPECT_STREQ(error.what(), "wstring_convert: from_bytes error") << why;
  }
}

void ExpectEncodeError(const std::wstring& text, const char* why) {
  try {
    StringUtil::EncodeToSingleByte(text);
    ADD_FAILURE() << why << ": accepted";
  } catch (const std::range_error& error) {
    EXPECT_STREQ(error.what(), "wstring_convert: to_bytes error") << why;
  }
}

TEST(Utf8Codec, ValidSequencesOfEveryLengthBothWays) {
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  // The rows sit on the edges of each length: 0x7F ends one byte, 0x80 to 0x7FF take two, 0x800 to
  // 0xFFFF three, and 0x10000 to 0x10FFFF four. For C3 A9, the low bits 3 and 0x29 join as 3 * 64
  // + 0x29 = 0xE9. The NUL row passes a length because a bare literal would end at the zero.
  const Case cases[] = {
      {"", L""},
      {std::string("\0", 1), WideOf({0})},
      {"A\x7F", WideOf({0x41, 0x7F})},
      {"\xC2\x80", WideOf({0x80})},
      {"\xC3\xA9", WideOf({0xE9})},
      {"\xDF\xBF", WideOf({0x7FF})},
      {"\xE0\xA0\x80", WideOf({0x800})},
      {"\xED\x9F\xBF", WideOf({0xD7FF})},  // just below the surrogates
      {"\xEE\x80\x80", WideOf({0xE000})},  // just above them
      {"\xEF\xBF\xBF", WideOf({0xFFFF})},
      {"\xF0\x90\x80\x80", WideOf({0x10000})},
      {"\xF0\x9F\x98\x80", WideOf({0x1F600})},
      {"\xF4\x8F\xBF\xBF", WideOf({0x10FFFF})},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", WideOf({'a', 0xE9, 0x20AC, 0x1F600, 'z'})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringUtil::EncodeToMultiByte(c.bytes), c.text) << testing::PrintToString(c.bytes);
    EXPECT_EQ(StringUtil::EncodeToSingleByte(c.text), c.bytes) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8Codec, RefusesIllFormedBytes) {
  ExpectDecodeError("\xFF", "byte 0xFF");
  ExpectDecodeError("\xF8\x88\x80\x80\x80", "five-byte lead");
  ExpectDecodeError("\x80", "stray continuation byte");
  ExpectDecodeError("a\xBF", "continuation byte after ASCII");
  // The literal is split because a hex escape takes in all hex digits that follow, and the A would
  // become part of it.
  ExpectDecodeError(
      "\xC3"
      "A",
      "lead followed by a non-continuation");
  // Overlong forms spell a value in more bytes than it needs: E0 9F BF would give 0x7FF, which
  // fits in two.
  ExpectDecodeError("\xC0\x80", "overlong NUL");
  ExpectDecodeError("\xC1\xBF", "overlong two-byte");
  ExpectDecodeError("\xE0\x9F\xBF", "overlong three-byte");
  ExpectDecodeError("\xF0\x8F\xBF\xBF", "overlong four-byte");
  ExpectDecodeError("\xED\xA0\x80", "encoded high surrogate");
  ExpectDecodeError("\xED\xBF\xBF", "encoded low surrogate");
  // Decodes to 0x110000, one past the last code point.
  ExpectDecodeError("\xF4\x90\x80\x80", "above U+10FFFF");
  ExpectDecodeError("\xF7\xBF\xBF\xBF", "far above U+10FFFF");
  ExpectDecodeError("\xC3", "two-byte sequence cut off");
  ExpectDecodeError("ok\xE2\x82", "three-byte sequence cut off");
  ExpectDecodeError("\xF0\x9F\x98", "four-byte sequence cut off");
}

TEST(Utf8Codec, RefusesValuesThatAreNoCodePoints) {
  ExpectEncodeError(WideOf({0xD800}), "high surrogate");
  ExpectEncodeError(WideOf({'a', 0xDFFF}), "low surrogate");
  ExpectEncodeError(WideOf({0x110000}), "above U+10FFFF");
  // Where wchar_t is signed, -1 is below the upper limit, so a signed comparison with that limit
  // alone would let it through.
  ExpectEncodeError(std::wstring(1, static_cast<wchar_t>(-1)), "negative unit");
}

}  // namespace
