// The font-size presentation attribute: a size keyword ("medium", "x-large"), a step
// relative to the parent's size ("smaller", "larger"), or a length.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Keywords.h"
#include "BvxSVG/Length.h"

namespace bvx::svg {

class FontSize {
 public:
  enum class Absolute { xxSmall, xSmall, small, medium, large, xLarge, xxLarge };
  enum class Relative { smaller, larger };
  using Value = std::variant<Absolute, Relative, Length>;

  static constexpr double mediumInEms = 1;
  static constexpr double keywordScale = 1.2;
  static constexpr double defaultSizeInUserUnits = 16;
  static constexpr double defaultExsPerEm = 0.5;

  static FontSize absolute(Absolute keyword) { return FontSize(keyword); }
  static FontSize relative(Relative keyword) { return FontSize(keyword); }
  static FontSize length(const Length& length) { return FontSize(length); }

  // A keyword in any letter case, whole ("Medium", not " medium"), else a length.
  static std::optional<FontSize> read(std::string_view text);

  const Value& value() const { return mValue; }
  // The keyword's text, or the length's.
  std::string description() const;

  // The size in user units relative to conversion.fontSize (normally the parent's size);
  // nothing else of the conversion is used.
  double inUserUnits(const Length::Conversion& conversion) const;
  double inUnit(Length::AbsoluteUnit unit, const Length::Conversion& conversion) const;
  double inUnit(Length::RelativeUnit unit, const Length::Conversion& conversion) const;

  // Medium is one em; each keyword step multiplies or divides by keywordScale.
  static double absoluteFontSizeInEms(Absolute keyword);
  // One step from a keyword, from stored tables reaching one step beyond xx-small and
  // xx-large.
  static double relativeFontSizeInEms(Relative step, Absolute than);
  static double relativeFontSizeInEms(Relative step, double thanEms);
  static double relativeFontSizeInEms(Relative step, const Length& than,
                                      const Length::Conversion& conversion);
  static double lengthFontSizeInEms(const Length& length, const Length::Conversion& conversion);

  friend bool operator==(const FontSize& a, const FontSize& b) { return a.mValue == b.mValue; }
  void hashInto(Hasher& hasher) const;

 private:
  explicit FontSize(Value value) : mValue(value) {}
  Value mValue;
};

template <>
struct KeywordTexts<FontSize::Absolute> {
  static constexpr std::array<std::string_view, 7> texts{"xx-small", "x-small", "small",   "medium",
                                                         "large",    "x-large", "xx-large"};
};

template <>
struct KeywordTexts<FontSize::Relative> {
  static constexpr std::array<std::string_view, 2> texts{"smaller", "larger"};
};

}  // namespace bvx::svg
