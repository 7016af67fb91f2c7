// One entry of the font-family presentation attribute: a generic family or a family name,
// stored exactly as read (quotes included). The attribute holds a non-empty list of them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Keywords.h"
#include "BvxSVG/UnicodeText.h"

namespace bvx::svg {

class FontFamily {
 public:
  enum class Generic { serif, sansSerif, cursive, fantasy, monospace };
  using Value = std::variant<Generic, UnicodeText>;

  static FontFamily generic(Generic family) { return FontFamily(family); }
  static FontFamily named(UnicodeText name) { return FontFamily(std::move(name)); }

  // A generic family's exact text (case-sensitive: "Serif" is a name), else the name.
  static FontFamily read(std::string_view text);
  // Split at commas; pieces that are empty or only white space dropped, the rest trimmed
  // of blanks (line breaks are kept). No value when no family remains.
  static std::optional<std::vector<FontFamily>> list(std::string_view text);
  // The families' texts joined by "," with no blank; empty for an empty list.
  static std::string listDescription(const std::vector<FontFamily>& families);

  const Value& value() const { return mValue; }
  std::string description() const;

  friend bool operator==(const FontFamily& a, const FontFamily& b) { return a.mValue == b.mValue; }
  void hashInto(Hasher& hasher) const;

 private:
  explicit FontFamily(Value value) : mValue(std::move(value)) {}
  Value mValue;
};

template <>
struct KeywordTexts<FontFamily::Generic> {
  static constexpr std::array<std::string_view, 5> texts{"serif", "sans-serif", "cursive",
                                                         "fantasy", "monospace"};
  static constexpr bool matchesTextAsWritten = true;
};

}  // namespace bvx::svg
