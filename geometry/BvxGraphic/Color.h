// Color: a colour stored as hue, saturation and brightness (HSB) with an alpha channel.
// Hue is a fraction of a full turn. The fields are stored as given, not forced into their
// nominal ranges; the conversions to red, green and blue clamp or wrap when they read.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

struct Color {
  struct Named;
  // The SVG colour keywords as constants, with their table (BvxSVGPath/SVGColor.h).
  struct SVG;

  struct HSB {
    double hue;
    double saturation;
    double brightness;
  };
  struct RGB {
    double red;
    double green;
    double blue;
  };
  // Fields to replace in with(); absent ones keep their value.
  struct ComponentChange {
    std::optional<double> hue = std::nullopt;
    std::optional<double> saturation = std::nullopt;
    std::optional<double> brightness = std::nullopt;
    std::optional<double> alpha = std::nullopt;
  };
  // Channels to replace in withRGB(); absent ones keep the colour's current channel.
  struct ChannelChange {
    std::optional<double> red = std::nullopt;
    std::optional<double> green = std::nullopt;
    std::optional<double> blue = std::nullopt;
  };
  struct ClosedRange {
    double lower;
    double upper;
  };

  double hue = 0.0;         // 0 up to 1 (one full turn) when converted from RGB
  double saturation = 0.0;  // 0 to 1
  double brightness = 0.0;  // 0 to 1
  double alpha = 0.0;       // 0 transparent to 1 opaque; never clamped

  static const Color infinity;
  static const Color nan;

  constexpr Color() = default;
  constexpr Color(double hue, double saturation, double brightness, double alpha)
      : hue(hue), saturation(saturation), brightness(brightness), alpha(alpha) {}

  // Channels are clamped to [0, 1] for the conversion; alpha is stored unchanged.
  static Color fromRGB(double red, double green, double blue, double alpha);
  // Red in bits 23–16, green 15–8, blue 7–0; bits 31–24 are ignored.
  static Color fromRGB(std::uint32_t rgb, double alpha);
  static Color fromRGBA(std::uint32_t rgba);
  static Color fromARGB(std::uint32_t argb);

  static HSB convertRGBtoHSB(double red, double green, double blue);
  static RGB convertHSBtoRGB(double hue, double saturation, double brightness);

  double red() const { return rgbChannels().red; }
  double green() const { return rgbChannels().green; }
  double blue() const { return rgbChannels().blue; }
  // Replace one channel and convert back, which also clamps saturation and brightness.
  void setRed(double value);
  void setGreen(double value);
  void setBlue(double value);

  // Packed bytes; each channel is clamped to [0, 255] after scaling (NaN packs as 255)
  // and rounded half away from zero.
  std::uint32_t rgb() const;
  std::uint32_t rgba() const;
  std::uint32_t argb() const;

  Color with(const ComponentChange& change) const;
  Color withRGB(const ChannelChange& change) const;
  Color aggregated(const Color& other) const {
    return {hue + other.hue, saturation + other.saturation, brightness + other.brightness,
            alpha + other.alpha};
  }
  Color scaled(const Color& other) const {
    return {hue * other.hue, saturation * other.saturation, brightness * other.brightness,
            alpha * other.alpha};
  }
  Color scaled(double factor) const {
    return {hue * factor, saturation * factor, brightness * factor, alpha * factor};
  }
  // Each field first capped at upper, then raised to lower; a NaN field becomes upper.
  Color clamped(ClosedRange hueRange, ClosedRange saturationRange, ClosedRange brightnessRange,
                ClosedRange alphaRange) const;
  // Field by field, the hue as a plain number without wrapping around the turn.
  Color interpolated(const Color& other, double t) const {
    return {hue * (1 - t) + other.hue * t, saturation * (1 - t) + other.saturation * t,
            brightness * (1 - t) + other.brightness * t, alpha * (1 - t) + other.alpha * t};
  }

  bool isTransparent() const { return alpha <= 0; }
  bool isOpaque() const { return alpha >= 1; }
  bool isFinite() const {
    return std::isfinite(hue) && std::isfinite(saturation) && std::isfinite(brightness) &&
           std::isfinite(alpha);
  }
  bool isInfinite() const {
    return std::isinf(hue) || std::isinf(saturation) || std::isinf(brightness) || std::isinf(alpha);
  }
  bool isNaN() const {
    return std::isnan(hue) || std::isnan(saturation) || std::isnan(brightness) || std::isnan(alpha);
  }
  bool isApproximatelyEqual(const Color& other, double absoluteTolerance) const {
    return bvx::isApproximatelyEqual(hue, other.hue, absoluteTolerance) &&
           bvx::isApproximatelyEqual(saturation, other.saturation, absoluteTolerance) &&
           bvx::isApproximatelyEqual(brightness, other.brightness, absoluteTolerance) &&
           bvx::isApproximatelyEqual(alpha, other.alpha, absoluteTolerance);
  }

  constexpr bool operator==(const Color&) const = default;

  void hashInto(Hasher& hasher) const {
    hasher.combine(hue);
    hasher.combine(saturation);
    hasher.combine(brightness);
    hasher.combine(alpha);
  }

 private:
  RGB rgbChannels() const { return convertHSBtoRGB(hue, saturation, brightness); }
  void setChannels(const RGB& channels);
};

// The named colours (hue, saturation, brightness, alpha). The grey levels of darkGray
// and lightGray are the decimals 0.333 and 0.666, not thirds.
struct Color::Named {
  static constexpr Color clear{0, 0, 0, 0};
  static constexpr Color black{0, 0, 0, 1};
  static constexpr Color darkGray{0, 0, 0.333, 1};
  static constexpr Color gray{0, 0, 0.5, 1};
  static constexpr Color lightGray{0, 0, 0.666, 1};
  static constexpr Color white{0, 0, 1, 1};
  static constexpr Color red{0, 1, 1, 1};
  static constexpr Color green{1.0 / 3, 1, 1, 1};
  static constexpr Color blue{2.0 / 3, 1, 1, 1};
  static constexpr Color cyan{0.5, 1, 1, 1};
  static constexpr Color magenta{5.0 / 6, 1, 1, 1};
  static constexpr Color yellow{1.0 / 6, 1, 1, 1};
  static constexpr Color brown{0.125, 2.0 / 3, 0.6, 1};
  static constexpr Color orange{1.0 / 12, 1, 1, 1};
  static constexpr Color violet{5.0 / 6, 1, 0.5, 1};
};

inline constexpr Color Color::infinity{plusInfinity, plusInfinity, plusInfinity, plusInfinity};
inline constexpr Color Color::nan{quietNaN, quietNaN, quietNaN, quietNaN};

}  // namespace bvx

template <>
struct std::hash<bvx::Color> : bvx::Hash {};
