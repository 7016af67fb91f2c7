// Number texts: exact writer outputs and the strtod-syntax reader, in any process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "BvxPrimitive/NumberText.h"

namespace bvx {
namespace {

// Checks the conversion of doubles to text and back. Tables pair each value with its exact
// expected text, so a change of a single character in plainNumberText or svgString fails a case.
// The reader, numberFromSVGString, is checked alone against accepted and refused texts, and
// together with plainNumberText in a round trip. The tests share no state but the process locale,
// which the last one changes and puts back.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct WriterCase {
  double value;
  const char* text;
};

// Whole values keep a ".0", and the sign of negative zero survives. The decimal form is still used
// at 2^54 = 18014398509481984; the next double, 4 higher, already takes the exponent form.
TEST(NumberTextTest, PlainNumberTextLayout) {
  const WriterCase cases[] = {
      {1.5, "1.5"},
      {0.00001, "1e-05"},
      {0.000015, "1.5e-05"},
      {1e20, "1e+20"},
      {0x1p60, "1.152921504606847e+18"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {0.0001, "0.0001"},
      {0.25, "0.25"},
      {12.5, "12.5"},
      {1, "1.0"},
      {-2, "-2.0"},
      {100, "100.0"},
      {0x1p53, "9007199254740992.0"},
      {1.0 / 3, "0.3333333333333333"},
      {nan, "nan"},
      {inf, "inf"},
      {-inf, "-inf"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e-9, "1e-09"},
      // Around the switch points between the two forms.
      {0.00012, "0.00012"},
      {9.999e-5, "9.999e-05"},
      {-0.000015, "-1.5e-05"},
      {0x1p54, "18014398509481984.0"},
      {std::nextafter(0x1p54, inf), "1.8014398509481988e+16"},
      {1e16, "10000000000000000.0"},
      {1e17, "1e+17"},
      {123456.789, "123456.789"},
      // At most 17 significant digits, shortest that round-trips.
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {-std::numeric_limits<double>::denorm_min(), "-5e-324"},
      {1e100, "1e+100"},
      {1.5e-100, "1.5e-100"},
  };
  for (const WriterCase& c : cases) EXPECT_EQ(plainNumberText(c.value), c.text);
}

// Magnitudes up to and including 2^-26, about 1.49e-8, become "0.0" without a sign; the very next
// double is written in full. NaN and the infinities are not caught by that rule.
TEST(NumberTextTest, SvgNumberWriterZeroTolerance) {
  const WriterCase cases[] = {
      {1e-9, "0.0"},  {-1e-9, "0.0"},  {-0.0, "0.0"}, {0x1p-26, "0.0"},
      {-0x1p-26, "0.0"}, {2e-8, "2e-08"}, {1.5, "1.5"}, {nan, "nan"},
      {-inf, "-inf"}, {std::nextafter(0x1p-26, 1.0), "1.490116119384766e-08"},
  };
  for (const WriterCase& c : cases) EXPECT_EQ(svgString(c.value), c.text) << c.value;
}

TEST(NumberTextTest, WrittenNumbersReadBackExactly) {
  const double values[] = {0.1,    -0.30000000000000004, 1e-300, 5e-324,   0x1p54 + 2,
                           1e308,  123456789012345.6,    -7.25,  1.0 / 7, 6.02214076e23};
  for (double value : values) {
    EXPECT_EQ(numberFromSVGString(plainNumberText(value)), value) << plainNumberText(value);
  }
}

TEST(NumberTextTest, ReaderRefusesWhatIsNotOneWholeNumber) {
  // Texts with an embedded null need an explicit length, since a plain literal would end at the
  // null. Each is split in two because "\01" would be read as one octal escape.
  const std::string refused[] = {"",    " 1",  "1 ",  "1,5", "1.2.3", "--1", "\t1", "\n1",
                                 "1\n", "0x",  "1e",  "abc", "+",     ".",   "1e+", "nan(",
                                 std::string("\0" "1", 2), std::string("1\0" "2", 3)};
  for (const std::string& text : refused) {
    EXPECT_EQ(numberFromSVGString(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(NumberTextTest, ReaderAcceptsStrtodSyntax) {
  const std::pair<const char*, double> accepted[] = {
      {"+1", 1},       {".5", 0.5},        {"5.", 5},          {"1E3", 1000},
      {"Infinity", inf}, {"-0x1.8p1", -3},  {"inf", inf},       {"-INF", -inf},
      {"0x10", 16},    {"1e1", 10},        {"-0", -0.0},       {"1e400", inf},
      {"1e-400", 0},   {"0X1P-2", 0.25},   {"007", 7},
  };
  for (const auto& [text, value] : accepted) {
    const std::optional<double> read = numberFromSVGString(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, value) << text;
  }
  // NaN equals nothing, itself included, so these texts cannot sit in the table above and are
  // checked with isnan.
  for (const char* text : {"nan", "NaN", "nan(123)", "NAN(abc_1)", "-nan"}) {
    const std::optional<double> read = numberFromSVGString(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_TRUE(std::isnan(*read)) << text;
  }
  // -0.0 == 0.0 holds, so the table row for "-0" cannot see a lost sign; signbit can.
  EXPECT_TRUE(std::signbit(*numberFromSVGString("-0")));
}

TEST(NumberTextTest, SubstringsAreReadAsTheirOwnText) {
  const std::string whole = "12,34";
  EXPECT_EQ(numberFromSVGString(std::string_view(whole).substr(0, 2)), 12);
  EXPECT_EQ(numberFromSVGString(std::string_view(whole).substr(3)), 34);
}

TEST(NumberTextTest, ProcessLocaleDoesNotChangeTexts) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  // Results are collected first and compared only after the locale is restored, so reporting and
  // later tests run under the old one.
  const std::optional<double> dotted = numberFromSVGString("1.5");
  const std::optional<double> commaed = numberFromSVGString("1,5");
  const std::string written = plainNumberText(1.5);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(dotted, 1.5);
  EXPECT_EQ(commaed, std::nullopt);
  EXPECT_EQ(written, "1.5");
}

}  // namespace
}  // namespace bvx
