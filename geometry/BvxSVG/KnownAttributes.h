// The attributes of an element start that the parser reads, found in one pass over the
// element's attribute list: each name is recognised once, instead of every reader
// scanning the whole list for its own name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "BvxSVG/XMLEventReader.h"

namespace bvx::svg {

// Every attribute name some element kind or basic shape reads, as the document spells it.
// clang-format off
enum class AttributeName : std::uint8_t {
  id, language,
  visibility, color, stroke, strokeOpacity, strokeWidth, fill, fillOpacity, fontFamily,
  fontStyle, fontVariant, fontWeight, fontStretch, fontSize,
  transform, label, tool,
  viewBox, preserveAspectRatio, x, y, width, height,
  patternUnits, patternContentUnits, patternTransform,
  d, href,
  rx, ry, cx, cy, r, x1, y1, x2, y2, points,
};
// clang-format on

inline constexpr std::size_t attributeNameCount =
    static_cast<std::size_t>(AttributeName::points) + 1;

// The names as documents spell them, in the order of AttributeName.
// clang-format off
inline constexpr std::array<std::string_view, attributeNameCount> attributeNameTexts{
    "id", "xml:lang",
    "visibility", "color", "stroke", "stroke-opacity", "stroke-width", "fill", "fill-opacity",
    "font-family", "font-style", "font-variant", "font-weight", "font-stretch", "font-size",
    "transform", "brivex:label", "brivex:tool",
    "viewBox", "preserveAspectRatio", "x", "y", "width", "height",
    "patternUnits", "patternContentUnits", "patternTransform",
    "d", "href",
    "rx", "ry", "cx", "cy", "r", "x1", "y1", "x2", "y2", "points",
};
// clang-format on

// The name a document's attribute name is, compared exactly (case and prefix as written).
std::optional<AttributeName> attributeName(std::string_view text);

class KnownAttributes {
 public:
  // The first attribute of each known name counts, as a scan from the start finds it.
  explicit KnownAttributes(std::span<const XMLAttribute> attributes);

  std::optional<std::string_view> operator[](AttributeName name) const {
    if (!has(name)) return std::nullopt;
    const Value& value = mValues[static_cast<std::size_t>(name)];
    return std::string_view(value.data, value.size);
  }
  bool has(AttributeName name) const { return (mPresent & bit(name)) != 0; }
  // Whether the element has none of the attributes any kind reads.
  bool none() const { return mPresent == 0; }
  // Whether any of the names (a mask of bit(name)) is present.
  bool hasAny(std::uint64_t names) const { return (mPresent & names) != 0; }

  static constexpr std::uint64_t bit(AttributeName name) {
    return std::uint64_t{1} << static_cast<unsigned>(name);
  }

 private:
  // Entries of absent names stay unwritten: an element start touches only its own.
  struct Value {
    const char* data;
    std::size_t size;
  };
  std::uint64_t mPresent = 0;
  std::array<Value, attributeNameCount> mValues;
};

static_assert(attributeNameCount <= 64, "the presence mask holds one bit per name");

}  // namespace bvx::svg
