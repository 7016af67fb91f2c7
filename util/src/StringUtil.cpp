// StringUtil: text helpers, locale-independent number texts and the UTF-8 conversions.
#include "util/StringUtil.h"

#include <locale.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "util/CLocaleText.h"

namespace {

// White space as the "C" locale's isspace sees it.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <typename Text>
bool StartsWithImpl(const Text& text, const Text& prefix) {
  return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

template <typename Text>
bool EndsWithImpl(const Text& text, const Text& suffix) {
  return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

template <typename Text>
void SplitImpl(const Text& text, const Text& delimiter, bool removeEmpty, std::vector<Text>& out) {
  size_t start = 0;
  // An empty delimiter would match everywhere without moving on; take the text whole.
  if (!delimiter.empty()) {
    for (size_t found; (found = text.find(delimiter, start)) != Text::npos; start = found + delimiter.size()) {
      if (found > start || !removeEmpty) out.push_back(text.substr(start, found - start));
    }
  }
  if (start != text.size()) out.push_back(text.substr(start));
}

template <typename Text>
void ReplaceAllImpl(Text& text, const Text& from, const Text& to) {
  if (from.empty()) return;
  for (size_t position = 0; (position = text.find(from, position)) != Text::npos; position += to.size()) {
    text.replace(position, from.size(), to);
  }
}

}  // namespace

bool StringUtil::StartsWith(const std::string& text, const std::string& prefix) { return StartsWithImpl(text, prefix); }
bool StringUtil::StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return StartsWithImpl(text, prefix);
}
bool StringUtil::EndsWith(const std::string& text, const std::string& suffix) { return EndsWithImpl(text, suffix); }
bool StringUtil::EndsWith(const std::wstring& text, const std::wstring& suffix) { return EndsWithImpl(text, suffix); }

void StringUtil::Split(const std::string& text, const std::string& delimiter, bool removeEmpty,
                       std::vector<std::string>& out) {
  SplitImpl(text, delimiter, removeEmpty, out);
}
void StringUtil::Split(const std::wstring& text, const std::wstring& delimiter, bool removeEmpty,
                       std::vector<std::wstring>& out) {
  SplitImpl(text, delimiter, removeEmpty, out);
}

void StringUtil::ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  ReplaceAllImpl(text, from, to);
}
void StringUtil::ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  ReplaceAllImpl(text, from, to);
}

void StringUtil::ReplaceLast(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  const size_t position = text.rfind(from);
  if (position != std::string::npos) text.replace(position, from.size(), to);
}

void StringUtil::TrimRight(std::string& text, const std::string& chars) {
  text.erase(text.find_last_not_of(chars) + 1);  // npos + 1 == 0: nothing kept
}

void StringUtil::TrimLeft(std::string& text, const std::string& chars) {
  text.erase(0, text.find_first_not_of(chars));  // npos: everything goes
}

void StringUtil::Trim(std::string& text, const std::string& chars) {
  TrimRight(text, chars);
  TrimLeft(text, chars);
}

std::string StringUtil::GenerateRandomString(unsigned long length) {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string text;
  text.reserve(length);
  for (unsigned long i = 0; i < length; ++i) text.push_back(kAlphabet[std::rand() % 62]);
  return text;
}

std::string StringUtil::GenerateGUID() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  unsigned r[8];
  for (unsigned& value : r) value = static_cast<unsigned>(std::rand());
  r[3] = (r[3] & 0xFFF) + 0x4000;
  // 16383, not 16384: the fourth group never reaches bfff. Stored ids carry that shape.
  r[4] = (r[4] % 16383) + 0x8000;
  char buffer[255] = {};
  std::snprintf(buffer, sizeof buffer, "%x%x-%x-%x-%x-%x%x%x", r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  return buffer;
}

bool StringUtil::StringToInt(const std::string& text, int& out) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t firstDigit = i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (i == firstDigit) return false;
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return false;
  out = static_cast<int>(value);
  return true;
}

