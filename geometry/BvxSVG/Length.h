// The value of every SVG length attribute (x, y, width, height, stroke width ...): a
// number in a physical unit, relative to the font or the viewport, or in user units.
// The user unit is one pixel and a pixel is 1/72 inch, so one point is one user unit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Keywords.h"

namespace bvx::svg {

class Length {
 public:
  enum class AbsoluteUnit { pixels, inches, points, picas, centimeters, millimeters };
  enum class RelativeUnit { exs, ems, percent };
  // What a percentage refers to; viewportSize is the viewport's normalised diagonal
  // sqrt(width² + height²) / sqrt(2).
  enum class PercentRelative { viewportWidth, viewportHeight, viewportSize, fontSize };

  // What resolving a length to user units needs to know about where it stands.
  struct Conversion {
    PercentRelative percentRelative = PercentRelative::viewportWidth;
    double viewportWidth = 0;
    double viewportHeight = 0;
    double fontSize = 0;
    double fontXHeight = 0;

    friend bool operator==(const Conversion&, const Conversion&) = default;
    void hashInto(Hasher& hasher) const;
  };

  struct Absolute {
    double value;
    AbsoluteUnit unit;
  };
  struct Relative {
    double value;
    RelativeUnit unit;
  };
  struct User {
    double value;
  };
  using Value = std::variant<Absolute, Relative, User>;

  static constexpr double pixelsPerUserUnit = 1;
  static constexpr double inchesPerPixel = 1.0 / 72;  // 0.013888888888888888
  static constexpr double pointsPerInch = 72;
  static constexpr double picasPerInch = 6;
  static constexpr double centimetersPerInch = 2.54;
  static constexpr double millimetersPerInch = 25.4;

  static Length absolute(double value, AbsoluteUnit unit) { return Length(Absolute{value, unit}); }
  static Length relative(double value, RelativeUnit unit) { return Length(Relative{value, unit}); }
  static Length user(double value) { return Length(User{value}); }

  // Attribute text: a number (strtod syntax, the whole text) directly followed by a
  // unit in any letter case ("10px", "10PX", "5em", "50%"), or a plain number. Nothing
  // may stand between number and unit, and no blank may lead or trail.
  static std::optional<Length> read(std::string_view text);

  const Value& value() const { return mValue; }
  // The number and its unit text with no separator ("10.0px", "50.0%", user units "12.0").
  std::string description() const;

  double inUserUnits(const Conversion& conversion) const;
  double inUnit(AbsoluteUnit unit, const Conversion& conversion) const;
  double inUnit(RelativeUnit unit, const Conversion& conversion) const;

  // Conversions of plain numbers, in the order of operations that fixes their last bits.
  static double absoluteLengthInUserUnits(double value, AbsoluteUnit unit);
  static double userUnitsLengthInAbsolute(double value, AbsoluteUnit unit);
  static double emsLengthInUserUnits(double value, double fontSizeInUserUnits);
  static double userUnitsLengthInEms(double value, double fontSizeInUserUnits);
  static double exsLengthInUserUnits(double value, double fontXHeightInUserUnits);
  static double userUnitsLengthInExs(double value, double fontXHeightInUserUnits);
  static double percentLengthInUserUnits(double value, double dimensionInUserUnits);
  static double userUnitsLengthInPercent(double value, double dimensionInUserUnits);
  static double percentLengthInUserUnits(double value, double viewportWidthInUserUnits,
                                         double viewportHeightInUserUnits);
  static double userUnitsLengthInPercent(double value, double viewportWidthInUserUnits,
                                         double viewportHeightInUserUnits);
  static double relativeLengthInUserUnits(double value, RelativeUnit unit,
                                          double fontXHeightInUserUnits, double fontSizeInUserUnits,
                                          double dimensionInUserUnits);
  static double userUnitsLengthInRelative(double value, RelativeUnit unit,
                                          double fontXHeightInUserUnits, double fontSizeInUserUnits,
                                          double dimensionInUserUnits);
  // The length in user units that a percentage of 100 stands for under the conversion.
  static double percentReference(const Conversion& conversion);

  // Same case, same unit and numerically equal numbers; no unit conversion.
  friend bool operator==(const Length& a, const Length& b);
  void hashInto(Hasher& hasher) const;

 private:
  explicit Length(Value value) : mValue(value) {}
  Value mValue;
};

template <>
struct KeywordTexts<Length::AbsoluteUnit> {
  static constexpr std::array<std::string_view, 6> texts{"px", "in", "pt", "pc", "cm", "mm"};
  static constexpr bool matchesTextAsWritten = true;
};

template <>
struct KeywordTexts<Length::RelativeUnit> {
  static constexpr std::array<std::string_view, 3> texts{"ex", "em", "%"};
  static constexpr bool matchesTextAsWritten = true;
};

}  // namespace bvx::svg
