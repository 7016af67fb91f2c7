// The fill and stroke presentation attributes: a colour, a pattern by its id, none, or
// the current colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/SVGColorAttribute.h"
#include "BvxSVG/UnicodeText.h"

namespace bvx::svg {

class Paint {
 public:
  struct Pattern {
    UnicodeText id;
    friend bool operator==(const Pattern&, const Pattern&) = default;
  };
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  struct CurrentColor {
    friend bool operator==(const CurrentColor&, const CurrentColor&) = default;
  };
  using Value = std::variant<Color, Pattern, None, CurrentColor>;

  static Paint color(const Color& color) { return Paint(color); }
  static Paint pattern(UnicodeText id) { return Paint(Pattern{std::move(id)}); }
  static Paint none() { return Paint(None{}); }
  static Paint currentColor() { return Paint(CurrentColor{}); }

  // "none" and "currentColor" in any letter case and with white space anywhere, then a
  // colour, then a local reference ("url(#p1)" or "#p1") naming a pattern; "#abc" is a
  // colour, since colours are tried first.
  static std::optional<Paint> read(std::string_view text);

  const Value& value() const { return mValue; }
  // "none", "currentColor", the colour's text, or "url(#" id ")".
  std::string description() const;

  friend bool operator==(const Paint& a, const Paint& b) { return a.mValue == b.mValue; }
  void hashInto(Hasher& hasher) const;

 private:
  explicit Paint(Value value) : mValue(std::move(value)) {}
  Value mValue;
};

}  // namespace bvx::svg
