// SVG path scanning, hexadecimal texts and case-insensitive comparisons.
#include "device/DeviceTextHelpers.h"

#include <locale.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "util/CLocaleText.h"

namespace {

// The casts through unsigned char matter: a negative char passed straight to toupper or tolower is
// undefined behaviour.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

double ParseSVGNumber(const std::string& text, size_t& position) {
  if (position >= text.size()) return 0.0;
  const char* start = text.c_str() + position;
  char* end = nullptr;
  const double value = strtod_l(start, &end, NumericCLocale());
  // The position moves by what strtod_l consumed, leading blanks included. Commas are not skipped:
  // "12.5,3" read from 0 gives 12.5 and leaves the position at 4, on the comma. Where no number
  // starts, the position stays put, so a loop over numbers must not rely on it advancing.
  position += static_cast<size_t>(end - start);
  // An infinite or undefined coordinate would reach the machine as garbage.
  return std::isfinite(value) ? value : 0.0;
}

char NextSVGPathCommand(const std::string& text, size_t& position, size_t end) {
  end = std::min(end, text.size());
  while (position < end && (std::isspace(static_cast<unsigned char>(text[position])) || text[position] == ',')) {
    ++position;
  }
  if (position >= end) return 0;
  const char c = text[position];
  // strchr also finds the terminating zero of its list, so a zero character inside the text would
  // pass as a command without the second test.
  if (std::strchr("ACHLMQSTVZ", Upper(c)) == nullptr || c == '\0') return 0;
  ++position;
  return c;
}

std::string BytesToHexString(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

std::vector<uint8_t> HexStringToBytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    // Read as far as the pair is hexadecimal: "7z" is 7, "zz" is 0.
    int value = 0;
    if (high >= 0) value = low >= 0 ? high * 16 + low : high;
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix) {
  // Without this length check std::equal would read past the end of a text shorter than the
  // prefix.
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return Upper(a) == Upper(b); });
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool MatchesNamePattern(const std::string& text, const std::string& part) {
  // regex_match must cover the whole text, hence the wildcard on either side. The group around the
  // part keeps an alternation such as "a|b" together. In ECMAScript the dot does not match a line
  // break, so a break before or after the match makes the answer false.
  const std::regex pattern("(.*)(" + part + ")(.*)", std::regex::ECMAScript);
  return std::regex_match(text, pattern);
}
