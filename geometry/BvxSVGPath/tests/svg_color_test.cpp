// The SVG colour syntax: the reader of colour arguments, the writer of colour results,
// colour constants, the keyword table and the swatch document.
#include "BvxSVGPath/SVGColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using bvx::special_numbers::nan;

// The bytes a read colour stands for, or none.
std::optional<std::uint32_t> readBytes(std::string_view text) {
  // Only the colour bytes are compared here, so any alpha would do; the alpha has a test of its
  // own.
  const std::optional<Color> color = colorFromSVGColorData(text, 1);
  if (!color) return std::nullopt;
  return color->rgb();
}

TEST(SVGColorReaderTest, ReadsEachFormOrNothing) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> rgb;
  };
  // Some values worked out: "+F" is one signed pair worth 15, so "#+F+F+F" gives 0F three times,
  // while "-1" is negative and refused. 50% of 255 is 127.5, cut to 127 or 7F, and 1% is 2.55, cut
  // to 2. A fourth piece of 0.5 is skipped as unreadable, but 40 counts as a fourth number and
  // spoils the colour. "gray50" loses its digits and reads as gray. In the last case the \xFE
  // escape ends at the r, which is no hexadecimal digit.
  const Case cases[] = {
      // Hexadecimal: three digits doubled, six in pairs, digit groups with signs.
      {"#F80", 0xFF8800},
      {"#ff8800", 0xFF8800},
      {"#Ff8800", 0xFF8800},
      {"#+F+F+F", 0x0F0F0F},
      {"#-0-0-0", 0x000000},
      {"#+FF", std::nullopt},
      {"#-1-1-1", std::nullopt},
      {" #FF8800", std::nullopt},
      {"#FF8800 ", std::nullopt},
      {"#FF88", std::nullopt},
      {"#FF880080", std::nullopt},
      {"#", std::nullopt},
      {"#GG0000", std::nullopt},
      // A text that begins with "#" is never a keyword.
      {"#red", std::nullopt},
      // Functional: whitespace anywhere, percentages truncated, unreadable pieces skipped.
      {"RGB( 255 , 128 , 0 )", 0xFF8000},
      {"rgb(100%, 50%, 0%)", 0xFF7F00},
      {"rgb(1%,0,0)", 0x020000},
      {"rgb(255,x,0,0)", 0xFF0000},
      {"rgb(10,20,30,0.5)", 0x0A141E},
      {"rgb(1,,2,3)", 0x010203},
      {"rgb(0 07,+8,-0)", 0x070800},
      {"rgb(10,20,30,40)", std::nullopt},
      {"rgb(256,0,0)", std::nullopt},
      {"rgb(101%,0,0)", std::nullopt},
      {"rgb()", std::nullopt},
      {"rgba(0,0,0,1)", std::nullopt},
      {"rgb(0,0,0", std::nullopt},
      // Keywords: letters only, any case.
      {"Light Goldenrod Yellow", 0xFAFAD2},
      {"LIGHTGOLDENRODYELLOW", 0xFAFAD2},
      {"light-goldenrod-yellow", 0xFAFAD2},
      {"gray50", 0x808080},
      {"aliceblue", 0xF0F8FF},
      {"yellowgreen", 0x9ACD32},
      {"transparent", std::nullopt},
      {"none", std::nullopt},
      {"", std::nullopt},
      {"1234", std::nullopt},
      // Unicode: lower-casing maps the Kelvin sign to k, no-break spaces are whitespace,
      // and letters that are not ASCII name no keyword.
      {"blac\u212A", 0x000000},
      {"rgb(1,\u00A02,\u30003)", 0x010203},
      {"\uFF32\uFF25\uFF24", std::nullopt},
      {"r\u00E9d", std::nullopt},
      {"\xFF\xFEred", 0xFF0000},
  };
  for (const Case& c : cases) {
    // The text is added to the message because the loop carries on after a failure and the bytes
    // alone would not say which case it was.
    EXPECT_EQ(readBytes(c.text), c.rgb) << c.text;
  }
}

