// Colour conversions between HSB, RGB channels and packed 32-bit forms.
#include "BvxGraphic/Color.h"

namespace bvx {

namespace {

// c when below upper, else upper (so NaN becomes upper); then lower when below lower.
double clampNaNToUpper(double value, double lower, double upper) {
  // NaN fails the comparison and so takes upper. Because lower is applied last it wins over an
  // inverted range: value 5 with lower 3 and upper 1 is capped to 1, then raised to 3.
  const double capped = value < upper ? value : upper;
  return lower <= capped ? capped : lower;
}

// Shifts the wanted byte down and masks off the rest, so 0x80 gives 128 / 255, about 0.502, and
// 0xFF gives exactly 1.
double channelFromByte(std::uint32_t packed, int shift) {
  return static_cast<double>((packed >> shift) & 0xFF) / 255;
}

std::uint32_t byteFromChannel(double value) {
  // Clamped before conversion, so the cast below is always in range.
  const double scaled = clampNaNToUpper(value * 255, 0, 255);
  // std::round takes halves away from zero: a channel of 0.5 scales to 127.5 and packs as 128.
  return static_cast<std::uint32_t>(std::round(scaled));
}

}  // namespace

Color Color::fromRGB(double red, double green, double blue, double alpha) {
  // A grey input (three equal channels) comes back with hue 0 and saturation 0, and black also
  // with brightness 0.
  const HSB hsb = convertRGBtoHSB(red, green, blue);
  return {hsb.hue, hsb.saturation, hsb.brightness, alpha};
}

Color Color::fromRGB(std::uint32_t rgb, double alpha) {
  // 0xFF8000 is read as red 1, green 128 / 255 and blue 0; the alpha argument is passed on without
  // scaling.
  return fromRGB(channelFromByte(rgb, 16), channelFromByte(rgb, 8), channelFromByte(rgb, 0), alpha);
}

Color Color::fromRGBA(std::uint32_t rgba) {
  return fromRGB(channelFromByte(rgba, 24), channelFromByte(rgba, 16), channelFromByte(rgba, 8),
                 channelFromByte(rgba, 0));
}

Color Color::fromARGB(std::uint32_t argb) {
  return fromRGB(channelFromByte(argb, 16), channelFromByte(argb, 8), channelFromByte(argb, 0),
                 channelFromByte(argb, 24));
}

// Finds the largest and smallest channel, takes the hue from which channel is largest, and derives
// saturation from their spread relative to the maximum. Clamping comes first, so the results stay
// finite even for NaN or infinite input.
Color::HSB Color::convertRGBtoHSB(double red, double green, double blue) {
  red = clampNaNToUpper(red, 0, 1);
  green = clampNaNToUpper(green, 0, 1);
  blue = clampNaNToUpper(blue, 0, 1);
  // max and min are copies of one of the channels, not computed values, which is why the exact ==
  // comparisons below are reliable.
  const double partialMax = red <= green ? green : red;
  const double max = partialMax <= blue ? blue : partialMax;
  const double partialMin = green < red ? green : red;
  const double min = blue < partialMin ? blue : partialMin;
  const double delta = max - min;

  double hue = 0;
  if (delta != 0) {
    // Ties at the maximum take the first matching channel in this order.
    double sector;
    // Each sector spans 60 degrees. Red is centred on 0, green on 2 and blue on 4, and the
    // difference of the other two channels shifts the result by at most 1 either way.
    if (red == max) {
      sector = (green - blue) / delta;
    } else if (green == max) {
      sector = (blue - red) / delta + 2;
    } else {
      sector = (red - green) / delta + 4;
    }
    hue = sector * 60 / 360;
    // Only the red case can be negative: red 1, green 0, blue 0.5 gives sector -0.5 and hue -1/12,
    // which wraps to 11/12.
    if (hue < 0) hue += 1;
  }
  // Black has max 0, and the test avoids dividing 0 by 0.
  const double saturation = max == 0 ? 0 : delta / max;
  return {hue, saturation, max};
}

// The hue is wrapped twice because fmod keeps the sign: -0.25 stays -0.25, becomes 0.75 after
// adding 1, and ends as 270 degrees. The outer fmod brings sums of 1 or more back below 1.
Color::RGB Color::convertHSBtoRGB(double hue, double saturation, double brightness) {
  const double s = clampNaNToUpper(saturation, 0, 1);
  const double v = clampNaNToUpper(brightness, 0, 1);
  // Any hue, negative or beyond one turn, wraps into [0, 360) degrees.
  const double degrees = std::fmod(std::fmod(hue, 1) + 1, 1) * 360;
  const double chroma = s * v;
  // x is the middle channel, rising and falling between 0 and chroma within each pair of sectors.
  // At 90 degrees, 90 / 60 = 1.5 gives x = chroma / 2, so full saturation and brightness yield red
  // 0.5, green 1, blue 0.
  const double x = chroma * (1 - std::fabs(std::fmod(degrees / 60, 2) - 1));
  // Added to all three channels at the end, m lifts the largest from chroma to v and the smallest
  // from 0 to m.
  const double m = v - chroma;
  RGB rgb;
  if (degrees >= 0 && degrees < 60) {
    rgb = {chroma, x, 0};
  } else if (degrees >= 60 && degrees < 120) {
    rgb = {x, chroma, 0};
  } else if (degrees >= 120 && degrees < 180) {
    rgb = {0, chroma, x};
  } else if (degrees >= 180 && degrees < 240) {
    rgb = {0, x, chroma};
  } else if (degrees >= 240 && degrees < 300) {
    rgb = {x, 0, chroma};
  } else {
    // 300 up to 360, and a NaN hue.
    rgb = {chroma, 0, x};
  }
  return {rgb.red + m, rgb.green + m, rgb.blue + m};
}

// Leaves alpha alone. When the channels are equal the former hue is lost, since grey converts to
// hue 0.
void Color::setChannels(const RGB& channels) {
  const HSB hsb = convertRGBtoHSB(channels.red, channels.green, channels.blue);
  hue = hsb.hue;
  saturation = hsb.saturation;
  brightness = hsb.brightness;
}

void Color::setRed(double value) {
  // All three channels must be read before one is changed, because they are derived from the
  // shared HSB fields and setChannels rewrites those together.
  RGB channels = rgbChannels();
  channels.red = value;
  setChannels(channels);
}

void Color::setGreen(double value) {
  RGB channels = rgbChannels();
  channels.green = value;
  setChannels(channels);
}

void Color::setBlue(double value) {
  RGB channels = rgbChannels();
  channels.blue = value;
  setChannels(channels);
}

// Bits 31–24 stay 0, and both rgba() and argb() rely on that to place the alpha byte.
std::uint32_t Color::rgb() const {
  const RGB channels = rgbChannels();
  return byteFromChannel(channels.red) << 16 | byteFromChannel(channels.green) << 8 |
         byteFromChannel(channels.blue);
}

std::uint32_t Color::rgba() const { return rgb() << 8 | byteFromChannel(alpha); }

std::uint32_t Color::argb() const { return byteFromChannel(alpha) << 24 | rgb(); }

Color Color::with(const ComponentChange& change) const {
  return {change.hue.value_or(hue), change.saturation.value_or(saturation),
          change.brightness.value_or(brightness), change.alpha.value_or(alpha)};
}

// Even an empty change goes through RGB and back, so a hue of 1.25 returns as about 0.25 and
// saturation and brightness are clamped. Alpha is copied from this colour.
Color Color::withRGB(const ChannelChange& change) const {
  const RGB current = rgbChannels();
  Color result = *this;
  result.setChannels({change.red.value_or(current.red), change.green.value_or(current.green),
                      change.blue.value_or(current.blue)});
  return result;
}

// Hue is limited as a plain number: 1.25 in the range 0 to 1 becomes 1, not 0.25.
Color Color::clamped(ClosedRange hueRange, ClosedRange saturationRange, ClosedRange brightnessRange,
                     ClosedRange alphaRange) const {
  return {clampNaNToUpper(hue, hueRange.lower, hueRange.upper),
          clampNaNToUpper(saturation, saturationRange.lower, saturationRange.upper),
          clampNaNToUpper(brightness, brightnessRange.lower, brightnessRange.upper),
          clampNaNToUpper(alpha, alphaRange.lower, alphaRange.upper)};
}

}  // namespace bvx
