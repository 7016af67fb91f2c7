// Unit conversions and text helpers of the device layer, as case tables.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <regex>

#include "device/DeviceTextHelpers.h"
#include "device/UnitConversions.h"

namespace {

// MillimetersToSteps divides by 25.4, multiplies by the ratio and adds 0.5; it returns that float
// and stores its integer part in steps. For -25.4 at ratio 100 this is -100 + 0.5 = -99.5, hence
// -99.
TEST(UnitConversions, StepsAndLengths) {
  int steps = 0;
  EXPECT_FLOAT_EQ(MillimetersToSteps(25.4f, 1000.0f, steps), 1000.5f);
  EXPECT_EQ(steps, 1000);
  EXPECT_FLOAT_EQ(MillimetersToSteps(-25.4f, 100.0f, steps), -99.5f);
  EXPECT_EQ(steps, -99) << "cut toward zero";

  struct Case {
    int kind;
    float first;
    float second;
    double millimeters;
    int machineType;
    int steps;
  };
  // The two ratios differ in each row, so picking the wrong one shows in the count. In the last
  // row 0.5 mm is 0.5 / 25.4 * 1000 = 19.69, which rounds to 20.
  const std::vector<Case> cases{
      // clang-format off
      {1, 1.0f, 1000.0f, 25.4, 11, 1000},  // blade kinds on the second ratio
      {0, 1.0f, 1000.0f, 25.4, 14, 1000},
      {2, 500.0f, 1000.0f, 25.4, 11, 500},  // accessory kinds on the first
      {5, 500.0f, 1000.0f, 25.4, 11, 500},
      {1, 1.0f, 1000.0f, 25.4, 10, 25},  // types up to 10 count in steps already
      {1, 1.0f, 1000.0f, 0.5, 11, 20},
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LengthToSteps(c.kind, c.first, c.second, c.millimeters, c.machineType), c.steps)
        << c.kind << " " << c.machineType;
  }
  // The way back takes no machine type and adds no half: 1000 steps at 500 per 25.4 mm are 50.8
  // mm.
  EXPECT_DOUBLE_EQ(StepsToLength(1, 1.0f, 1000.0f, 1000.0), 25.4);
  EXPECT_DOUBLE_EQ(StepsToLength(2, 500.0f, 1000.0f, 1000.0), 50.8);
}

TEST(DeviceTextHelpers, SvgNumbersAndCommands) {
  struct NumberCase {
    std::string text;
    size_t start;
    double value;
    size_t end;
  };
  // The end position tells the outcomes apart when the value is 0. Text that is no number leaves
  // the position where it was, while infinities, NaN and an overflowing 1e999 are consumed but
  // read as 0. A start beyond the text stays as it is.
  const std::vector<NumberCase> numbers{
      // clang-format off
      {"12.5,3", 0, 12.5, 4}, {",12", 0, 0.0, 0},  {"-1e-3 4", 0, -0.001, 5}, {"M10 20", 1, 10.0, 3},
      {"inf", 0, 0.0, 3},     {"nan 1", 0, 0.0, 3}, {"-inf", 0, 0.0, 4},       {"1e999", 0, 0.0, 5},
      {"7", 5, 0.0, 5},
      // clang-format on
  };
  for (const NumberCase& c : numbers) {
    size_t position = c.start;
    EXPECT_EQ(ParseSVGNumber(c.text, position), c.value) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
  }

  // The process locale never changes how numbers read.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = previous != nullptr ? previous : "C";
  // A null result means the locale is not installed, and the check is skipped. With a decimal
  // comma, a locale-dependent parser would stop at the point and read 12.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    size_t position = 0;
    EXPECT_EQ(ParseSVGNumber("12.5", position), 12.5);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());

  struct CommandCase {
    std::string text;
    char command;
    size_t end;
  };
  // Blanks and commas are skipped even when no command follows, so " 10" ends at 1, on the digit.
  // An unknown letter such as x gives 0 and is not consumed.
  const std::vector<CommandCase> commands{
      {" ,  l10", 'l', 5}, {" 10", 0, 1}, {"", 0, 0}, {" , ", 0, 3}, {"Z", 'Z', 1}, {"x", 0, 0}, {"a1", 'a', 1},
  };
  for (const CommandCase& c : commands) {
    size_t position = 0;
    EXPECT_EQ(NextSVGPathCommand(c.text, position, c.text.size()), c.command) << "'" << c.text << "'";
    EXPECT_EQ(position, c.end) << "'" << c.text << "'";
  }
  size_t position = 0;
  EXPECT_EQ(NextSVGPathCommand("  M", position, 1), 0) << "the end bounds the scan";
}

TEST(DeviceTextHelpers, HexadecimalTexts) {
  EXPECT_EQ(BytesToHexString({0x00, 0x0A, 0xFF, 0x7B}), "000aff7b");
  EXPECT_EQ(BytesToHexString({}), "");
  EXPECT_EQ(HexStringToBytes("000aFF7b"), (std::vector<uint8_t>{0x00, 0x0A, 0xFF, 0x7B}));
  EXPECT_EQ(HexStringToBytes("abc"), (std::vector<uint8_t>{0xAB})) << "an odd last digit is ignored";
  EXPECT_TRUE(HexStringToBytes("a").empty());
  // Each pair is read up to its first non-hexadecimal character: "7z" gives 7 and "zz" gives 0.
  // Malformed text therefore yields bytes, not an error.
  EXPECT_EQ(HexStringToBytes("7zzz"), (std::vector<uint8_t>{0x07, 0x00}));
}

TEST(DeviceTextHelpers, CaseInsensitiveComparisons) {
  EXPECT_TRUE(StartsWithIgnoreCase("Brivex Pyrl2-AB", "brivex pyrl2"));
  EXPECT_FALSE(StartsWithIgnoreCase("Bri", "brivex"));
  EXPECT_TRUE(StartsWithIgnoreCase("anything", ""));
  EXPECT_TRUE(EqualsIgnoreCase("AOK", "aok"));
  EXPECT_FALSE(EqualsIgnoreCase("AOK", "aok "));
  EXPECT_TRUE(MatchesNamePattern("RN4678 V1.00", "RN4678"));
  // The pattern is a regular expression searched for anywhere in the name; it need not cover the
  // whole of it.
  EXPECT_TRUE(MatchesNamePattern("module RN41 v4", "RN4[0-9]"));
  EXPECT_FALSE(MatchesNamePattern("RN4678 V1.00", "RN42"));
  // A malformed pattern throws out of the helper, so a caller that takes patterns from outside has
  // to handle std::regex_error.
  EXPECT_THROW(MatchesNamePattern("RN4678", "RN("), std::regex_error);
}

}  // namespace
