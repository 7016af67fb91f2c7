// SVG colours: the hexadecimal, functional and keyword forms, and their texts.
#include "BvxSVG/SVGColorAttribute.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "BvxSVG/TextRules.h"
#include "BvxSVGPath/SVGColorKeywords.h"

namespace bvx::svg {

namespace {

// Our keyword order is the SVG 1.1 table's (gray, grey, green), the shared table's is
// strictly alphabetical (gray, green, grey): the keyword of each shared-table row.
constexpr std::array<Color::Keyword, 147> keywordOfSharedRow = [] {
  // A row that matches none of our texts would stay at zero, which is aliceBlue. The static_assert
  // below checks the pairing from the other side: every one of our keywords must have a row.
  std::array<Color::Keyword, 147> keywords{};
  const auto& texts = KeywordTexts<Color::Keyword>::texts;
  for (std::size_t row = 0; row < svgColorKeywords.size(); ++row) {
    for (std::size_t index = 0; index < texts.size(); ++index) {
      if (texts[index] == svgColorKeywords[row].name)
        keywords[row] = static_cast<Color::Keyword>(index);
    }
  }
  return keywords;
}();

// Compares every text with the whole table, a cost paid at compile time in the assertion below.
constexpr bool everyKeywordHasASharedRow() {
  for (const std::string_view text : KeywordTexts<Color::Keyword>::texts) {
    if (std::none_of(svgColorKeywords.begin(), svgColorKeywords.end(),
                     [&](const SVGColorKeyword& row) { return row.name == text; })) {
      return false;
    }
  }
  return true;
}
// Reading a keyword searches only the shared table, and asRGB dereferences its lookup without a
// check, so both rely on this.
static_assert(everyKeywordHasASharedRow(), "a colour keyword is missing from the shared table");

// An optional sign and at least one digit of the radix, nothing else, within int64.
std::optional<std::int64_t> integerFromText(std::string_view text, int radix) {
  // The sign is taken off by hand because from_chars accepts no "+", and no "-" for an unsigned
  // result. A second sign, as in "+-5", therefore fails there.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, radix);
  // Requiring the end of the text rejects a number with something after it, such as "12px"; a
  // magnitude beyond 64 bits arrives here as an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t largestPositive = std::numeric_limits<std::int64_t>::max();
  // The negative range reaches one further: a magnitude of 2^63 is valid only with a minus sign.
  if (magnitude > largestPositive + (negative ? 1 : 0)) return std::nullopt;
  // Subtracting while still unsigned lets 2^63 become the smallest int64, where negating a signed
  // value would overflow.
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::optional<int> byteFromText(std::string_view text, int radix) {
  const auto value = integerFromText(text, radix);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return static_cast<int>(*value);
}

// Takes the text after the "#", in exactly three or six characters; any other length is no colour.
std::optional<Color> hexadecimalColor(std::string_view digits) {
  std::array<int, 3> components{};
  if (digits.size() == 3) {
    for (std::size_t index = 0; index < 3; ++index) {
      const auto digit = byteFromText(digits.substr(index, 1), 16);
      if (!digit) return std::nullopt;
      // Multiplying by 17 repeats the digit as a pair: "3" gives 51, which is 0x33, and "f" gives
      // 255.
      components[index] = *digit * 17;
    }
  } else if (digits.size() == 6) {
    for (std::size_t index = 0; index < 3; ++index) {
      const auto pair = byteFromText(digits.substr(2 * index, 2), 16);
      if (!pair) return std::nullopt;
      components[index] = *pair;
    }
  } else {
    return std::nullopt;
  }
  return Color::rgb(components[0], components[1], components[2]);
}

std::optional<int> functionalComponent(std::string_view piece) {
  if (!piece.empty() && piece.back() == '%') {
    const auto percent = byteFromText(piece.substr(0, piece.size() - 1), 10);
    if (!percent) return std::nullopt;
    // Integer division drops the fraction: 50% gives 12750 / 100 = 127.
    return *percent > 100 ? 255 : *percent * 255 / 100;
  }
  const auto value = integerFromText(piece, 10);
  if (!value) return std::nullopt;
  // Clamping happens in 64 bits, before the cast, so a huge number becomes 255 instead of being
  // cut to an arbitrary int; 300 gives 255 and -5 gives 0.
  return static_cast<int>(std::clamp<std::int64_t>(*value, 0, 255));
}

bool beginsWithRGBFunction(std::string_view text) {
  return text.size() >= 4 && lowercased(text.substr(0, 4)) == "rgb(";
}

std::optional<Color> functionalColor(std::string_view text) {
  // Drops "rgb(" and ")". The caller has checked both, so the text has at least five characters
  // and the length cannot go below zero.
  const std::string_view inner = text.substr(4, text.size() - 5);
  std::vector<int> components;
  std::size_t start = 0;
  // The comparison includes the end so that an empty last piece is still a valid substr. For
  // "1,2,3" the pieces start at 0, 2 and 4, and the next start, 6, ends the loop.
  while (start <= inner.size()) {
    const std::size_t comma = std::min(inner.find(',', start), inner.size());
    const std::string_view piece = inner.substr(start, comma - start);
    // An empty or unreadable piece adds nothing, and the count after the loop decides: "1,,2,3"
    // still has its three components.
    if (!piece.empty()) {
      if (const auto component = functionalComponent(withoutWhiteSpace(piece))) {
        components.push_back(*component);
      }
    }
    start = comma + 1;
  }
  if (components.size() != 3) return std::nullopt;
  return Color::rgb(components[0], components[1], components[2]);
}

// Reduces the text to lower-case letters and looks those up, so "Alice-Blue" is searched as
// "aliceblue".
std::optional<Color> keywordColor(std::string_view text) {
  std::string letters;
  const std::string lower = lowercased(text);
  forEachCharacter(lower, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (isAlphabetic(character)) letters.append(lower, begin, end - begin);
  });
  // The binary search depends on the shared table being sorted by name. It finds the first row not
  // below the letters, so the name must still be compared: "bluish" lands on "brown", and a text
  // without letters on the first row.
  const auto row = std::lower_bound(
      svgColorKeywords.begin(), svgColorKeywords.end(), std::string_view(letters),
      [](const SVGColorKeyword& keyword, std::string_view name) { return keyword.name < name; });
  if (row == svgColorKeywords.end() || row->name != letters) return std::nullopt;
  // The row number is not a Keyword value, because the two orders differ around green and grey;
  // the map translates it.
  return Color::keyword(
      keywordOfSharedRow[static_cast<std::size_t>(row - svgColorKeywords.begin())]);
}

}  // namespace

// The first character or function name settles the form, and a failure there is final: "#red" is
// not tried as a keyword. An "rgb(" without its final ")" does go on to the keyword lookup, where
// its letters match nothing.
std::optional<Color> Color::read(std::string_view text) {
  if (!text.empty() && text.front() == '#') return hexadecimalColor(text.substr(1));
  if (beginsWithRGBFunction(text) && text.back() == ')') return functionalColor(text);
  return keywordColor(text);
}

// Unpacks 0xRRGGBB: aliceBlue, 0xF0F8FF, gives 240, 248 and 255.
Color Color::asRGB(Keyword keyword) {
  const std::uint32_t packed = *svgColorKeywordRGB(rawValue(keyword));
  return rgb(static_cast<int>(packed >> 16), static_cast<int>((packed >> 8) & 0xFF),
             static_cast<int>(packed & 0xFF));
}

std::string Color::description() const {
  if (const auto* keyword = std::get_if<Keyword>(&mValue)) return std::string(rawValue(*keyword));
  const RGB& components = std::get<RGB>(mValue);
  return "rgb(" + std::to_string(components.r) + "," + std::to_string(components.g) + "," +
         std::to_string(components.b) + ")";
}

std::uint32_t Color::xrgb() const {
  if (const auto* keyword = std::get_if<Keyword>(&mValue)) return asRGB(*keyword).xrgb();
  const RGB& components = std::get<RGB>(mValue);
  // Unsigned arithmetic: components outside 0...255, which only a caller can build,
  // wrap instead of overflowing.
  return static_cast<std::uint32_t>(components.r) * 65536u +
         static_cast<std::uint32_t>(components.g) * 256u + static_cast<std::uint32_t>(components.b);
}

// The index of the alternative goes in first, so a keyword and an rgb colour feed the hash
// differently, in line with equality, which never matches the two.
void Color::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mValue.index()));
  if (const auto* keyword = std::get_if<Keyword>(&mValue)) {
    hashKeyword(hasher, *keyword);
  } else {
    const RGB& components = std::get<RGB>(mValue);
    hasher.combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(components.r)));
    hasher.combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(components.g)));
    hasher.combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(components.b)));
  }
}

}  // namespace bvx::svg
