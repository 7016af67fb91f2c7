// SVG colours: the three written forms, keyword texts and components, packing.
#include <gtest/gtest.h>

#include <optional>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/SVGColorAttribute.h"

namespace bvx::svg {
namespace {

using Keyword = Color::Keyword;

// A three-digit hex form doubles each digit, so "a" becomes aa, 170. In the functional form spaces
// are dropped even inside a number ("2 55" is 255), values are limited to 0 to 255, and
// percentages are cut, not rounded: 50% is 127.5 and gives 127. Unreadable or empty components are
// skipped before counting, and exactly three must remain, so "10,x,20,30" is accepted and
// "1,2,3,4" is not.
TEST(ColorTest, ReadsHexadecimalFunctionalAndKeywordForms) {
  struct Case {
    const char* text;
    // No value means the text is not a colour. That includes "none" and "currentColor", which are
    // kinds of Paint and not of Color.
    std::optional<Color> expected;
  };
  const Case cases[] = {
      {"#fff", Color::rgb(255, 255, 255)},
      {"#F0a", Color::rgb(255, 0, 170)},
      {"#ff0080", Color::rgb(255, 0, 128)},
      {"#ff008", std::nullopt},
      {"#ff00800", std::nullopt},
      {"#ggg", std::nullopt},
      {"#fff ", std::nullopt},
      {"#", std::nullopt},
      {"RGB(255, 0, 0)", Color::rgb(255, 0, 0)},
      {"rgb(255,0,0)", Color::rgb(255, 0, 0)},
      {"rgb( 2 55 , 0 ,0 )", Color::rgb(255, 0, 0)},
      {"rgb(300,-5,128)", Color::rgb(255, 0, 128)},
      {"rgb(100%,50%,0%)", Color::rgb(255, 127, 0)},
      {"rgb(150%,0,0)", Color::rgb(255, 0, 0)},
      {"rgb(1%,0,0)", Color::rgb(2, 0, 0)},
      {"rgb(1,,2,3)", Color::rgb(1, 2, 3)},
      {"rgb(10,x,20,30)", Color::rgb(10, 20, 30)},
      // A component beyond 64 bits is unreadable and skipped; "-0%" is 0.
      {"rgb(-0%,99999999999999999999,2,3)", Color::rgb(0, 2, 3)},
      {"rgb(1,2)", std::nullopt},
      {"rgb(1,2,3,4)", std::nullopt},
      {"rgb(1,2,3", std::nullopt},
      {" rgb(255,0,0)", std::nullopt},
      {"AliceBlue", Color::keyword(Keyword::aliceBlue)},
      {"alice blue", Color::keyword(Keyword::aliceBlue)},
      {"Alice-Blue", Color::keyword(Keyword::aliceBlue)},
      {"grey", Color::keyword(Keyword::grey)},
      {"none", std::nullopt},
      {"currentColor", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Color::read(c.text), c.expected) << c.text;
  }
}

TEST(ColorTest, WritesKeywordsAndComponentsAndReadsThemBack) {
  for (const Color& colour :
       {Color::keyword(Keyword::red), Color::keyword(Keyword::lightGoldenrodYellow),
        Color::rgb(255, 0, 128), Color::rgb(0, 0, 0)}) {
    // Equality also covers the form: a keyword must come back as a keyword, not as its components.
    EXPECT_EQ(Color::read(colour.description()), colour) << colour.description();
  }
  EXPECT_EQ(Color::keyword(Keyword::red).description(), "red");
  EXPECT_EQ(Color::keyword(Keyword::cornFlowerBlue).description(), "cornflowerblue");
  EXPECT_EQ(Color::rgb(255, 0, 128).description(), "rgb(255,0,128)");
}

TEST(ColorTest, KeywordsFollowTheSVGTableWithItsComponents) {
  const auto keywords = allCases<Keyword>();
  // Stops the test here on a wrong count, because front() and back() below need a list that is not
  // empty.
  ASSERT_EQ(keywords.size(), 147u);
  EXPECT_EQ(keywords.front(), Keyword::aliceBlue);
  EXPECT_EQ(keywords.back(), Keyword::yellowGreen);
  // The SVG table lists grey beside gray, before green.
  EXPECT_LT(static_cast<int>(Keyword::grey), static_cast<int>(Keyword::green));
  struct Case {
    Keyword keyword;
    int r, g, b;
  };
  // gray and grey are separate keywords with the same components, so components cannot be mapped
  // back to one keyword.
  const Case cases[] = {{Keyword::aliceBlue, 240, 248, 255}, {Keyword::black, 0, 0, 0},
                        {Keyword::gray, 128, 128, 128},      {Keyword::grey, 128, 128, 128},
                        {Keyword::green, 0, 128, 0},         {Keyword::lime, 0, 255, 0},
                        {Keyword::white, 255, 255, 255},     {Keyword::yellowGreen, 154, 205, 50}};
  for (const Case& c : cases) EXPECT_EQ(Color::asRGB(c.keyword), Color::rgb(c.r, c.g, c.b));
  for (const Keyword keyword : keywords) {
    EXPECT_EQ(Color::read(rawValue(keyword)), Color::keyword(keyword)) << rawValue(keyword);
  }
}

TEST(ColorTest, KeywordsNeverEqualRGBAndPackIntoBytes) {
  // Equality compares the written form, not the visible colour. Code that wants to compare by
  // components has to convert with asRGB first.
  EXPECT_NE(Color::keyword(Keyword::gray), *Color::read("rgb(128,128,128)"));
  EXPECT_NE(Hash()(Color::keyword(Keyword::gray)), Hash()(Color::rgb(128, 128, 128)));
  const Color red = Color::keyword(Keyword::red);
  // Red is the highest of the three bytes: 255 × 65536 = 16711680.
  EXPECT_EQ(red.xrgb(), 16711680u);
  EXPECT_EQ(red.xrxx(), 255);
  const Color mixed = Color::rgb(255, 0, 128);
  EXPECT_EQ(mixed.xrxx(), 255);
  EXPECT_EQ(mixed.xxgx(), 0);
  EXPECT_EQ(mixed.xxxb(), 128);
}

}  // namespace
}  // namespace bvx::svg
