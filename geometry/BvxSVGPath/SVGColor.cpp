// Reading and writing the SVG colour syntax. Keyword matching follows Unicode: the text is
// lower-cased by the full Unicode mapping and only its Alphabetic characters are kept, so
// "Light Goldenrod Yellow" and even a Kelvin sign for the k of "black" find their keyword.
// ASCII texts, all a user normally types, never reach ICU.
#include "BvxSVGPath/SVGColor.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

namespace bvx {

namespace {

constexpr int byteLimit = 255;

bool isASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isASCIIWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

icu::UnicodeString unicodeText(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

// The text by the Unicode lower-case mapping, every character kept.
std::string lowercased(std::string_view text) {
  if (isASCII(text)) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiLower);
    return result;
  }
  std::string result;
  unicodeText(text).toLower(icu::Locale::getRoot()).toUTF8String(result);
  return result;
}

// The Alphabetic characters of the lower-cased text, in order.
std::string lowercaseLetters(std::string_view text) {
  std::string letters;
  if (isASCII(text)) {
    for (char c : text) {
      const char lower = asciiLower(c);
      if (lower >= 'a' && lower <= 'z') letters += lower;
    }
    return letters;
  }
  const icu::UnicodeString lower = unicodeText(text).toLower(icu::Locale::getRoot());
  icu::UnicodeString kept;
  for (std::int32_t i = 0; i < lower.length(); i = lower.moveIndex32(i, 1)) {
    const UChar32 c = lower.char32At(i);
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) kept.append(c);
  }
  kept.toUTF8String(letters);
  return letters;
}

// The text without any character of the Unicode White_Space property.
std::string withoutWhiteSpace(std::string_view text) {
  std::string result;
  if (isASCII(text)) {
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [](char c) { return !isASCIIWhiteSpace(c); });
    return result;
  }
  const icu::UnicodeString unicode = unicodeText(text);
  icu::UnicodeString kept;
  for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
    const UChar32 c = unicode.char32At(i);
    if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) kept.append(c);
  }
  kept.toUTF8String(result);
  return result;
}

int digitValue(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// A byte written as a digit group: an optional sign and one or more digits of the radix,
// nothing else, worth at most 255; after "-" only zero is readable.
std::optional<int> digitGroup(std::string_view text, int radix) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    const int digit = digitValue(c, radix);
    if (digit < 0) return std::nullopt;
    value = value * radix + digit;
    if (value > byteLimit) return std::nullopt;
  }
  if (negative && value != 0) return std::nullopt;
  return value;
}

std::uint32_t packed(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
         static_cast<std::uint32_t>(blue);
}

// "#RGB" or "#RRGGBB" without its "#".
std::optional<std::uint32_t> hexadecimalValue(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
  const std::size_t width = digits.size() / 3;
  int channels[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int> channel = digitGroup(digits.substr(i * width, width), 16);
    if (!channel) return std::nullopt;
    channels[i] = width == 1 ? *channel * 0x11 : *channel;
  }
  return packed(channels[0], channels[1], channels[2]);
}

// The pieces of "rgb(...)" between its parentheses; unreadable pieces are skipped, and a
// percentage from 101% up is skipped like them, as no byte holds its value.
std::optional<std::uint32_t> functionalValue(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::string inside = withoutWhiteSpace(text.substr(open + 1, text.size() - open - 2));
  std::vector<int> components;
  std::string_view rest = inside;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (piece.empty()) continue;
    if (piece.back() == '%') {
      const std::optional<int> percent = digitGroup(piece.substr(0, piece.size() - 1), 10);
      if (percent && *percent <= 100) components.push_back(*percent * byteLimit / 100);
    } else if (const std::optional<int> value = digitGroup(piece, 10)) {
      components.push_back(*value);
    }
  }
  if (components.size() != 3) return std::nullopt;
  return packed(components[0], components[1], components[2]);
}

std::optional<std::uint32_t> colorValue(std::string_view text) {
  if (!text.empty() && text.front() == '#') return hexadecimalValue(text.substr(1));
  if (text.size() >= 5 && lowercased(text.substr(0, 4)) == "rgb(" && text.back() == ')') {
    return functionalValue(text);
  }
  return svgColorKeywordRGB(lowercaseLetters(text));
}

}  // namespace

std::optional<Color> colorFromSVGColorData(std::string_view text, double alpha) {
  const std::optional<std::uint32_t> value = colorValue(text);
  if (!value) return std::nullopt;
  return Color::fromRGB(*value, alpha);
}

std::string svgColorData(const Color& color) {
  constexpr char digits[] = "0123456789ABCDEF";
  const std::uint32_t value = color.rgb();
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  return text;
}

Color colorFromStringLiteral(std::string_view text) {
  if (text.size() == 9 && text.front() == '#') {
    std::uint32_t argb = 0;
    bool readable = true;
    for (std::size_t i = 1; i < 9 && readable; i += 2) {
      const std::optional<int> group = digitGroup(text.substr(i, 2), 16);
      readable = group.has_value();
      if (readable) argb = argb << 8 | static_cast<std::uint32_t>(*group);
    }
    if (readable) return Color::fromARGB(argb);
  }
  if (lowercased(text) == "clear") return Color::Named::clear;
  return colorFromSVGColorData(text, 1).value_or(Color::nan);
}

Color colorFromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Color::fromRGB(packed(red, green, blue), 1);
}

const std::map<std::string, Color, std::less<>>& Color::SVG::keywordColors() {
  static const std::map<std::string, Color, std::less<>> table = [] {
    std::map<std::string, Color, std::less<>> colors;
    for (const SVGColorKeyword& keyword : svgColorKeywords) {
      colors.emplace(keyword.name, Color::fromRGB(keyword.rgb, 1));
    }
    return colors;
  }();
  return table;
}

}  // namespace bvx
