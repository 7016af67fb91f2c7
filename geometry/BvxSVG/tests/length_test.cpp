// Lengths: the attribute grammar, written texts, and conversions to and from user units
// with their exact last bits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "BvxSVG/Length.h"

namespace bvx::svg {
namespace {

using Unit = Length::AbsoluteUnit;
using Relative = Length::RelativeUnit;
using Percent = Length::PercentRelative;

using bvx::special_numbers::nan;

// Lengths are taken from attribute text to a number with a unit, back to text, and through a
// conversion into user units or another unit. The tables compare doubles with EXPECT_EQ, so a
// change in the order of the arithmetic that moves the last bit fails here. Relative units need a
// Conversion, which holds the percent reference, the viewport's width and height, and the em and
// ex sizes in that order. Equality and hashing are checked apart from conversion, because they
// must not convert.
std::size_t hashOf(const Length& length) { return Hash()(length); }

TEST(LengthTest, ReadsNumbersWithUnitsInAnyLetterCase) {
  struct Case {
    const char* text;
    std::optional<Length> expected;
  };
  // The unit is split from the end and the rest must be a whole number in the C style, hexadecimal
  // and infinity included. So "infin" is "inf" followed by "in", infinitely many inches, and
  // "1e2em" is 100 ems because the exponent belongs to the number.
  const Case cases[] = {
      {"10px", Length::absolute(10, Unit::pixels)},
      {"10PX", Length::absolute(10, Unit::pixels)},
      {"10Px", Length::absolute(10, Unit::pixels)},
      {"2.5in", Length::absolute(2.5, Unit::inches)},
      {"12pt", Length::absolute(12, Unit::points)},
      {"1pc", Length::absolute(1, Unit::picas)},
      {"-3cm", Length::absolute(-3, Unit::centimeters)},
      {"5mm", Length::absolute(5, Unit::millimeters)},
      {"5em", Length::relative(5, Relative::ems)},
      {"1e2em", Length::relative(100, Relative::ems)},
      {"2EX", Length::relative(2, Relative::exs)},
      {"50%", Length::relative(50, Relative::percent)},
      {"12", Length::user(12)},
      {"+2", Length::user(2)},
      {".5", Length::user(0.5)},
      {"0x10", Length::user(16)},
      {"infin", Length::absolute(std::numeric_limits<double>::infinity(), Unit::inches)},
      // Not lengths: blanks anywhere, a unit alone, a broken number, no fall-back to a
      // plain number once a unit matched.
      {"10 px", std::nullopt},
      {" 10px", std::nullopt},
      {"10px ", std::nullopt},
      {"px", std::nullopt},
      {"1e", std::nullopt},
      {"", std::nullopt},
      {"%", std::nullopt},
      {"10p x", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Length::read(c.text), c.expected) << c.text;
  }
}

TEST(LengthTest, WritesTheNumberTextAndUnitAndReadsItBack) {
  struct Case {
    Length length;
    const char* text;
  };
  const Case cases[] = {
      {Length::absolute(10, Unit::pixels), "10.0px"},
      {Length::relative(50, Relative::percent), "50.0%"},
      {Length::relative(100, Relative::percent), "100.0%"},
      {Length::absolute(5, Unit::millimeters), "5.0mm"},
      {Length::user(3), "3.0"},
      {Length::user(12), "12.0"},
      {Length::user(0.00001), "1e-05"},
      {Length::relative(-0.0, Relative::ems), "-0.0em"},
      {Length::user(std::numeric_limits<double>::infinity()), "inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.length.description(), c.text);
    // Reading back uses numeric equality, so for the negative zero only the text comparison above
    // proves that the sign is kept.
    EXPECT_EQ(Length::read(c.text), c.length) << c.text;
  }
}

TEST(LengthTest, EqualityIsCaseUnitAndNumericValueWithoutConversion) {
  EXPECT_EQ(Length::user(0), Length::user(-0.0));
  // The two zeros differ in their bits but compare equal, so the hash has to treat them alike or
  // equal lengths would land in different buckets.
  EXPECT_EQ(hashOf(Length::user(0)), hashOf(Length::user(-0.0)));
  EXPECT_NE(Length::user(nan), Length::user(nan));
  // Both are 72 user units long, yet they differ, since the unit is part of the value. The same
  // holds for a zero with and without a unit below.
  EXPECT_NE(Length::absolute(1, Unit::inches), Length::absolute(72, Unit::pixels));
  EXPECT_NE(Length::absolute(0, Unit::pixels), Length::user(0));
  EXPECT_NE(Length::relative(1, Relative::ems), Length::relative(1, Relative::exs));
  EXPECT_EQ(hashOf(Length::relative(2, Relative::percent)),
            hashOf(Length::relative(2, Relative::percent)));
}

TEST(LengthTest, AbsoluteUnitsConvertThroughInchesPerPixelWithTheirExactBits) {
  // Every reference is zero because absolute and plain lengths must not look at them. A conversion
  // that did would give zero or a value that is not finite.
  const Length::Conversion any{Percent::viewportWidth, 0, 0, 0, 0};
  struct Case {
    Length length;
    double userUnits;
  };
  const Case cases[] = {
      {Length::absolute(1, Unit::inches), 72},
      {Length::absolute(1, Unit::points), 1},
      {Length::absolute(1, Unit::picas), 12},
      {Length::absolute(2.54, Unit::centimeters), 72},
      {Length::absolute(1, Unit::centimeters), 28.346456692913385},
      {Length::absolute(10, Unit::points), 10.000000000000002},
      {Length::absolute(5, Unit::picas), 60.00000000000001},
      {Length::absolute(25.4, Unit::millimeters), 72},
      {Length::absolute(7, Unit::pixels), 7},
      {Length::user(7), 7},
  };
  for (const Case& c : cases) {
    // The comparison is exact on purpose. Ten points come out as 10.000000000000002 and not 10,
    // because the rounding of one seventy-second stays in the result, and that rounding is part of
    // what is pinned.
    EXPECT_EQ(c.length.inUserUnits(any), c.userUnits) << c.length.description();
  }
  EXPECT_EQ(Length::inchesPerPixel, 0.013888888888888888);
}

TEST(LengthTest, RelativeUnitsFollowTheConversion) {
  const Length::Conversion size{Percent::viewportSize, 300, 400, 20, 7};
  // For the viewport size the reference is the diagonal over the square root of two: 300 by 400
  // has the diagonal 500, and 500 / 1.41421356 gives 353.55339.
  EXPECT_EQ(Length::relative(100, Relative::percent).inUserUnits(size), 353.5533905932737);
  EXPECT_EQ(Length::relative(2, Relative::ems).inUserUnits(size), 40);
  EXPECT_EQ(Length::relative(2, Relative::exs).inUserUnits(size), 14);
  // Only the percent reference changes from here on, so the same 50 percent is taken in turn of
  // the width 300, the height 400 and the font size 20.
  Length::Conversion width = size;
  width.percentRelative = Percent::viewportWidth;
  EXPECT_EQ(Length::relative(50, Relative::percent).inUserUnits(width), 150);
  width.percentRelative = Percent::viewportHeight;
  EXPECT_EQ(Length::relative(50, Relative::percent).inUserUnits(width), 200);
  width.percentRelative = Percent::fontSize;
  EXPECT_EQ(Length::relative(50, Relative::percent).inUserUnits(width), 10);
  // Division by a zero reference is arithmetic, not an error.
  const Length::Conversion zero{Percent::viewportWidth, 0, 0, 0, 0};
  EXPECT_TRUE(std::isinf(Length::user(5).inUnit(Relative::ems, zero)));
}

TEST(LengthTest, ConvertsIntoEveryUnit) {
  const Length::Conversion conversion{Percent::viewportWidth, 200, 100, 16, 8};
  const Length oneInch = Length::absolute(1, Unit::inches);
  EXPECT_EQ(oneInch.inUnit(Unit::points, conversion), 72);
  EXPECT_EQ(oneInch.inUnit(Unit::inches, conversion), 1);
  EXPECT_EQ(oneInch.inUnit(Unit::picas, conversion), 6);
  // One inch is 72 user units, so the relative results are 72 / 16 ems, 72 / 8 exs and 72 / 200 *
  // 100 percent.
  EXPECT_EQ(oneInch.inUnit(Relative::ems, conversion), 4.5);
  EXPECT_EQ(oneInch.inUnit(Relative::exs, conversion), 9);
  EXPECT_EQ(oneInch.inUnit(Relative::percent, conversion), 36);
  // The expected value is written as an expression in the order of the calculation, so that it
  // rounds the same way; it is about 28.28.
  EXPECT_EQ(Length::userUnitsLengthInPercent(100, 300, 400),
            100 / (500 / 1.4142135623730951) * 100);
  EXPECT_EQ(Length::relativeLengthInUserUnits(3, Relative::percent, 0, 0, 50), 1.5);
  // The first size after the unit is the ex size here, giving 8 / 4 = 2, while Conversion holds
  // the em size before the ex size. Swapping the two would divide by zero.
  EXPECT_EQ(Length::userUnitsLengthInRelative(8, Relative::exs, 4, 0, 0), 2);
}

}  // namespace
}  // namespace bvx::svg
