// The attribute groups every element carries: CoreAttributes (id and language) and
// PresentationAttributes (visibility, colour, stroke, fill, opacities, stroke width and
// font), every field optional: absent means the element does not set it itself. Each
// group lists itself as ordered (key, value) pairs, a pair without a value holding its
// place and writing no XML attribute.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/FontFamily.h"
#include "BvxSVG/FontSize.h"
#include "BvxSVG/FontStretch.h"
#include "BvxSVG/FontStyle.h"
#include "BvxSVG/FontVariant.h"
#include "BvxSVG/FontWeight.h"
#include "BvxSVG/Length.h"
#include "BvxSVG/Paint.h"
#include "BvxSVG/SVGColorAttribute.h"
#include "BvxSVG/UnicodeText.h"
#include "BvxSVG/Visibility.h"

namespace bvx::svg {

// One attribute of an attribute list: its name as the document shows it ("xml:lang",
// "brivex:label") and its unescaped text, absent when the attribute is not written.
struct AttributePair {
  std::string_view key;
  std::optional<std::string> value;
  friend bool operator==(const AttributePair&, const AttributePair&) = default;
};
using AttributeList = std::vector<AttributePair>;

struct CoreAttributes {
  static constexpr std::string_view idName = "id";
  static constexpr std::string_view languageName = "xml:lang";

  std::optional<UnicodeText> id;
  std::optional<UnicodeText> language;

  // ("id", id), ("xml:lang", language).
  AttributeList attributes() const;
  void appendAttributes(AttributeList& list) const;

  friend bool operator==(const CoreAttributes&, const CoreAttributes&) = default;
  void hashInto(Hasher& hasher) const;
};

struct PresentationAttributes {
  static constexpr std::string_view visibilityName = "visibility";
  static constexpr std::string_view colorName = "color";
  static constexpr std::string_view strokeName = "stroke";
  static constexpr std::string_view strokeOpacityName = "stroke-opacity";
  static constexpr std::string_view strokeWidthName = "stroke-width";
  static constexpr std::string_view fillName = "fill";
  static constexpr std::string_view fillOpacityName = "fill-opacity";
  static constexpr std::string_view fontFamilyName = "font-family";
  static constexpr std::string_view fontStyleName = "font-style";
  static constexpr std::string_view fontVariantName = "font-variant";
  static constexpr std::string_view fontWeightName = "font-weight";
  static constexpr std::string_view fontStretchName = "font-stretch";
  static constexpr std::string_view fontSizeName = "font-size";

  std::optional<Visibility> visibility;
  std::optional<Color> color;
  std::optional<Paint> stroke;
  std::optional<double> strokeOpacity;  // any double: no clamping when held or written
  std::optional<Length> strokeWidth;
  std::optional<Paint> fill;
  std::optional<double> fillOpacity;
  std::optional<std::vector<FontFamily>> fontFamily;  // present and empty differs from absent
  std::optional<FontStyle> fontStyle;
  std::optional<FontVariant> fontVariant;
  std::optional<FontWeight> fontWeight;
  std::optional<FontStretch> fontStretch;
  std::optional<FontSize> fontSize;

  // Thirteen pairs in field order, each value the field's text.
  AttributeList attributes() const;
  void appendAttributes(AttributeList& list) const;

  friend bool operator==(const PresentationAttributes&, const PresentationAttributes&) = default;
  void hashInto(Hasher& hasher) const;
};

// Feeds a presence mark, then the value when present.
template <class T, class Feed>
void hashOptional(Hasher& hasher, const std::optional<T>& value, Feed feed) {
  hasher.combine(value.has_value());
  if (value) feed(*value);
}

template <class T>
void hashOptional(Hasher& hasher, const std::optional<T>& value) {
  hashOptional(hasher, value, [&](const T& present) {
    if constexpr (KeywordEnum<T>) {
      hashKeyword(hasher, present);
    } else if constexpr (std::is_same_v<T, double>) {
      hasher.combine(present);
    } else {
      present.hashInto(hasher);
    }
  });
}

}  // namespace bvx::svg
