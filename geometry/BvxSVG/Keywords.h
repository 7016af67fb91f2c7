// The keyword enumerations of the SVG attribute types (visibility, font style, tools,
// units ...) share one shape: each case has one text, which its readers accept and its
// writers write. A type joins by specialising KeywordTexts with its texts in case order.
//
//   rawValue(e)                   the case's text (also its description)
//   keywordFromRawValue<E>(text)  the case whose text equals text exactly
//   keywordFromText<E>(text)      the same after Unicode lower-casing of text, the
//                                 attribute reader of every keyword type whose
//                                 KeywordTexts does not set matchesTextAsWritten
//   allCases<E>()                 every case in declaration order
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/TextRules.h"
#include "BvxSVG/UnicodeText.h"

namespace bvx::svg {

template <class E>
struct KeywordTexts;

template <class E>
concept KeywordEnum = requires {
  KeywordTexts<E>::texts;
};

template <KeywordEnum E>
constexpr std::size_t keywordCount() {
  return KeywordTexts<E>::texts.size();
}

template <KeywordEnum E>
constexpr std::string_view rawValue(E value) {
  return KeywordTexts<E>::texts[static_cast<std::size_t>(value)];
}

template <KeywordEnum E>
std::string description(E value) {
  return std::string(rawValue(value));
}

template <KeywordEnum E>
constexpr std::array<E, keywordCount<E>()> allCases() {
  std::array<E, keywordCount<E>()> cases{};
  for (std::size_t index = 0; index < cases.size(); ++index) cases[index] = static_cast<E>(index);
  return cases;
}

template <KeywordEnum E>
std::optional<E> keywordFromRawValue(std::string_view text) {
  const auto& texts = KeywordTexts<E>::texts;
  for (std::size_t index = 0; index < texts.size(); ++index) {
    if (texts[index] == text) return static_cast<E>(index);
  }
  return std::nullopt;
}

template <class E>
constexpr bool keywordReaderLowerCases() {
  if constexpr (requires { KeywordTexts<E>::matchesTextAsWritten; }) {
    return !KeywordTexts<E>::matchesTextAsWritten;
  } else {
    return true;
  }
}

template <KeywordEnum E>
std::optional<E> keywordFromText(std::string_view text) {
  if constexpr (keywordReaderLowerCases<E>()) {
    return keywordFromRawValue<E>(lowercased(text));
  } else {
    return keywordFromRawValue<E>(text);
  }
}

// Keywords hash by their text, which distinguishes them as their cases do.
template <KeywordEnum E>
void hashKeyword(Hasher& hasher, E value) {
  hashBytes(hasher, rawValue(value));
}

}  // namespace bvx::svg
