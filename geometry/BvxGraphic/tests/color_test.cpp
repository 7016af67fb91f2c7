// Colours: HSB and RGB conversions, packed forms, arithmetic and markers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BvxGraphic/Color.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"

namespace bvx {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in bvx itself;
// inside the unnamed namespace below it would not be found. It shows the four stored components
// rather than derived RGB channels, so a failed comparison reveals which of them differs.
void PrintTo(const Color& color, std::ostream* out) {
  *out << "Color(" << color.hue << ", " << color.saturation << ", " << color.brightness << ", "
       << color.alpha << ")";
}

namespace {

using bvx::special_numbers::nan;

TEST(ColorTest, PackedRgbPrimariesGiveTheirHues) {
  struct Case {
    std::uint32_t rgb;
    double hue, saturation, brightness;
  };
  // Hue is a fraction of a full turn: green sits at 1/3, blue at 2/3, magenta at 5/6. Greys, black
  // and white have no direction on the wheel, and the expected hue and saturation are then 0; 0x80
  // gives brightness 128 / 255.
  const Case cases[] = {
      // clang-format off
      {0xFF0000, 0, 1, 1},        {0x00FF00, 1.0 / 3, 1, 1}, {0x0000FF, 2.0 / 3, 1, 1},
      {0xFF00FF, 5.0 / 6, 1, 1},  {0xFFFF00, 1.0 / 6, 1, 1}, {0x00FFFF, 0.5, 1, 1},
      {0x808080, 0, 0, 128.0 / 255}, {0x000000, 0, 0, 0},    {0xFFFFFF, 0, 0, 1},
      // clang-format on
  };
  for (const Case& c : cases) {
    const Color color = Color::fromRGB(c.rgb, 1);
    EXPECT_EQ(color, Color(c.hue, c.saturation, c.brightness, 1)) << std::hex << c.rgb;
  }
}

TEST(ColorTest, ChannelsAreClampedButAlphaIsNot) {
  const Color color = Color::fromRGB(2, -1, 0.5, 3);
  EXPECT_EQ(color.alpha, 3);
  // Opacity is not a test for exactly 1: the unclamped alpha 3 counts as opaque too.
  EXPECT_TRUE(color.isOpaque());
  // The channels are computed from the stored hue, saturation and brightness, so they come back
  // only to within rounding.
  EXPECT_NEAR(color.red(), 1, 1e-15);
  EXPECT_NEAR(color.green(), 0, 1e-15);
  EXPECT_NEAR(color.blue(), 0.5, 1e-15);
  // A NaN channel reads as 1.
  EXPECT_EQ(Color::fromRGB(nan, 0, 0, 1), Color::fromRGB(1, 0, 0, 1));
  // Ties at the maximum take red before green before blue.
  EXPECT_EQ(Color::fromRGB(1, 1, 0, 1).hue, 1.0 / 6);
}

TEST(ColorTest, PackedForms) {
  // The same colour in both layouts: alpha 0x44 is the lowest byte in RGBA and the highest in
  // ARGB, and rgb() leaves it zero.
  const Color fromRGBA = Color::fromRGBA(0x11223344);
  const Color fromARGB = Color::fromARGB(0x44112233);
  EXPECT_EQ(fromRGBA, fromARGB);
  EXPECT_EQ(fromRGBA.rgba(), 0x11223344u);
  EXPECT_EQ(fromRGBA.argb(), 0x44112233u);
  EXPECT_EQ(fromRGBA.rgb(), 0x00112233u);
  EXPECT_EQ(fromRGBA.alpha, 0x44 / 255.0);

  const Color ignoresHighByte = Color::fromRGB(0xAB123456u, 0.5);
  EXPECT_EQ(ignoresHighByte.rgb(), 0x00123456u);
  EXPECT_EQ(ignoresHighByte.alpha, 0.5);

  struct AlphaCase {
    double alpha;
    std::uint32_t byte;
  };
  // Packing clamps alpha and then rounds it: 0.5 × 255 = 127.5 gives 128, −0.2 gives 0 and 1.7
  // gives 255. NaN packs as full alpha.
  const AlphaCase alphas[] = {{0.5, 128}, {-0.2, 0}, {1.7, 255}, {nan, 255}, {0, 0}, {1, 255}};
  for (const AlphaCase& c : alphas) {
    EXPECT_EQ(Color(0, 0, 0, c.alpha).rgba() & 0xFF, c.byte) << c.alpha;
    EXPECT_EQ(Color(0, 0, 0, c.alpha).argb() >> 24, c.byte) << c.alpha;
  }
}

TEST(ColorTest, EveryPackedRgbValueRoundTrips) {
  for (std::uint32_t rgb = 0; rgb < (1u << 24); ++rgb) {
    const std::uint32_t back = Color::fromRGB(rgb, 1).rgb();
    // A plain comparison keeps the 16,777,216 rounds cheap, and stopping at the first mismatch
    // keeps a broken conversion from flooding the log.
    if (back != rgb) {
      ADD_FAILURE() << std::hex << rgb << " came back as " << back;
      break;
    }
  }
}

TEST(ColorTest, HueWrapsAroundTheTurn) {
  const Color reference(0.25, 0.8, 0.6, 1);
  // These hues lie whole turns away from 0.25 and are exact in binary, so wrapping loses nothing
  // and the channels can be compared for equality.
  for (double hue : {1.25, -0.75, 2.25}) {
    const Color wrapped(hue, 0.8, 0.6, 1);
    EXPECT_EQ(wrapped.red(), reference.red()) << hue;
    EXPECT_EQ(wrapped.green(), reference.green()) << hue;
    EXPECT_EQ(wrapped.blue(), reference.blue()) << hue;
  }
  // 0.75 × 6 = 4.5 is halfway from blue (4) to magenta (5): blue is full, green is absent and red
  // has risen to 0.5.
  const Color::RGB rgb = Color::convertHSBtoRGB(0.75, 1, 1);
  EXPECT_DOUBLE_EQ(rgb.red, 0.5);
  EXPECT_DOUBLE_EQ(rgb.green, 0);
  EXPECT_DOUBLE_EQ(rgb.blue, 1);
}

TEST(ColorTest, Markers) {
  // Blue is NaN yet packs as 0xFF, so the marker appears as magenta.
  EXPECT_EQ(Color::nan.rgb(), 0xFF00FFu);
  EXPECT_EQ(Color::nan.red(), 1);
  EXPECT_EQ(Color::nan.green(), 0);
  EXPECT_TRUE(std::isnan(Color::nan.blue()));
  // As with a floating-point NaN, equality cannot detect this marker; isNaN() has to be used.
  EXPECT_FALSE(Color::nan == Color::nan);
  EXPECT_TRUE(Color::nan.isNaN());
  EXPECT_FALSE(Color::nan.isFinite());
  EXPECT_TRUE(Color::infinity.isInfinite());
  EXPECT_FALSE(Color::infinity.isNaN());
  EXPECT_TRUE(Color::Named::clear.isTransparent());
  EXPECT_TRUE(Color::Named::violet.isFinite());
}

TEST(ColorTest, WritingAChannelConvertsBack) {
  Color color(0, 2, 0.5, 0.7);
  // Writing back the same red still passes the whole colour through RGB, which brings the
  // out-of-range saturation 2 back as 1. Alpha is untouched.
  color.setRed(color.red());
  EXPECT_EQ(color, Color(0, 1, 0.5, 0.7));
  Color green = Color::Named::black;
  green.setGreen(1);
  EXPECT_EQ(green, Color(1.0 / 3, 1, 1, 1));
  Color blue = Color::Named::black;
  blue.setBlue(1);
  EXPECT_EQ(blue.rgb(), 0x0000FFu);
  // Channels left out of the braces keep their value, so red stays 1 here.
  EXPECT_EQ(Color::Named::white.withRGB({.green = 0, .blue = 0}), Color::Named::red);
  EXPECT_EQ(Color::Named::red.withRGB({}).rgb(), 0xFF0000u);
}

TEST(ColorTest, ComponentArithmetic) {
  const Color a(0.1, 0.2, 0.3, 0.4), b(0.5, 0.5, 2, 4);
  // with() stores what it is given: neither saturation 7 nor alpha −1 is clamped.
  EXPECT_EQ(a.with({.saturation = 7, .alpha = -1}), Color(0.1, 7, 0.3, -1));
  EXPECT_EQ(a.with({}), a);
  EXPECT_EQ(a.aggregated(b), Color(0.1 + 0.5, 0.2 + 0.5, 0.3 + 2, 0.4 + 4));
  // Factors that are powers of two do not round, so the results equal the decimal literals
  // exactly.
  EXPECT_EQ(a.scaled(b), Color(0.05, 0.1, 0.6, 1.6));
  EXPECT_EQ(a.scaled(2), Color(0.2, 0.4, 0.6, 0.8));
  // Hue is interpolated as a plain number, (0.9 + 0.1) / 2 = 0.5, not along the shorter way round
  // the wheel, which would pass through 0.
  EXPECT_EQ(Color(0.9, 0, 0, 1).interpolated(Color(0.1, 1, 1, 1), 0.5).hue, 0.5);
  EXPECT_EQ(a.interpolated(b, 0), a);
  EXPECT_EQ(a.interpolated(b, 1), b);

  const Color::ClosedRange unit{0, 1};
  EXPECT_EQ(Color(0.5, -1, 2, 1.5).clamped(unit, unit, unit, unit), Color(0.5, 0, 1, 1));
  EXPECT_EQ(Color(0.5, 0.5, 0.5, nan).clamped(unit, unit, unit, unit).alpha, 1);
  EXPECT_TRUE(a.isApproximatelyEqual(Color(0.1, 0.2, 0.3, 0.4 + 1e-9), 1e-8));
  EXPECT_FALSE(a.isApproximatelyEqual(Color(0.1, 0.2, 0.3, 0.4 + 1e-7), 1e-8));
  // −0.0 equals 0.0, so the two must hash alike for unordered containers to work.
  EXPECT_EQ(std::hash<Color>()(Color(-0.0, 0, 0, 1)), std::hash<Color>()(Color::Named::black));
}

TEST(ColorTest, NamedColors) {
  // The components are compared because the packed form could not tell 0.333 from a third: both
  // round to byte 85.
  EXPECT_EQ(Color::Named::darkGray, Color(0, 0, 0.333, 1));
  EXPECT_EQ(Color::Named::lightGray, Color(0, 0, 0.666, 1));
  EXPECT_EQ(Color::Named::brown, Color(0.125, 2.0 / 3, 0.6, 1));
  EXPECT_EQ(Color::Named::cyan.rgb(), 0x00FFFFu);
  EXPECT_EQ(Color::Named::magenta.rgb(), 0xFF00FFu);
  EXPECT_EQ(Color::Named::yellow.rgb(), 0xFFFF00u);
  EXPECT_EQ(Color::Named::gray.rgb(), 0x808080u);
}

}  // namespace
}  // namespace bvx
