// Number texts: exact writer outputs and the strtod-syntax reader, in any process locale.
#include <gtest/gtest.h>

#include <locale.h>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"

namespace bvx {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;

// Checks the number writers and the reader in two ways: against tables of exact results, and
// against slower references over many generated inputs. For the writers the reference is
// plainNumberTextByTheRules, for the reader strtod_l in the "C" locale. Both comparisons draw on
// differentialValues, and the reader's adds random fragments and decimals of its own. The
// generators have fixed seeds, so a failing input comes up again on the next run. A table row
// holds a value and the exact text it must produce.
struct WriterCase {
  double value;
  const char* text;
};

// Pins both forms and the places where they change over: 0.0001 is still decimal while 9.999e-5 is
// not, and 1e16 is decimal while 1e17, being above 2^54, is not.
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

// The cut to "0.0" includes 2^-26 itself on both sides of zero and drops the sign; 2e-8 lies just
// above it and is written normally.
TEST(NumberTextTest, SvgNumberWriterZeroTolerance) {
  const WriterCase cases[] = {
      // clang-format off
      {1e-9, "0.0"},  {-1e-9, "0.0"},  {-0.0, "0.0"}, {0x1p-26, "0.0"},
      {-0x1p-26, "0.0"}, {2e-8, "2e-08"}, {1.5, "1.5"}, {nan, "nan"},
      {-inf, "-inf"}, {std::nextafter(0x1p-26, 1.0), "1.490116119384766e-08"},
      // clang-format on
  };
  for (const WriterCase& c : cases) EXPECT_EQ(svgString(c.value), c.text) << c.value;
}

// The writer's rules spelled out plainly, one string step at a time: the shortest digits
// of scientific to_chars, laid out in decimal form from 1e-4 to 2^54 and in exponent form
// elsewhere.
std::string plainNumberTextByTheRules(double value) {
  // NaN, infinity and zero leave early because the digit and exponent steps below need a finite,
  // nonzero magnitude.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  const double magnitude = std::fabs(value);
  // No precision is passed, so to_chars yields the shortest digits that read back to the same
  // double, as in "1.25e+01" for 12.5.
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
  // to_chars writes no terminating null, so the text is bounded by end. The cast gives both
  // iterators the same type, which the range constructor requires.
  const std::string scientific(static_cast<const char*>(buffer), end);
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  // Drops the point, "1.25" becoming "125". A single digit such as "1" has no point to drop.
  if (digits.size() > 1) digits.erase(1, 1);
  // The added 1 makes exponent the number of digits before the decimal point: "1.25e+01" gives 2,
  // and 1.2e-04 gives -3.
  const int exponent = std::stoi(scientific.substr(e + 1)) + 1;
  std::string text;
  // An exponent of -3 means a magnitude from 1e-4 up, so anything lower is below 1e-4. The upper
  // bound is tested on the value, since 2^54 is not a power of ten.
  if (exponent < -3 || magnitude > 0x1p54) {
    text = scientific;
  } else if (exponent <= 0) {
    // For 0.00012 the digits are "12" and exponent is -3, giving "0." + "000" + "12".
    text = "0." + std::string(-exponent, '0') + digits;
  } else if (exponent < static_cast<int>(digits.size())) {
    // For 12.5 the digits "125" are split after 2, giving "12.5".
    text = digits.substr(0, exponent) + "." + digits.substr(exponent);
  } else {
    // For 100 the digits are "1" and exponent is 3, so two zeros and ".0" follow. This branch has
    // exponent at least digits.size(), so the unsigned subtraction cannot wrap.
    text = digits + std::string(exponent - digits.size(), '0') + ".0";
  }
  return value < 0 ? "-" + text : text;
}

// Doubles of every kind: random bit patterns, integers of every size, short decimals, and
// the neighbours of the bounds where the layout changes.
std::vector<double> differentialValues() {
  std::mt19937_64 random(20261217);
  std::vector<double> values;
  for (int i = 0; i < 4000; ++i) {
    // Any 64 bits form some double, so this also yields NaNs with varied payloads, and values
    // across the whole exponent range.
    const double bits = std::bit_cast<double>(random());
    values.push_back(bits);
    // A shift by 0 to 63 bits spreads the integers over all lengths; unshifted ones would nearly
    // all be close to 2^64.
    values.push_back(static_cast<double>(random() >> (random() % 64)));
    // The minus is applied to the double, so a remainder of 0 gives -0.0 rather than 0.
    values.push_back(-static_cast<double>(random() % 100000) / 1000);
    // The cast to a signed type comes before the subtraction, which would otherwise wrap for
    // remainders below 1000000. The results are eighths from -125000 to 125000.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                     8);
    // Decimals of a few fraction digits, up to the largest whose scaled value stays exact.
    constexpr double powersOfTen[] = {10, 100, 1000, 10000, 100000, 1000000};
    values.push_back(static_cast<double>(random() % 100000000) / powersOfTen[random() % 6]);
    // Shifting out at least 11 of 64 bits leaves at most 53, which a double holds exactly, so only
    // the division rounds.
    values.push_back(static_cast<double>(random() >> (11 + random() % 40)) /
                     powersOfTen[random() % 6]);
    // Powers from 2^0 down to 2^-29 times 1 to 9 reach both sides of the 2^-26 bound used by
    // svgString.
    values.push_back(std::ldexp(1.0, -static_cast<int>(random() % 30)) *
                     static_cast<double>(1 + random() % 9));
    // The integers between 2^53 and 2^54, every one of them even.
    values.push_back(0x1p53 + 2 * static_cast<double>(random() >> 12));
  }
  for (const double bound : {0x1p53, 0x1p54, 1e-4, 1e16, 1e17}) {
    double below = bound;
    double above = bound;
    // Eight steps give the bound and its seven neighbours towards zero, then the negated bound and
    // its seven neighbours away from zero.
    for (int step = 0; step < 8; ++step) {
      values.push_back(below);
      values.push_back(-above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, std::numeric_limits<double>::infinity());
    }
  }
  return values;
}

TEST(NumberTextTest, WriterFollowsTheLayoutRulesForEveryKindOfDouble) {
  for (const double value : differentialValues()) {
    const std::string expected = plainNumberTextByTheRules(value);
    // The bit pattern is printed on failure because it names the exact double, NaN payload
    // included.
    ASSERT_EQ(plainNumberText(value), expected) << std::bit_cast<std::uint64_t>(value);
    ASSERT_EQ(svgString(value), std::fabs(value) <= 0x1p-26 ? "0.0" : expected);
    // The "x" already in the string shows that the append functions keep what is there, and the
    // second call also follows the first's output.
    std::string appended = "x";
    appendPlainNumberText(appended, value);
    appendSVGString(appended, value);
    ASSERT_EQ(appended, "x" + plainNumberText(value) + svgString(value));
  }
}

// The reader's fast path against strtod itself over texts made of the characters it
// handles: numbers in every shape, and fragments that are not numbers.
TEST(NumberTextTest, ReaderAgreesWithStrtodOnDecimalTexts) {
  // strtod follows the process locale, so the reference reads through its own "C" locale object,
  // where the decimal point is always a dot.
  const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  ASSERT_NE(cLocale, static_cast<locale_t>(nullptr));
  const auto strtodReading = [&](const std::string& text) -> std::optional<double> {
    // strtod skips leading blanks, which the reader refuses. An empty text would also pass the end
    // check below with value 0, as nothing is read and the end is already reached.
    if (text.empty() || text.front() == ' ') return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    // Stopping early means trailing characters or no number at all: "1e-" is read as 1 and leaves
    // "e-".
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
  };
  std::mt19937_64 random(314159);
  // The extremes sit beside rounding bounds: 2.4e-324 is under half the smallest subnormal and
  // becomes 0, while 2.5e-324 rounds up to it; likewise 1.7976931348623158e308 rounds to the
  // largest double and the text ending in 9 to infinity.
  std::vector<std::string> texts = {"1e-400",
                                    "-1e-400",
                                    "1e400",
                                    "-1e400",
                                    "4.9e-324",
                                    "2.4e-324",
                                    "2.5e-324",
                                    "1.7976931348623158e308",
                                    "1.7976931348623159e308",
                                    "000.000e-0",
                                    "-.5e+3",
                                    "5.e2",
                                    "1e-",
                                    "e5",
                                    "-",
                                    "--1",
                                    "1-",
                                    "1e+-2"};
  const std::string alphabet = "0123456789.eE+-";
  // Lengths of 1 to 8 over 15 characters give a mix of valid numbers and near misses such as a
  // lone sign or a second point.
  for (int i = 0; i < 20000; ++i) {
    std::string fragment;
    for (std::size_t length = 1 + random() % 8; length > 0; --length)
      fragment += alphabet[random() % alphabet.size()];
    texts.push_back(fragment);
  }
  // Plain decimals of up to 16 digits, around the 15 whose value is one exact division.
  for (int i = 0; i < 20000; ++i) {
    std::string decimal = random() % 2 == 0 ? "-" : "";
    const std::size_t digits = 1 + random() % 16;
    // point ranges from 0 to digits + 1. With three digits, 0 gives ".123", 1 gives "1.23", 3
    // gives "123." and 4 leaves the point out.
    const std::size_t point = random() % (digits + 2);
    for (std::size_t digit = 0; digit < digits; ++digit) {
      if (digit == point) decimal += '.';
      decimal += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) decimal += '.';
    texts.push_back(decimal);
  }
  for (const double value : differentialValues()) {
    char buffer[64];
    // The returned ptr marks the end of the text, since to_chars adds no null.
    texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    texts.emplace_back(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
    // 17 significant digits and more than a double holds: rounding of long texts.
    texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, value,
                                             std::chars_format::scientific, 25)
                                   .ptr);
  }
  for (const std::string& text : texts) {
    const std::optional<double> expected = strtodReading(text);
    const std::optional<double> read = numberFromSVGString(text);
    // Acceptance must match even for NaN; only the value comparison below leaves NaN out, as its
    // payload bits are not compared.
    ASSERT_EQ(read.has_value(), expected.has_value()) << "'" << text << "'";
    if (read && !std::isnan(*read)) {
      // Comparing bits catches a result one unit off in the last place, and tells -0.0 from 0.0,
      // which == would not.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected))
          << text;
    }
  }
  freelocale(cLocale);
}

