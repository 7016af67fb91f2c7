// Lengths: the attribute grammar, the written text and the conversions to user units.
#include "BvxSVG/Length.h"

#include <cmath>

#include "BvxPrimitive/NumberText.h"

namespace bvx::svg {

namespace {

// The normalised diagonal divides by sqrt(2) written out, so the last bits are fixed.
constexpr double squareRootOfTwo = 1.4142135623730951;

// How many of the unit make one inch. The two absolute conversions below answer pixels and inches
// themselves, so the 1 returned here matters to neither.
double perInch(Length::AbsoluteUnit unit) {
  switch (unit) {
    case Length::AbsoluteUnit::points: return Length::pointsPerInch;
    case Length::AbsoluteUnit::picas: return Length::picasPerInch;
    case Length::AbsoluteUnit::centimeters: return Length::centimetersPerInch;
    case Length::AbsoluteUnit::millimeters: return Length::millimetersPerInch;
    case Length::AbsoluteUnit::pixels:
    case Length::AbsoluteUnit::inches: break;
  }
  return 1;
}

// Unit texts are ASCII, and no other character lower-cases to an ASCII letter of a unit
// text, so comparing the last bytes ASCII-case-insensitively is comparing the
// lower-cased text's ending.
bool endsWithUnit(std::string_view text, std::string_view unit) {
  // Without this check the subtraction on the next line would wrap around for a text shorter than
  // the unit.
  if (text.size() < unit.size()) return false;
  const std::string_view ending = text.substr(text.size() - unit.size());
  for (std::size_t index = 0; index < unit.size(); ++index) {
    char byte = ending[index];
    // Only the text's byte is folded, so the unit must be given in lower case: an ending "MM"
    // matches "mm".
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    if (byte != unit[index]) return false;
  }
  return true;
}

// The reference for percentages tied to neither width nor height. A viewport of 300 by 400 gives
// 500 / 1.41421 = 353.55, and a square one gives its side, up to rounding.
double normalisedDiagonal(double width, double height) {
  return std::sqrt(width * width + height * height) / squareRootOfTwo;
}

}  // namespace

// All five fields go in, including those a given length would not use, so conversions that differ
// in any of them are distinct to the hasher.
void Length::Conversion::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(percentRelative));
  hasher.combine(viewportWidth);
  hasher.combine(viewportHeight);
  hasher.combine(fontSize);
  hasher.combine(fontXHeight);
}

// Units are tried before a bare number, absolute ones first, and the first unit that ends the text
// decides how it is read. What precedes the unit goes to the number reader unchanged.
std::optional<Length> Length::read(std::string_view text) {
  for (const AbsoluteUnit unit : allCases<AbsoluteUnit>()) {
    if (!endsWithUnit(text, rawValue(unit))) continue;
    const auto number = numberFromSVGString(text.substr(0, text.size() - rawValue(unit).size()));
    // A matching unit after something that is not a number fails the whole read; the text is not
    // tried again with another unit or as a bare number.
    if (!number) return std::nullopt;
    return absolute(*number, unit);
  }
  for (const RelativeUnit unit : allCases<RelativeUnit>()) {
    if (!endsWithUnit(text, rawValue(unit))) continue;
    const auto number = numberFromSVGString(text.substr(0, text.size() - rawValue(unit).size()));
    if (!number) return std::nullopt;
    return relative(*number, unit);
  }
  // No unit matched, so an unknown unit's letters are still in the text handed to the number
  // reader.
  const auto number = numberFromSVGString(text);
  if (!number) return std::nullopt;
  return user(*number);
}

// The unit is written with its keyword text, so a unit read in capitals comes back in lower case.
// A user length has no suffix.
std::string Length::description() const {
  if (const auto* absolute = std::get_if<Absolute>(&mValue)) {
    return plainNumberText(absolute->value) + std::string(rawValue(absolute->unit));
  }
  if (const auto* relative = std::get_if<Relative>(&mValue)) {
    return plainNumberText(relative->value) + std::string(rawValue(relative->unit));
  }
  return plainNumberText(std::get<User>(mValue).value);
}

// Dividing by the units per inch gives inches, and dividing those by inchesPerPixel gives pixels,
// which are user units. A value equal to pointsPerInch, in points, is thus one inch, or 1 /
// inchesPerPixel user units.
double Length::absoluteLengthInUserUnits(double value, AbsoluteUnit unit) {
  switch (unit) {
    case AbsoluteUnit::pixels: return value;
    case AbsoluteUnit::inches: return value / inchesPerPixel;
    default: return (value / perInch(unit)) / inchesPerPixel;
  }
}

// The inverse of absoluteLengthInUserUnits, undoing its two divisions with multiplications; a
// round trip may differ in the last bits.
double Length::userUnitsLengthInAbsolute(double value, AbsoluteUnit unit) {
  switch (unit) {
    case AbsoluteUnit::pixels: return value;
    case AbsoluteUnit::inches: return value * inchesPerPixel;
    default: return (value * perInch(unit)) * inchesPerPixel;
  }
}

double Length::emsLengthInUserUnits(double value, double fontSizeInUserUnits) {
  return value * fontSizeInUserUnits;
}

// The font size is a divisor, so it must not be zero; the same holds for the x-height and the
// dimension in the inverse conversions below.
double Length::userUnitsLengthInEms(double value, double fontSizeInUserUnits) {
  return value / fontSizeInUserUnits;
}

double Length::exsLengthInUserUnits(double value, double fontXHeightInUserUnits) {
  return value * fontXHeightInUserUnits;
}

double Length::userUnitsLengthInExs(double value, double fontXHeightInUserUnits) {
  return value / fontXHeightInUserUnits;
}

