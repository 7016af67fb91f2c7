// Font families and the font-family list.
#include "BvxSVG/FontFamily.h"

#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

bool isOnlyWhiteSpace(std::string_view text) {
  bool only = true;
  forEachCharacter(text, [&](char32_t character, std::size_t, std::size_t) {
    if (!isWhiteSpace(character)) only = false;
  });
  return only;
}

}  // namespace

// Text that is no generic keyword is taken as a family name, so there is no failure result. Blanks
// are not trimmed here; list does that before calling.
FontFamily FontFamily::read(std::string_view text) {
  if (const auto family = keywordFromRawValue<Generic>(text)) return generic(*family);
  return named(UnicodeText(text));
}

std::optional<std::vector<FontFamily>> FontFamily::list(std::string_view text) {
  std::vector<FontFamily> families;
  std::size_t start = 0;
  // start steps one past each comma, and past the end after the last piece, which stops the loop.
  // For "a,,b" it goes 0, 2, 3, 5: the empty piece is skipped and two families remain.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view piece = text.substr(start, comma - start);
    if (!piece.empty() && !isOnlyWhiteSpace(piece)) families.push_back(read(trimmingBlanks(piece)));
    start = comma + 1;
  }
  // A text of nothing but commas and white space counts as no list, not as an empty one.
  if (families.empty()) return std::nullopt;
  return families;
}

std::string FontFamily::listDescription(const std::vector<FontFamily>& families) {
  std::string text;
  for (std::size_t index = 0; index < families.size(); ++index) {
    if (index > 0) text += ",";
    text += families[index].description();
  }
  return text;
}

std::string FontFamily::description() const {
  if (const auto* family = std::get_if<Generic>(&mValue)) return svg::description(*family);
  return std::get<UnicodeText>(mValue).str();
}

void FontFamily::hashInto(Hasher& hasher) const {
  // The alternative's index goes in first, so a generic family and a name differ in what they feed
  // the hasher even if their contents agree.
  hasher.combine(static_cast<std::uint64_t>(mValue.index()));
  if (const auto* family = std::get_if<Generic>(&mValue)) {
    hashKeyword(hasher, *family);
  } else {
    std::get<UnicodeText>(mValue).hashInto(hasher);
  }
}

}  // namespace bvx::svg