TEST(NumberTextTest, WrittenNumbersReadBackExactly) {
  // Covers both signs, values with long fractions, the smallest subnormal and a magnitude near the
  // top of the range. An empty optional compares unequal to a double, so a refused text fails too.
  const double values[] = {0.1,   -0.30000000000000004, 1e-300, 5e-324,  0x1p54 + 2,
                           1e308, 123456789012345.6,    -7.25,  1.0 / 7, 6.02214076e23};
  for (double value : values) {
    EXPECT_EQ(numberFromSVGString(plainNumberText(value)), value) << plainNumberText(value);
  }
}

TEST(NumberTextTest, ReaderRefusesWhatIsNotOneWholeNumber) {
  // strtod would take a number out of many of these: it skips the blank in " 1", reads 0 from "0x"
  // and stops before the comma in "1,5". The reader must refuse the whole text instead.
  const std::string refused[] = {"",
                                 " 1",
                                 "1 ",
                                 "1,5",
                                 "1.2.3",
                                 "--1",
                                 "\t1",
                                 "\n1",
                                 "1\n",
                                 "0x",
                                 "1e",
                                 "abc",
                                 "+",
                                 ".",
                                 "1e+",
                                 "nan(",
                                 std::string("\0"
                                             "1",
                                             2),
                                 std::string("1\0"
                                             "2",
                                             3)};
  for (const std::string& text : refused) {
    EXPECT_EQ(numberFromSVGString(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(NumberTextTest, ReaderAcceptsStrtodSyntax) {
  // Out-of-range texts are accepted, "1e400" as infinity and "1e-400" as 0. Hexadecimal works as
  // in C, "-0x1.8p1" being -(1.5 · 2) = -3, but a leading zero does not mean octal.
  const std::pair<const char*, double> accepted[] = {
      // clang-format off
      {"+1", 1},       {".5", 0.5},        {"5.", 5},          {"1E3", 1000},
      {"Infinity", inf}, {"-0x1.8p1", -3},  {"inf", inf},       {"-INF", -inf},
      {"0x10", 16},    {"1e1", 10},        {"-0", -0.0},       {"1e400", inf},
      {"1e-400", 0},   {"0X1P-2", 0.25},   {"007", 7},
      // clang-format on
  };
  for (const auto& [text, value] : accepted) {
    const std::optional<double> read = numberFromSVGString(text);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, value) << text;
  }
  for (const char* text : {"nan", "NaN", "nan(123)", "NAN(abc_1)", "-nan"}) {
    const std::optional<double> read = numberFromSVGString(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_TRUE(std::isnan(*read)) << text;
  }
  EXPECT_TRUE(std::signbit(*numberFromSVGString("-0")));
}

TEST(NumberTextTest, SubstringsAreReadAsTheirOwnText) {
  const std::string whole = "12,34";
  // A string_view has no null at its end: here the characters after "12" are ",34", so the reader
  // must go by the view's length.
  EXPECT_EQ(numberFromSVGString(std::string_view(whole).substr(0, 2)), 12);
  EXPECT_EQ(numberFromSVGString(std::string_view(whole).substr(3)), 34);
}

TEST(NumberTextTest, ProcessLocaleDoesNotChangeTexts) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale returns null and leaves the locale as it was, so the skip has nothing to
  // restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  const std::optional<double> dotted = numberFromSVGString("1.5");
  // In a locale with a decimal comma, a locale-dependent strtod would read this as 1.5; the reader
  // must still refuse it.
  const std::optional<double> commaed = numberFromSVGString("1,5");
  const std::string written = plainNumberText(1.5);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(dotted, 1.5);
  EXPECT_EQ(commaed, std::nullopt);
  EXPECT_EQ(written, "1.5");
}

}  // namespace
}  // namespace bvx