TEST(SVGColorReaderTest, TakesTheAlphaAsGiven) {
  // Values outside 0 to 1 are included to show that the alpha is neither clamped nor refused.
  for (const double alpha : {0.25, 2.0, -1.0}) {
    const std::optional<Color> color = colorFromSVGColorData("red", alpha);
    // An assertion rather than an expectation, because the next lines dereference the colour.
    ASSERT_TRUE(color);
    EXPECT_EQ(color->alpha, alpha);
    EXPECT_EQ(color->rgb(), 0xFF0000u);
  }
  // NaN is unequal to itself, so this case cannot join the equality checks of the loop.
  EXPECT_TRUE(std::isnan(colorFromSVGColorData("#000", nan)->alpha));
}

TEST(SVGColorWriterTest, WritesSixUpperCaseDigits) {
  EXPECT_EQ(svgColorData(*colorFromSVGColorData("#F80", 1)), "#FF8800");
  // The written form has no place for alpha, so the clear colour comes out as plain black digits.
  EXPECT_EQ(svgColorData(Color::Named::clear), "#000000");
  // Color::nan reads as red 1, green 0, blue NaN, and the NaN becomes FF.
  EXPECT_EQ(svgColorData(Color::nan), "#FF00FF");
  // 127.5 rounds away from zero.
  EXPECT_EQ(svgColorData(Color::fromRGB(0.5, 0, 0, 1)), "#800000");
  // The alpha of 0.3 leaves no trace in the text.
  EXPECT_EQ(svgColorData(Color::fromRGB(0x0A0B0C, 0.3)), "#0A0B0C");
}

// All 16,777,216 values are tried, because a read colour is held as hue, saturation and brightness
// and the bytes must survive the conversion there and back.
TEST(SVGColorWriterTest, EveryTwentyFourBitColourRoundTrips) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string text = "#RRGGBB";
  std::uint32_t failures = 0;
  for (std::uint32_t value = 0; value < (1u << 24); ++value) {
    // The digits are placed from the highest down, after the "#" at index 0: for FF8800 and i = 2
    // the shift is 12, which leaves FF8, and the mask keeps 8. The one string is overwritten on
    // each pass.
    for (int i = 0; i < 6; ++i) text[1 + i] = digits[(value >> (20 - 4 * i)) & 0xF];
    const std::optional<Color> color = colorFromSVGColorData(text, 1);
    if (!color || svgColorData(*color) != text) {
      // Only the first five failures are reported by text, while all are counted, so a broken
      // conversion does not flood the output with millions of messages.
      if (++failures <= 5) ADD_FAILURE() << text;
    }
  }
  EXPECT_EQ(failures, 0u);
}

TEST(SVGColorLiteralTest, AddsAlphaFormAndClear) {
  // With eight digits the alpha comes first: 80 is 128, hence 128 / 255, and the remaining FF0000
  // is the colour.
  const Color halfRed = colorFromStringLiteral("#80FF0000");
  EXPECT_EQ(halfRed.alpha, 128.0 / 255);
  EXPECT_EQ(halfRed.rgb(), 0xFF0000u);
  EXPECT_EQ(colorFromStringLiteral("Clear"), Color::Named::clear);
  EXPECT_EQ(colorFromStringLiteral("#FFF"), Color::fromRGB(0xFFFFFF, 1));
  EXPECT_EQ(colorFromStringLiteral("coral"), Color::fromRGB(0xFF7F50, 1));
  for (const std::string_view unreadable : {"#FF00GG00", "nonsense", "", "#12345"}) {
    const Color color = colorFromStringLiteral(unreadable);
    // An unreadable literal gives a colour with NaN in all four components. Each is tested with
    // isnan, since an equality check against a NaN colour could not be relied on to succeed.
    EXPECT_TRUE(std::isnan(color.hue) && std::isnan(color.saturation) &&
                std::isnan(color.brightness) && std::isnan(color.alpha))
        << unreadable;
  }
}

TEST(SVGColorLiteralTest, BytesMakeAnOpaqueColour) {
  EXPECT_EQ(colorFromBytes(255, 136, 0), Color::fromRGB(0xFF8800, 1));
  EXPECT_EQ(colorFromBytes(0, 0, 0), Color::Named::black);
}

