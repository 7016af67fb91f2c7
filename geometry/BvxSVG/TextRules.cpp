// Unicode text rules over ICU's character properties, case mapping and normaliser, each
// behind an ASCII fast path.
#include "BvxSVG/TextRules.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <stdexcept>

namespace bvx::svg {

namespace {

// Stands in for bytes that cannot be decoded. A text may also contain this character itself, so
// only the valid flag of nextCharacter tells the two cases apart.
constexpr char32_t replacementCharacter = 0xFFFD;

// The range from '\t' to '\r' is 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool isASCIIWhiteSpace(unsigned char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// ICU owns the shared instance, so it is handed out by reference and must not be deleted.
const icu::Normalizer2& nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || normalizer == nullptr) {
    throw std::runtime_error("the Unicode normalisation data is not available");
  }
  return *normalizer;
}

// ICU works on UTF-16 with 32-bit lengths, so the text's size must fit in an int32_t.
icu::UnicodeString nfcOf(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString normal = nfc().normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                                  text.data(), static_cast<int32_t>(text.size()))),
                                              status);
  if (U_FAILURE(status)) throw std::runtime_error("Unicode normalisation failed");
  return normal;
}

}  // namespace

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass as ASCII.
// The empty text counts as ASCII.
bool isASCII(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

// The position must be inside the text, because the lead byte is read without a check.
char32_t nextCharacter(std::string_view text, std::size_t& position, bool* valid) {
  const unsigned char lead = static_cast<unsigned char>(text[position]);
  if (valid != nullptr) *valid = true;
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  int32_t offset = static_cast<int32_t>(position);
  UChar32 character = 0;
  // The macro advances offset and reports an ill-formed sequence as a negative character.
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()),
          character);
  position = static_cast<std::size_t>(offset);
  if (character < 0) {
    if (valid != nullptr) *valid = false;
    return replacementCharacter;
  }
  return static_cast<char32_t>(character);
}

std::string lowercased(std::string_view text) {
  if (isASCII(text)) {
    std::string lower(text);
    for (char& byte : lower) {
      if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return lower;
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the result independent of the user's language; under Turkish rules "I"
  // would not become "i".
  unicode.toLower(icu::Locale::getRoot());
  std::string lower;
  unicode.toUTF8String(lower);
  return lower;
}

bool isWhiteSpace(char32_t character) {
  if (character < 0x80) return isASCIIWhiteSpace(static_cast<unsigned char>(character));
  return u_hasBinaryProperty(static_cast<UChar32>(character), UCHAR_WHITE_SPACE);
}

bool isAlphabetic(char32_t character) {
  if (character < 0x80) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
  }
  return u_hasBinaryProperty(static_cast<UChar32>(character), UCHAR_ALPHABETIC);
}

bool isBlank(char32_t character) {
  // Tab needs its own test, being a control character and not a space separator.
  if (character < 0x80) return character == ' ' || character == '\t';
  return u_charType(static_cast<UChar32>(character)) == U_SPACE_SEPARATOR;
}

// Copies the original bytes rather than re-encoding characters, so undecodable bytes are kept
// unchanged.
std::string withoutWhiteSpace(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  forEachCharacter(text, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (!isWhiteSpace(character)) kept.append(text.substr(begin, end - begin));
  });
  return kept;
}

// For "  a b " first becomes 2 and last 5, giving "a b"; the inner blank survives because last
// moves on at b. The result points into the caller's text and must not outlive it.
std::string_view trimmingBlanks(std::string_view text) {
  std::size_t first = text.size();
  std::size_t last = 0;
  forEachCharacter(text, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (isBlank(character)) return;
    if (first == text.size()) first = begin;
    last = end;
  });
  return first == text.size() ? std::string_view() : text.substr(first, last - first);
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // ASCII characters have no decompositions: two ASCII texts are equivalent only when equal.
  if (isASCII(a) && isASCII(b)) return false;
  // One ASCII side is not enough to decide: the Kelvin sign normalises to "K".
  return nfcOf(a) == nfcOf(b);
}

// ASCII text is already in composed form, so it is returned as it is.
std::string canonicalComposition(std::string_view text) {
  if (isASCII(text)) return std::string(text);
  std::string composed;
  nfcOf(text).toUTF8String(composed);
  return composed;
}

}  // namespace bvx::svg