// 50 percent of a dimension of 200 is (50 / 100) * 200 = 100.
double Length::percentLengthInUserUnits(double value, double dimensionInUserUnits) {
  return (value / 100) * dimensionInUserUnits;
}

// The reverse: 50 user units of a dimension of 200 are 0.25 * 100 = 25 percent.
double Length::userUnitsLengthInPercent(double value, double dimensionInUserUnits) {
  return (value / dimensionInUserUnits) * 100;
}

// With both viewport sides the reference is the normalised diagonal: 10 percent of 300 by 400 is
// about 35.36.
double Length::percentLengthInUserUnits(double value, double viewportWidthInUserUnits,
                                        double viewportHeightInUserUnits) {
  return percentLengthInUserUnits(
      value, normalisedDiagonal(viewportWidthInUserUnits, viewportHeightInUserUnits));
}

double Length::userUnitsLengthInPercent(double value, double viewportWidthInUserUnits,
                                        double viewportHeightInUserUnits) {
  return userUnitsLengthInPercent(
      value, normalisedDiagonal(viewportWidthInUserUnits, viewportHeightInUserUnits));
}

// The unit selects which one of the three references is used: x-height for exs, font size for ems,
// dimension for percent. The other two have no effect on the result.
double Length::relativeLengthInUserUnits(double value, RelativeUnit unit,
                                         double fontXHeightInUserUnits, double fontSizeInUserUnits,
                                         double dimensionInUserUnits) {
  switch (unit) {
    case RelativeUnit::exs: return exsLengthInUserUnits(value, fontXHeightInUserUnits);
    case RelativeUnit::ems: return emsLengthInUserUnits(value, fontSizeInUserUnits);
    case RelativeUnit::percent: return percentLengthInUserUnits(value, dimensionInUserUnits);
  }
  // Reached only by a value outside the enumeration, which is then taken as user units.
  return value;
}

double Length::userUnitsLengthInRelative(double value, RelativeUnit unit,
                                         double fontXHeightInUserUnits, double fontSizeInUserUnits,
                                         double dimensionInUserUnits) {
  switch (unit) {
    case RelativeUnit::exs: return userUnitsLengthInExs(value, fontXHeightInUserUnits);
    case RelativeUnit::ems: return userUnitsLengthInEms(value, fontSizeInUserUnits);
    case RelativeUnit::percent: return userUnitsLengthInPercent(value, dimensionInUserUnits);
  }
  return value;
}

// The one place that decides what 100 percent means for a conversion. FontSize::inUnit calls it as
// well, so a change here also affects font sizes given in percent.
double Length::percentReference(const Conversion& conversion) {
  switch (conversion.percentRelative) {
    case PercentRelative::viewportWidth: return conversion.viewportWidth;
    case PercentRelative::viewportHeight: return conversion.viewportHeight;
    case PercentRelative::viewportSize:
      return normalisedDiagonal(conversion.viewportWidth, conversion.viewportHeight);
    case PercentRelative::fontSize: return conversion.fontSize;
  }
  return conversion.viewportWidth;
}

// Absolute and user lengths do not depend on the conversion. A relative one reads the field its
// unit needs, with the percent reference worked out beforehand in each case.
double Length::inUserUnits(const Conversion& conversion) const {
  if (const auto* absolute = std::get_if<Absolute>(&mValue)) {
    return absoluteLengthInUserUnits(absolute->value, absolute->unit);
  }
  if (const auto* relative = std::get_if<Relative>(&mValue)) {
    return relativeLengthInUserUnits(relative->value, relative->unit, conversion.fontXHeight,
                                     conversion.fontSize, percentReference(conversion));
  }
  return std::get<User>(mValue).value;
}

double Length::inUnit(AbsoluteUnit unit, const Conversion& conversion) const {
  return userUnitsLengthInAbsolute(inUserUnits(conversion), unit);
}

// The length passes through user units, and the same conversion serves both ways: with a font size
// of 16 and an x-height of 8, 2 em is 32 user units, or 4 ex.
double Length::inUnit(RelativeUnit unit, const Conversion& conversion) const {
  return userUnitsLengthInRelative(inUserUnits(conversion), unit, conversion.fontXHeight,
                                   conversion.fontSize, percentReference(conversion));
}

// Lengths are compared as written, with no conversion: one inch and the same distance in points
// are different values. Once the indices agree, the std::get calls on b cannot throw.
bool operator==(const Length& a, const Length& b) {
  if (a.mValue.index() != b.mValue.index()) return false;
  if (const auto* absolute = std::get_if<Length::Absolute>(&a.mValue)) {
    const auto& other = std::get<Length::Absolute>(b.mValue);
    return absolute->unit == other.unit && absolute->value == other.value;
  }
  if (const auto* relative = std::get_if<Length::Relative>(&a.mValue)) {
    const auto& other = std::get<Length::Relative>(b.mValue);
    return relative->unit == other.unit && relative->value == other.value;
  }
  return std::get<Length::User>(a.mValue).value == std::get<Length::User>(b.mValue).value;
}

// The index comes first, so a bare 5 and a 5 with a unit feed the hasher differently, in keeping
// with equality.
void Length::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mValue.index()));
  if (const auto* absolute = std::get_if<Absolute>(&mValue)) {
    hasher.combine(absolute->value);
    hashKeyword(hasher, absolute->unit);
  } else if (const auto* relative = std::get_if<Relative>(&mValue)) {
    hasher.combine(relative->value);
    hashKeyword(hasher, relative->unit);
  } else {
    hasher.combine(std::get<User>(mValue).value);
  }
}

}  // namespace bvx::svg