TEST(SVGColorKeywordTest, TableAndConstantsAgree) {
  const auto& table = Color::SVG::keywordColors();
  // The exact count catches a keyword lost from the table or added to it, which the loop below
  // would not notice.
  EXPECT_EQ(table.size(), 147u);
  EXPECT_EQ(table.at("aliceblue").rgb(), 0xF0F8FFu);
  EXPECT_EQ(table.at("gray").rgb(), 0x808080u);
  EXPECT_EQ(table.at("lightgoldenrodyellow").rgb(), 0xFAFAD2u);
  EXPECT_FALSE(table.contains("transparent"));
  for (const auto& [name, color] : table) {
    EXPECT_EQ(color.alpha, 1) << name;
    // Each table name goes through the reader too, so the lookup by text and the table cannot
    // drift apart.
    EXPECT_EQ(colorFromSVGColorData(name, 1), color) << name;
  }
// The name serves twice: as the constant in Color::SVG and, turned into a string, as the key of
// the table. The list macro applies this to each name it holds; a name missing from the table
// makes at() throw, which fails the test.
#define EXPECT_CONSTANT_IS_KEYWORD(name) EXPECT_EQ(Color::SVG::name, table.at(#name)) << #name;
  BVX_SVG_COLOR_KEYWORD_NAMES(EXPECT_CONSTANT_IS_KEYWORD)
#undef EXPECT_CONSTANT_IS_KEYWORD
  EXPECT_EQ(Color::SVG::grey, Color::SVG::gray);
  // These pairs are two keywords for one colour, so their constants have to be equal.
  EXPECT_EQ(Color::SVG::aqua, Color::SVG::cyan);
  EXPECT_EQ(Color::SVG::fuchsia, Color::SVG::magenta);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // getline drops the line feeds and gives no extra empty line for a final one, so the lines alone
  // cannot tell whether the text ended with a line feed.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(SVGColorSwatchTest, DrawsTheGridAndTheSwatch) {
  const std::string document = svgDebug(Color::SVG::red);
  const std::vector<std::string> lines = linesOf(document);
  ASSERT_EQ(lines.size(), 27u);
  // Checked on the whole text, since the split lines would be the same with a line feed after the
  // end tag.
  EXPECT_EQ(document.back(), '>');
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
  EXPECT_EQ(lines[1], "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">");
  EXPECT_EQ(lines[2], "    <!-- Grid for viewing opacity -->");
  EXPECT_EQ(lines[3], "    <path stroke=\"black\" fill=\"none\" d=\"");
  EXPECT_EQ(lines[4], "        M 10 0 L 10 100");
  EXPECT_EQ(lines[12], "        M 90 0 L 90 100");
  EXPECT_EQ(lines[13], "        M 0 10 L 100 10");
  EXPECT_EQ(lines[21], "        M 0 90 L 100 90");
  EXPECT_EQ(lines[22], "    \" />");
  EXPECT_EQ(lines[23], "");
  EXPECT_EQ(lines[24], "    <!-- Color swatch -->");
  EXPECT_EQ(lines[25],
            "    <rect width=\"100\" height=\"100\" fill=\"rgb(255.0,0.0,0.0)\" "
            "fill-opacity=\"1.0\" />");
  EXPECT_EQ(lines[26], "</svg>");
  EXPECT_TRUE(svg_test::isWellFormedXML(document));
}

TEST(SVGColorSwatchTest, WritesUnroundedChannelsAndAnyAlpha) {
  // Coral's green byte is 7F, or 127; the swatch writes the channel as computed from the stored
  // hue, saturation and brightness, with the rounding error in its last digit. Any change to the
  // order of that arithmetic can change this text.
  EXPECT_EQ(linesOf(svgDebug(Color::SVG::coral))[25],
            "    <rect width=\"100\" height=\"100\" fill=\"rgb(255.0,127.00000000000001,80.0)\" "
            "fill-opacity=\"1.0\" />");
  const std::string nanSwatch = svgDebug(Color::nan);
  EXPECT_EQ(linesOf(nanSwatch)[25],
            "    <rect width=\"100\" height=\"100\" fill=\"rgb(255.0,0.0,nan)\" "
            "fill-opacity=\"nan\" />");
  // Well-formedness concerns the XML syntax only, so nan inside an attribute value passes.
  EXPECT_TRUE(svg_test::isWellFormedXML(nanSwatch));
}

}  // namespace
}  // namespace bvx
