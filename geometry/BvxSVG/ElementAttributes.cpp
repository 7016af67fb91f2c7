// The core and presentation attribute groups: their lists and hashing.
#include "BvxSVG/ElementAttributes.h"

#include "BvxPrimitive/NumberText.h"

namespace bvx::svg {

namespace {

// Turns the two attribute groups into lists of names with optional text, and into hash input. The
// small helpers carry absence through: an unset value stays nullopt, a set one is formatted by a
// function fitted to its type. appendAttributes adds entries in a fixed order to whatever list the
// caller holds, and attributes calls it on an empty one. Hashing reads the fields themselves, not
// their text.
template <class T, class Text>
std::optional<std::string> textOf(const std::optional<T>& value, Text text) {
  if (!value) return std::nullopt;
  return text(*value);
}

// The untaken branch is discarded for each T, so a keyword enum needs no description() member and
// other types need no free function.
template <class T>
std::optional<std::string> descriptionOf(const std::optional<T>& value) {
  return textOf(value, [](const T& present) {
    if constexpr (KeywordEnum<T>) {
      return description(present);
    } else {
      return present.description();
    }
  });
}

std::optional<std::string> numberTextOf(const std::optional<double>& value) {
  return textOf(value, [](double number) { return plainNumberText(number); });
}

// One argument selects this overload and two the template above, so the call inside does not
// recurse.
std::optional<std::string> textOf(const std::optional<UnicodeText>& value) {
  return textOf(value, [](const UnicodeText& text) { return text.str(); });
}

}  // namespace

AttributeList CoreAttributes::attributes() const {
  AttributeList list;
  appendAttributes(list);
  return list;
}

void CoreAttributes::appendAttributes(AttributeList& list) const {
  // An unset field is still pushed, without a value: an id of p1 and no language gives two
  // entries, the second holding nullopt.
  list.push_back({idName, textOf(id)});
  list.push_back({languageName, textOf(language)});
}

void CoreAttributes::hashInto(Hasher& hasher) const {
  hashOptional(hasher, id);
  hashOptional(hasher, language);
}

AttributeList PresentationAttributes::attributes() const {
  AttributeList list;
  appendAttributes(list);
  return list;
}

void PresentationAttributes::appendAttributes(AttributeList& list) const {
  list.push_back({visibilityName, descriptionOf(visibility)});
  list.push_back({colorName, descriptionOf(color)});
  list.push_back({strokeName, descriptionOf(stroke)});
  list.push_back({strokeOpacityName, numberTextOf(strokeOpacity)});
  list.push_back({strokeWidthName, descriptionOf(strokeWidth)});
  list.push_back({fillName, descriptionOf(fill)});
  list.push_back({fillOpacityName, numberTextOf(fillOpacity)});
  // The families are formatted together by a function of their own, since a vector has no
  // description() member.
  list.push_back({fontFamilyName, textOf(fontFamily, FontFamily::listDescription)});
  list.push_back({fontStyleName, descriptionOf(fontStyle)});
  list.push_back({fontVariantName, descriptionOf(fontVariant)});
  list.push_back({fontWeightName, descriptionOf(fontWeight)});
  list.push_back({fontStretchName, descriptionOf(fontStretch)});
  list.push_back({fontSizeName, descriptionOf(fontSize)});
}

void PresentationAttributes::hashInto(Hasher& hasher) const {
  hashOptional(hasher, visibility);
  hashOptional(hasher, color);
  hashOptional(hasher, stroke);
  hashOptional(hasher, strokeOpacity);
  hashOptional(hasher, strokeWidth);
  hashOptional(hasher, fill);
  hashOptional(hasher, fillOpacity);
  hashOptional(hasher, fontFamily, [&](const std::vector<FontFamily>& families) {
    // The count goes in ahead of the families, so the hash input shows where the list ends and the
    // font style begins.
    hasher.combine(static_cast<std::uint64_t>(families.size()));
    for (const FontFamily& family : families) family.hashInto(hasher);
  });
  hashOptional(hasher, fontStyle);
  hashOptional(hasher, fontVariant);
  hashOptional(hasher, fontWeight);
  hashOptional(hasher, fontStretch);
  hashOptional(hasher, fontSize);
}

}  // namespace bvx::svg
