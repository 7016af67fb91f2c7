// StringUtil behaviour that differs between the builds of the util library: the image
// renderer's older build prints large values signed, reads numbers without failing
// and carries its own conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "BuiltFamily.h"
#include "util/StringUtil.h"
#include "util/UtilBuild.h"

#if defined(BRIVEX_UTIL_RENDERER)
#include <json/value.h>
#endif

namespace {

using util_test::kRenderer;

TEST(StringUtilVariants, Int64ToStringOfValuesFromTwoToTheSixtyThree) {
  EXPECT_EQ(StringUtil::Int64ToString(9223372036854775807ull, false), "9223372036854775807");
  EXPECT_EQ(StringUtil::Int64ToString(9223372036854775808ull, false),
            kRenderer ? "-9223372036854775808" : "9223372036854775808");
  EXPECT_EQ(StringUtil::Int64ToString(18446744073709551615ull, false), kRenderer ? "-1" : "18446744073709551615");
  EXPECT_EQ(StringUtil::Int64ToString(18446744073709551615ull, true), "0xFFFFFFFFFFFFFFFF");
}

TEST(StringUtilVariants, StringToDoubleTable) {
  struct Case {
    std::string text;
    bool ok;       // what every build but the renderer's answers
    double value;  // the value read; the renderer reads 0 where the others fail
  };
  const double huge = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      // clang-format off
      {"1.5", true, 1.5},
      {"  -2.25e2xyz", true, -225},  // leading blanks allowed, the rest ignored
      {"1-2", true, 1},
      {"1e-3", true, 0.001},
      {".5", true, 0.5},
      {"abc", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1e999", false, huge},  // out of range
      // clang-format on
  };
  for (const Case& c : cases) {
    double out = -7;
    const bool ok = StringUtil::StringToDouble(c.text, out);
    if (kRenderer) {
      EXPECT_TRUE(ok) << c.text;
      EXPECT_EQ(out, c.ok ? c.value : (c.text == "1e999" ? huge : 0.0)) << c.text;
    } else {
      EXPECT_EQ(ok, c.ok) << c.text;
      EXPECT_EQ(out, c.ok ? c.value : -7) << c.text;
    }
  }
}

#if defined(BRIVEX_UTIL_RENDERER)

TEST(StringUtilVariants, RendererByteWiseConversions) {
  const std::wstring wide = StringUtil::NarrowToWide("A\xC3");
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], L'A');
  EXPECT_EQ(static_cast<int>(wide[1]), -61);
  EXPECT_EQ(StringUtil::WideToNarrow(std::wstring(1, wchar_t(0x141))), "\x41");
  EXPECT_EQ(StringUtil::WideToNarrow(StringUtil::NarrowToWide("\x80\xFF")), "\x80\xFF");
}

TEST(StringUtilVariants, RendererUtf8ConversionsShareTheStrictCodec) {
  EXPECT_EQ(StringUtil::FromUtf8("\xC3\xA9"), std::wstring(1, wchar_t(0xE9)));
  EXPECT_EQ(StringUtil::ToUtf8(std::wstring(1, wchar_t(0x1F600))), "\xF0\x9F\x98\x80");
  EXPECT_EQ(StringUtil::ToUtf8(L""), "");
  EXPECT_THROW(StringUtil::FromUtf8("\xFF"), std::range_error);
  // A byte-wise widened high byte is no code point at all.
  EXPECT_THROW(StringUtil::ToUtf8(StringUtil::NarrowToWide("\xC3")), std::range_error);
}

TEST(StringUtilVariants, RendererJsonText) {
  Json::Value value(Json::objectValue);
  value["width"] = 3;
  std::string text;
  StringUtil::FromJson(value, text);
  EXPECT_EQ(text, "{\n\t\"width\" : 3\n}");
}

TEST(StringUtilVariants, RendererCharacterOrderings) {
  const CaseInsensitiveString less;
  EXPECT_TRUE(less("apple", "Banana"));
  EXPECT_FALSE(less("BANANA", "banana"));
  EXPECT_FALSE(less("banana", "BANANA"));
  EXPECT_TRUE(less("ab", "ABC")) << "a prefix sorts first";
  EXPECT_TRUE(CaseInsensitiveChar()('a', 'B'));
  EXPECT_FALSE(CaseInsensitiveChar()('b', 'A'));
  EXPECT_TRUE(WhitespaceChar()('\t'));
  EXPECT_FALSE(WhitespaceChar()('x'));
  EXPECT_TRUE(NotWhitespaceChar()('x'));
  EXPECT_TRUE(SpaceChar()(' '));
  EXPECT_FALSE(SpaceChar()('\t'));
  EXPECT_TRUE(CRLFChar()('\n'));
  EXPECT_TRUE(CRLFChar()('\r'));
  EXPECT_FALSE(CRLFChar()(' '));
}

#endif

}  // namespace
