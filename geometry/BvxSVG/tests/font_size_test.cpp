// Font sizes: keywords, relative steps and lengths, resolved against the parent's size.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "BvxSVG/FontSize.h"

namespace bvx::svg {
namespace {

using Absolute = FontSize::Absolute;

// Checks that a font size is read as a keyword or else as a length, and that it resolves to a
// multiple of the font size held in the conversion. Keywords ignore letter case but not
// surrounding spaces, and they are written back in lower case. Sizes are computed in ems first and
// then scaled, which explains both the exact expected doubles and the behaviour at a font size of
// zero.
TEST(FontSizeTest, ReadsKeywordsInAnyLetterCaseElseLengths) {
  struct Case {
    const char* text;
    std::optional<FontSize> expected;
    const char* written;
  };
  const Case cases[] = {
      {"MEDIUM", FontSize::absolute(Absolute::medium), "medium"},
      {"Medium", FontSize::absolute(Absolute::medium), "medium"},
      {"xx-small", FontSize::absolute(Absolute::xxSmall), "xx-small"},
      {"X-Large", FontSize::absolute(Absolute::xLarge), "x-large"},
      {"LARGER", FontSize::relative(FontSize::Relative::larger), "larger"},
      {"smaller", FontSize::relative(FontSize::Relative::smaller), "smaller"},
      {"12pt", FontSize::length(Length::absolute(12, Length::AbsoluteUnit::points)), "12.0pt"},
      {"150%", FontSize::length(Length::relative(150, Length::RelativeUnit::percent)), "150.0%"},
      {"12", FontSize::length(Length::user(12)), "12.0"},
      {" medium", std::nullopt, ""},
      {"medium ", std::nullopt, ""},
      {"bigger", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto read = FontSize::read(c.text);
    EXPECT_EQ(read, c.expected) << c.text;
    if (read) {
      EXPECT_EQ(read->description(), c.written);
      // Reading the written text must give the same value again, even where the spelling was
      // normalised.
      EXPECT_EQ(FontSize::read(read->description()), read);
    }
  }
}

TEST(FontSizeTest, ResolvesAgainstTheConversionsFontSizeOnly) {
  // The x-height and the percent reference of the conversion are ignored.
  const Length::Conversion twenty{Length::PercentRelative::viewportWidth, 999, 999, 20, 3};
  struct Case {
    const char* text;
    double userUnits;
  };
  // With a font size of 20, medium is 20 itself and not a fixed size. One step up is 20 x 1.2 =
  // 24, and xx-small lies three steps down, at about 20/1.728 = 11.57. 50% is half of 20, not of
  // 999, and 1ex counts as half an em, giving 10.
  const Case cases[] = {
      {"medium", 20},
      {"larger", 24},
      {"xx-small", 11.574074074074076},
      {"2em", 40},
      {"50%", 10},
      {"1ex", 10},
      {"12", 12},
      {"smaller", 0.8333333333333334 * 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontSize::read(c.text)->inUserUnits(twenty), c.userUnits) << c.text;
  }
  // A keyword only multiplies, so large gives 1.2 x 0 = 0. A length is first divided by the font
  // size, and 12/0 times 0 is not a number.
  const Length::Conversion zero{Length::PercentRelative::viewportWidth, 0, 0, 0, 0};
  EXPECT_EQ(FontSize::read("large")->inUserUnits(zero), 0);
  EXPECT_TRUE(std::isnan(FontSize::read("12")->inUserUnits(zero)));
}

TEST(FontSizeTest, KeywordSizesStepByOnePointTwoFromMedium) {
  // Dividing step by step repeats the rounding of the tested value, which matters because the
  // doubles are compared exactly.
  double stepped = FontSize::mediumInEms;
  for (int step = 0; step < 3; ++step) stepped /= FontSize::keywordScale;
  EXPECT_EQ(FontSize::absoluteFontSizeInEms(Absolute::xxSmall), stepped);
  EXPECT_EQ(FontSize::absoluteFontSizeInEms(Absolute::xxLarge), 1.728);
  // Relative steps continue past both ends of the keyword range: one below xx-small is 1/1.2^4,
  // about 0.482, and one above xx-large is 1.2^4 = 2.0736.
  EXPECT_EQ(FontSize::relativeFontSizeInEms(FontSize::Relative::smaller, Absolute::xxSmall),
            0.48225308641975323);
  EXPECT_EQ(FontSize::relativeFontSizeInEms(FontSize::Relative::larger, Absolute::xxLarge), 2.0736);
  EXPECT_EQ(FontSize::relativeFontSizeInEms(FontSize::Relative::larger, 2.0), 2.4);
  const Length::Conversion sixteen{Length::PercentRelative::fontSize, 0, 0, 16, 8};
  EXPECT_EQ(FontSize::lengthFontSizeInEms(Length::user(8), sixteen), 0.5);
  // The length becomes ems before the step is applied: 24/16 = 1.5, then divided by 1.2.
  EXPECT_EQ(FontSize::relativeFontSizeInEms(FontSize::Relative::smaller, Length::user(24), sixteen),
            1.5 / 1.2);
  EXPECT_EQ(FontSize::read("2em")->inUnit(Length::AbsoluteUnit::points, sixteen), 32);
}

}  // namespace
}  // namespace bvx::svg