std::string StringUtil::DoubleToString(const double& value) {
  // Formats as printf's "%g" does in the "C" locale, never with a decimal comma.
  char buffer[128];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

namespace {

// A number of at most 15 digits with an optional minus and point and no exponent, as
// path texts mostly hold: its digits and its power of ten are exact doubles, so their
// quotient is the correctly rounded value. False, reading nothing, for anything else.
bool ReadShortDecimal(const char* first, const char* last, StringUtil::DoubleRead& read) {
  auto isDigit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  const char* cursor = first;
  const bool negative = cursor != last && *cursor == '-';
  if (negative) ++cursor;
  // More digits than fit wrap around; such a number is refused below.
  uint64_t digits = 0;
  const char* const integerStart = cursor;
  for (; cursor != last && isDigit(*cursor); ++cursor) digits = digits * 10 + static_cast<uint64_t>(*cursor - '0');
  int digitCount = static_cast<int>(cursor - integerStart);
  int fractionDigits = 0;
  if (cursor != last && *cursor == '.') {
    const char* const fractionStart = ++cursor;
    for (; cursor != last && isDigit(*cursor); ++cursor) digits = digits * 10 + static_cast<uint64_t>(*cursor - '0');
    fractionDigits = static_cast<int>(cursor - fractionStart);
    digitCount += fractionDigits;
  }
  // An exponent may follow (strtod's to read), and "0x" starts a hexadecimal number.
  if (digitCount == 0 || digitCount > StringUtil::kShortDecimalDigits ||
      (cursor != last && (*cursor == 'e' || *cursor == 'E' || *cursor == 'x' || *cursor == 'X'))) {
    return false;
  }
  read.value = StringUtil::ShortDecimalValue(digits, fractionDigits, negative);
  read.length = static_cast<size_t>(cursor - first);
  return true;
}

}  // namespace

StringUtil::DoubleRead StringUtil::ReadDouble(std::string_view text) {
  // from_chars rounds correctly as strtod does, and takes the same characters where the
  // text starts with a digit, a point or a minus. strtod alone knows leading blanks and
  // pluses, "0x" numbers, infinities and NaNs, and reports a result below the normal
  // range; those, and every text from_chars refuses, are strtod's to read.
  DoubleRead read;
  const char* const first = text.data();
  const char* const last = first + text.size();
  if (first != last && (*first == '-' || *first == '.' || (*first >= '0' && *first <= '9'))) {
    if (ReadShortDecimal(first, last, read)) return read;
    const auto [end, error] = std::from_chars(first, last, read.value);
    const bool hexadecimal = end != last && (*end == 'x' || *end == 'X');
    const double magnitude = std::fabs(read.value);
    if (error == std::errc() && !hexadecimal && (magnitude == 0.0 || (magnitude > DBL_MIN && magnitude <= DBL_MAX))) {
      read.length = static_cast<size_t>(end - first);
      return read;
    }
  }
  // A copy gives strtod its terminating NUL.
  const std::string terminated(text);
  char* end = nullptr;
  const int savedErrno = errno;
  errno = 0;
  read.value = strtod_l(terminated.c_str(), &end, NumericCLocale());
  read.outOfRange = errno == ERANGE;
  errno = savedErrno;
  read.length = static_cast<size_t>(end - terminated.c_str());
  return read;
}

std::string StringUtil::UrlDecode(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded.push_back(' ');
      continue;
    }
    if (c == '%') {
      // Two hex digits, or one when the text ends after it. Anything else is not an
      // escape, and the "%" stays as it was written.
      const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
      if (high >= 0 && i + 2 == text.size()) {
        decoded.push_back(static_cast<char>(high));
        i += 1;
        continue;
      }
    }
    decoded.push_back(c);
  }
  return decoded;
}

void StringUtil::ToCodePoints(const std::wstring& text, std::vector<unsigned int>& out) {
  out.reserve(out.size() + text.size());
  for (const wchar_t c : text) out.push_back(static_cast<unsigned int>(c));
}

void StringUtil::FromCodePoints(const std::vector<unsigned int>& points, std::wstring& out) {
  out.reserve(out.size() + points.size());
  for (const unsigned int point : points) out.push_back(static_cast<wchar_t>(point));
}
