// Text helpers shared by every util-based program: prefix tests, splitting, replacing,
// trimming, random and GUID texts, numbers to and from text, URL decoding, and the
// conversions between UTF-8 narrow text and UTF-32 wide text.
//
// Every build declares every function; a function that only some program families'
// builds have says so, and the others do not define it (see util/CMakeLists.txt).
//
// Narrow text is std::string (UTF-8 where an encoding matters); wide text is
// std::wstring holding one UTF-32 code point per 32-bit wchar_t. Numbers are read and
// written in the "C" conventions whatever the process locale says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Json {
class Value;
}

class StringUtil {
 public:
  StringUtil() {}
  ~StringUtil() {}

  // An empty prefix or suffix matches; one longer than the text does not.
  static bool StartsWith(const std::string& text, const std::string& prefix);
  static bool StartsWith(const std::wstring& text, const std::wstring& prefix);
  static bool EndsWith(const std::string& text, const std::string& suffix);
  static bool EndsWith(const std::wstring& text, const std::wstring& suffix);

  // Appends the pieces between delimiters to `out` (never cleared). A trailing
  // delimiter yields no trailing empty piece; a leading or doubled one yields an empty
  // piece unless `removeEmpty`. An empty delimiter yields the whole text as one piece.
  static void Split(const std::string& text, const std::string& delimiter, bool removeEmpty,
                    std::vector<std::string>& out);
  static void Split(const std::wstring& text, const std::wstring& delimiter, bool removeEmpty,
                    std::vector<std::wstring>& out);

  // Left to right, never rescanning inserted text; an empty `from` changes nothing.
  static void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
  static void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);
  // Replaces the last occurrence of `from` (searched as a whole); nothing happens when
  // it does not occur or is empty.
  static void ReplaceLast(std::string& text, const std::string& from, const std::string& to);

  // `chars` is a set of bytes; order and repeats do not matter.
  static void TrimRight(std::string& text, const std::string& chars);
  static void TrimLeft(std::string& text, const std::string& chars);
  static void Trim(std::string& text, const std::string& chars);

  // Characters from [0-9A-Za-z] drawn with the C library's rand(); does not seed it.
  static std::string GenerateRandomString(unsigned long length);
  // A version-4-shaped GUID text. Reseeds rand() with the current second on every
  // call, so two calls within one second give the same text.
  static std::string GenerateGUID();

  // "0x" and upper-case hex digits, or decimal; the renderer's build makes the decimal
  // text through a signed conversion, so values from 2^63 up come out negative there.
  static std::string Int64ToString(const unsigned long long& value, bool hex);
  // Base 10 with leading white space and a sign; stops at the first non-digit. False,
  // with `out` untouched, when no number starts the text or it does not fit an int.
  static bool StringToInt(const std::string& text, int& out);
  // "%g": six significant digits, trailing zeros dropped.
  static std::string DoubleToString(const double& value);
  // Reads the longest leading part of the text that forms a number (white space first
  // allowed, the rest ignored). False, with `out` untouched, when no number starts the
  // text or it is out of range; the renderer's build always answers true and gives 0
  // for a text that is not a number.
  static bool StringToDouble(std::string_view text, double& out);
  // What strtod reads in the "C" locale from the start of the text (which needs no NUL
  // after it): the correctly rounded value, 0 without a number; the characters taken,
  // 0 for none; and strtod's range error: a value beyond the doubles (then infinite) or
  // below the normal ones (then subnormal or 0).
  struct DoubleRead {
    double value = 0.0;
    size_t length = 0;
    bool outOfRange = false;
  };
  static DoubleRead ReadDouble(std::string_view text);
  // The plain decimal texts ([-]digits[.digits], no exponent) of 1 to kShortDecimalDigits
  // digits, which path texts mostly hold, are what ReadDouble reads as their digits over
  // a power of ten: both exact doubles, so their quotient is the correctly rounded value.
  // Readers that take such a text apart themselves make its value here.
  static constexpr int kShortDecimalDigits = 15;
  static double ShortDecimalValue(uint64_t digits, int fractionDigits, bool negative) {
    static constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // (Below 10^15 the digits convert as a signed number, in one instruction.)
    const double magnitude = static_cast<double>(static_cast<int64_t>(digits)) / kExactPowersOfTen[fractionDigits];
    return negative ? -magnitude : magnitude;
  }

  // "+" becomes a space and "%" with two hex digits the byte they name; a "%" without
  // them is kept as it is.
  static std::string UrlDecode(const std::string& text);

  // The renderer's build only: UTF-32 to UTF-8 and back; the same errors as the other
  // builds' encode functions.
  static std::string ToUtf8(const std::wstring& text);
  static std::wstring FromUtf8(const std::string& text);
  // One byte per character: the low 8 bits of each code unit.
  static std::string WideToNarrow(const std::wstring& text);
  // One character per byte, the byte read as signed: 0x80..0xFF become -128..-1.
  static std::wstring NarrowToWide(const std::string& text);
  // The text JsonCpp's stream output writes for `value`.
  static void FromJson(const Json::Value& value, std::string& out);

  // Every build but the renderer's. Throws std::range_error "wstring_convert: to_bytes error" for a surrogate or a
  // value above U+10FFFF.
  static std::string EncodeToSingleByte(const std::wstring& text);
  // Throws std::range_error "wstring_convert: from_bytes error" for bytes that are not
  // well-formed UTF-8.
  static std::wstring EncodeToMultiByte(const std::string& text);

  // Append to `out`, one element per character; neither clears it.
  static void ToCodePoints(const std::wstring& text, std::vector<unsigned int>& out);
  static void FromCodePoints(const std::vector<unsigned int>& points, std::wstring& out);
};

// The renderer's build only: orderings and character tests for the standard algorithms,
// in the C library's terms.
struct CaseInsensitiveString {
  bool operator()(const std::string& first, const std::string& second) const;
};
struct CaseInsensitiveChar {
  bool operator()(const unsigned char& first, const unsigned char& second) const;
};
struct WhitespaceChar {
  bool operator()(const unsigned char& c) const;
};
struct NotWhitespaceChar {
  bool operator()(const unsigned char& c) const;
};
struct SpaceChar {
  bool operator()(const unsigned char& c) const;
};
struct CRLFChar {
  bool operator()(const unsigned char& c) const;
};
