// The Unicode rules the SVG readers apply to attribute and element texts: lower-casing,
// the White_Space and Alphabetic properties, blanks, and canonical equivalence. Texts are
// UTF-8; a byte that starts no valid sequence counts as U+FFFD. Every rule answers ASCII
// text without calling ICU, since nearly all SVG text is ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bvx::svg {

// True when every byte is below 0x80.
bool isASCII(std::string_view text);

// Full Unicode lower-casing, locale-neutral ("İ" becomes "i̇", the Kelvin sign "k").
std::string lowercased(std::string_view text);

// The White_Space property: tab, line feed, vertical tab, form feed, carriage return,
// space, next line, no-break space, the space separators, line and paragraph separator.
bool isWhiteSpace(char32_t character);
// The Alphabetic property (letters of every script, and letter-like marks).
bool isAlphabetic(char32_t character);
// A blank: tab or a space separator (general category Zs); line breaks are not blanks.
bool isBlank(char32_t character);

// The text with every White_Space character deleted.
std::string withoutWhiteSpace(std::string_view text);
// The text without blanks at its start and end.
std::string_view trimmingBlanks(std::string_view text);

// Calls visit(character, begin, end) for each character in order, with the byte range it
// occupies; an invalid byte is passed as U+FFFD covering that one byte.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit);

// Canonical equivalence: equal after canonical normalisation.
bool canonicallyEquivalent(std::string_view a, std::string_view b);
// The canonical composition (NFC) of a text; equivalent texts give the same bytes.
std::string canonicalComposition(std::string_view text);

// One character decoded from text at position (advanced past it); U+FFFD, with *valid
// set false, for bytes that form no valid sequence.
char32_t nextCharacter(std::string_view text, std::size_t& position, bool* valid = nullptr);

template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t begin = position;
    const char32_t character = nextCharacter(text, position);
    visit(character, begin, position);
  }
}

}  // namespace bvx::svg
