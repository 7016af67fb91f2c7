// StringUtil as the image renderer's older build has it: signed decimal texts, number
// reads that never fail, the UTF-8 conversions under their own names, byte-wise
// widening and narrowing, JsonCpp texts and the C library's character orderings.
#include <json/value.h>
#include <json/writer.h>

#include <cctype>
#include <cstdio>
#include <sstream>

#include "Utf8Codec.h"
#include "util/StringUtil.h"

std::string StringUtil::Int64ToString(const unsigned long long& value, bool hex) {
  char buffer[32];
  if (hex) {
    std::snprintf(buffer, sizeof buffer, "0x%llX", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  }
  return buffer;
}

bool StringUtil::StringToDouble(std::string_view text, double& out) {
  // This build has always answered 0 for a text without a number, and never failed.
  out = ReadDouble(text).value;
  return true;
}

std::string StringUtil::ToUtf8(const std::wstring& text) { return utf8_codec::Encode(text); }
std::wstring StringUtil::FromUtf8(const std::string& text) { return utf8_codec::Decode(text); }

std::string StringUtil::WideToNarrow(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const wchar_t c : text) narrow.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
  return narrow;
}

std::wstring StringUtil::NarrowToWide(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
  return wide;
}

void StringUtil::FromJson(const Json::Value& value, std::string& out) {
  std::ostringstream stream;
  stream << value;
  out = stream.str();
}

bool CaseInsensitiveString::operator()(const std::string& first, const std::string& second) const {
  const size_t common = first.size() < second.size() ? first.size() : second.size();
  for (size_t i = 0; i < common; ++i) {
    const int a = std::tolower(static_cast<unsigned char>(first[i]));
    const int b = std::tolower(static_cast<unsigned char>(second[i]));
    if (a != b) return a < b;
  }
  return first.size() < second.size();
}

bool CaseInsensitiveChar::operator()(const unsigned char& first, const unsigned char& second) const {
  return std::tolower(first) < std::tolower(second);
}

bool WhitespaceChar::operator()(const unsigned char& c) const { return std::isspace(c) != 0; }
bool NotWhitespaceChar::operator()(const unsigned char& c) const { return std::isspace(c) == 0; }
bool SpaceChar::operator()(const unsigned char& c) const { return c == ' '; }
bool CRLFChar::operator()(const unsigned char& c) const { return c == '\n' || c == '\r'; }
