// Font sizes: keywords, relative steps and lengths, resolved against the parent's size.
#include "BvxSVG/FontSize.h"

namespace bvx::svg {

namespace {

// Sizes in ems, medium = 1 and a factor of 1.2 per step, each as the exact double that
// stepping from medium gives.
constexpr std::array<double, 7> absoluteSizesInEms{
    0.5787037037037038, 0.6944444444444445, 0.8333333333333334, 1.0, 1.2, 1.44, 1.728};
// Entry i is the size one step below keyword i, so it repeats absoluteSizesInEms shifted by one
// place. The first entry lies below xx-small: 0.5787 / 1.2 = 0.48225.
constexpr std::array<double, 7> smallerThanInEms{0.48225308641975323,
                                                 0.5787037037037038,
                                                 0.6944444444444445,
                                                 0.8333333333333334,
                                                 1.0,
                                                 1.2,
                                                 1.44};
// The same shift the other way: entry i is the size above keyword i, and the last reaches past
// xx-large with 1.728 * 1.2 = 2.0736.
constexpr std::array<double, 7> largerThanInEms{
    0.6944444444444445, 0.8333333333333334, 1.0, 1.2, 1.44, 1.728, 2.0736};
// 1 / 1.2 as a double, the same value the tables hold for small.
constexpr double smallerStepInEms = 0.8333333333333334;

// A step taken from the parent's own size, which is 1 em here. With a parent of 20 user units,
// larger gives 1.2 * 20 = 24 and smaller about 16.67.
double relativeStepInEms(FontSize::Relative step) {
  return step == FontSize::Relative::larger ? FontSize::keywordScale : smallerStepInEms;
}

// A length font size in ems of the font size f it is relative to: f is the em, half of it
// the ex, and the reference of every percentage.
double lengthInEmsOf(const Length& length, double f) {
  // The caller multiplies the result by f again, so each branch divides by f, and f must not be
  // zero. An absolute length therefore comes out independent of the parent's size, apart from
  // rounding.
  if (const auto* absolute = std::get_if<Length::Absolute>(&length.value())) {
    return Length::absoluteLengthInUserUnits(absolute->value, absolute->unit) / f;
  }
  if (const auto* relative = std::get_if<Length::Relative>(&length.value())) {
    const double v = relative->value;
    switch (relative->unit) {
      // The ex is taken as half of f, not from the conversion's x-height: 2 ex at f = 16 is (8 *
      // 2) / 16 = 1 em.
      case Length::RelativeUnit::exs: return ((FontSize::defaultExsPerEm * f) * v) / f;
      case Length::RelativeUnit::ems: return (v * f) / f;
      // 150 percent at f = 16 is (1.5 * 16) / 16 = 1.5 em, whatever percentRelative says.
      case Length::RelativeUnit::percent: return ((v / 100) * f) / f;
    }
  }
  return std::get<Length::User>(length.value()).value / f;
}

}  // namespace

// Keywords are matched on the lower-cased copy, but the length reader gets the text as written and
// handles the case of units itself. Text that is neither gives no value.
std::optional<FontSize> FontSize::read(std::string_view text) {
  const std::string lower = lowercased(text);
  if (const auto keyword = keywordFromRawValue<Absolute>(lower)) return absolute(*keyword);
  if (const auto keyword = keywordFromRawValue<Relative>(lower)) return relative(*keyword);
  if (const auto size = Length::read(text)) return length(*size);
  return std::nullopt;
}

std::string FontSize::description() const {
  if (const auto* keyword = std::get_if<Absolute>(&mValue)) return svg::description(*keyword);
  if (const auto* keyword = std::get_if<Relative>(&mValue)) return svg::description(*keyword);
  return std::get<Length>(mValue).description();
}

// Every form is first turned into ems of conversion.fontSize and then scaled by it. Size keywords
// scale with the parent too: x-large at 16 is 1.44 * 16 = 23.04, and at 10 it is 14.4.
double FontSize::inUserUnits(const Length::Conversion& conversion) const {
  const double f = conversion.fontSize;
  double ems = 0;
  if (const auto* keyword = std::get_if<Absolute>(&mValue)) {
    ems = absoluteFontSizeInEms(*keyword);
  } else if (const auto* keyword = std::get_if<Relative>(&mValue)) {
    ems = relativeStepInEms(*keyword);
  } else {
    ems = lengthInEmsOf(std::get<Length>(mValue), f);
  }
  return ems * f;
}

double FontSize::inUnit(Length::AbsoluteUnit unit, const Length::Conversion& conversion) const {
  return Length::userUnitsLengthInAbsolute(inUserUnits(conversion), unit);
}

// The size is resolved against the font size alone, but expressing it in exs divides by
// fontXHeight, and in percent by the reference percentRelative selects. Those fields must be set
// for such units even when the size is a keyword.
double FontSize::inUnit(Length::RelativeUnit unit, const Length::Conversion& conversion) const {
  return Length::userUnitsLengthInRelative(inUserUnits(conversion), unit, conversion.fontXHeight,
                                           conversion.fontSize,
                                           Length::percentReference(conversion));
}

// The enumerator's number is the table index, so the order of Absolute and of all three tables
// must change together.
double FontSize::absoluteFontSizeInEms(Absolute keyword) {
  return absoluteSizesInEms[static_cast<std::size_t>(keyword)];
}

double FontSize::relativeFontSizeInEms(Relative step, Absolute than) {
  const auto& table = step == Relative::larger ? largerThanInEms : smallerThanInEms;
  return table[static_cast<std::size_t>(than)];
}

double FontSize::relativeFontSizeInEms(Relative step, double thanEms) {
  return step == Relative::larger ? thanEms * keywordScale : thanEms / keywordScale;
}

// Here the length goes through Length::inUserUnits with the whole conversion, so exs use
// fontXHeight and percentages follow percentRelative, unlike the lengths inUserUnits resolves
// above. The font size is a divisor and must not be zero.
double FontSize::relativeFontSizeInEms(Relative step, const Length& than,
                                       const Length::Conversion& conversion) {
  const double ems = than.inUserUnits(conversion) / conversion.fontSize;
  return step == Relative::larger ? ems * keywordScale : ems / keywordScale;
}

double FontSize::lengthFontSizeInEms(const Length& length, const Length::Conversion& conversion) {
  return length.inUserUnits(conversion) / conversion.fontSize;
}

// The alternative's index goes in first, so the kind of value is part of the hash, as it is part
// of equality.
void FontSize::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mValue.index()));
  if (const auto* keyword = std::get_if<Absolute>(&mValue)) {
    hashKeyword(hasher, *keyword);
  } else if (const auto* keyword = std::get_if<Relative>(&mValue)) {
    hashKeyword(hasher, *keyword);
  } else {
    std::get<Length>(mValue).hashInto(hasher);
  }
}

}  // namespace bvx::svg
