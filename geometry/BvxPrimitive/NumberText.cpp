// Number texts: shortest round-trip digits laid out in decimal or exponent form, written
// into a small buffer, and the strtod reader in the "C" locale with an exact fast path.
#include "BvxPrimitive/NumberText.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Magnitudes above 2^54 are written in exponent form: beyond it the decimal form would
// show long runs of zeros that carry no precision.
constexpr double largestDecimalFormMagnitude = 0x1p54;
// Below 0.0001 too: there the decimal form would lead with zeros.
constexpr double smallestDecimalFormMagnitude = 1e-4;

// Below 2^53 every integer is a double of its own, so its shortest round-trip digits are
// its own digits: such values, the most common in drawings, skip the shortest-digit search.
constexpr double largestPlainIntegerMagnitude = 0x1p53;

// The longest text is 24 characters: a sign, 17 digits, a point and an exponent
// ("-1.7976931348623157e+308"), or a sign, "0.000" and 17 digits. Buffers hold more: the
// decimal layout moves digits in fixed blocks that may reach past the text's end.
constexpr std::size_t shortestTextLength = 24;
constexpr std::size_t numberTextCapacity = plainNumberTextBufferSize;

// Values with a few fraction digits ("12.5", "0.1", "3.175") are the next most common;
// they are found by trying each number of fraction digits up to this one in turn.
constexpr int shortFractionDigits = 4;

// Powers of ten that are exact doubles (up to 10^22), as far as the short forms need them.
constexpr double powersOfTen[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A decimal text of at most this many digits has a mantissa below 2^53: an exact double.
constexpr int shortTextDigits = 15;

// Below this, value × 10^k lies within 1/8 of at most one integer that can read back as
// the value: the rounding interval of a double, scaled by 10^k, is narrower than
// 2^50 × 2^-52, and so is the rounding error of the product.
constexpr double largestShortDecimalScaled = 0x1p50;

// Writes an integer value below 2^53 as its digits and ".0".
char* writeInteger(char* out, std::uint64_t integer) {
  out = std::to_chars(out, out + numberTextCapacity, integer).ptr;
  *out++ = '.';
  *out++ = '0';
  return out;
}

// The text of a non-integer magnitude whose shortest round-trip digits have at most
// shortFractionDigits fraction digits, when it has such digits; null otherwise. The
// fewest fraction digits that read back are the shortest digits, and unique, so the
// text is the one the general search would give.
char* writeShortDecimal(char* out, double magnitude) {
  for (int fractionDigits = 1; fractionDigits <= shortFractionDigits; ++fractionDigits) {
    const double scale = powersOfTen[fractionDigits];
    const double scaled = magnitude * scale;
    if (!(scaled < largestShortDecimalScaled)) return nullptr;
    const auto candidate = static_cast<std::uint64_t>(scaled + 0.5);
    const double candidateValue = static_cast<double>(candidate);
    // A cheap filter before the division: a candidate that reads back lies this close.
    if (std::fabs(scaled - candidateValue) > scaled * 0x1p-49) continue;
    // Both operands are exact, so the quotient is the correctly rounded reading of the
    // decimal text, as strtod would read it.
    if (candidateValue / scale != magnitude) continue;

    const auto unit = static_cast<std::uint64_t>(scale);
    out = std::to_chars(out, out + numberTextCapacity, candidate / unit).ptr;
    *out++ = '.';
    std::uint64_t fraction = candidate % unit;
    for (int digit = fractionDigits - 1; digit >= 0; --digit) {
      out[digit] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    return out + fractionDigits;
  }
  return nullptr;
}

// Lays out the shortest digits of a magnitude in the decimal range, given as scientific
// to_chars wrote them ("d[.ddd]e±XX", the exponent from -4 to 16, so always two digits),
// in decimal form at `out`. The digits after the first are moved in fixed blocks of 16,
// more than the 16 there can be, so that the layout takes no loop and no call; `out` has
// room for the blocks and `scientific` for reading them.
char* writeDecimalForm(char* out, const char* scientific, const char* scientificEnd) {
  constexpr std::size_t block = 16;
  const char* const e = scientificEnd - 4;
  const int count = e == scientific + 1 ? 1 : static_cast<int>(e - scientific) - 1;
  const int scientificExponent = (e[2] - '0') * 10 + (e[3] - '0');
  // With |value| = 0.d1d2...dn × 10^exponent:
  const int exponent = (e[1] == '-' ? -scientificExponent : scientificExponent) + 1;
  const char* const rest = scientific + 2;  // d2...dn
  if (exponent <= 0) {
    // "0." and up to three zeros before the digits.
    std::memcpy(out, "0.000", 5);
    char* const first = out + 2 - exponent;
    *first = scientific[0];
    std::memcpy(first + 1, rest, block);
    return first + count;
  }
  out[0] = scientific[0];
  std::memcpy(out + 1, rest, block);
  if (exponent < count) {
    // The point after the first `exponent` digits, the remaining ones after it.
    std::memcpy(out + exponent + 1, rest + exponent - 1, block);
    out[exponent] = '.';
    return out + count + 1;
  }
  // Zeros up to the point (at most 16), then ".0".
  std::memset(out + count, '0', block);
  out[exponent] = '.';
  out[exponent + 1] = '0';
  return out + exponent + 2;
}

// Writes the text of a finite, non-zero magnitude at `out`; returns its end.
char* writeMagnitude(char* out, double magnitude) {
  if (magnitude < largestPlainIntegerMagnitude) {
    const auto integer = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(integer) == magnitude) return writeInteger(out, integer);
    if (char* const end = writeShortDecimal(out, magnitude)) return end;
  }
  // The shortest digits of a double below 0.0001 are below 0.0001 too, and those of one at
  // or above it are not, so the form follows from the magnitude alone. Scientific to_chars
  // writes the shortest digits as "d[.ddd]e±XX": the exponent form itself.
  if (magnitude < smallestDecimalFormMagnitude || magnitude > largestDecimalFormMagnitude) {
    return std::to_chars(out, out + shortestTextLength, magnitude, std::chars_format::scientific)
        .ptr;
  }
  char scientific[numberTextCapacity] = {};
  const char* const scientificEnd = std::to_chars(scientific, scientific + shortestTextLength,
                                                  magnitude, std::chars_format::scientific)
                                        .ptr;
  return writeDecimalForm(out, scientific, scientificEnd);
}

bool isSVGZero(double value) { return isApproximatelyEqual(value, 0, defaultAbsoluteTolerance); }

// Only digits, points, signs and exponent marks: the texts from_chars reads exactly as
// strtod does whenever it takes the whole text. A leading plus, hexadecimal numbers,
// infinities and NaNs are strtod's alone.
bool isDecimalNumberShaped(std::string_view text) {
  if (text.front() == '+') return false;
  for (const char c : text) {
    const bool allowed =
        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  return true;
}

// Reads a text of digits with an optional leading minus and an optional point, at most
// shortTextDigits digits in all, no exponent: the mantissa and the power of ten are exact
// doubles, so their quotient is the correctly rounded value, strtod's. False for every
// other text, which the general readers decide. The value comes back through `value`, not
// in an optional: copying an optional on costs a stalled load on this, the busiest path.
bool readShortDecimal(std::string_view text, double& value) {
  const char* cursor = text.data();
  const char* const end = cursor + text.size();
  const bool negative = *cursor == '-';
  if (negative) ++cursor;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = 0;
  bool point = false;
  for (; cursor != end; ++cursor) {
    const char c = *cursor;
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      fractionDigits += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
    if (digits > shortTextDigits) return false;
  }
  if (digits == 0) return false;
  const double magnitude = static_cast<double>(mantissa) / powersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return true;
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    throw std::runtime_error("the C locale is not available");
  }
  return locale;
}

}  // namespace

char* writePlainNumberText(char* out, double value) {
  const auto literal = [&](std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
  };
  if (std::isnan(value)) return literal("nan");
  if (std::isinf(value)) return literal(value > 0 ? "inf" : "-inf");
  if (value == 0) return literal(std::signbit(value) ? "-0.0" : "0.0");
  if (value < 0) *out++ = '-';
  return writeMagnitude(out, std::fabs(value));
}

std::string plainNumberText(double value) {
  char text[numberTextCapacity];
  return std::string(text, writePlainNumberText(text, value));
}

std::string svgString(double value) {
  if (isSVGZero(value)) return "0.0";
  return plainNumberText(value);
}

void appendPlainNumberText(std::string& text, double value) {
  char number[numberTextCapacity];
  text.append(number, writePlainNumberText(number, value));
}

void appendSVGString(std::string& text, double value) {
  if (isSVGZero(value)) {
    text += "0.0";
    return;
  }
  appendPlainNumberText(text, value);
}

std::optional<double> numberFromSVGString(std::string_view text) {
  // strtod skips leading whitespace; a number text must not have any.
  if (text.empty()) return std::nullopt;
  switch (text.front()) {
    case '\0':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ': return std::nullopt;
    default: break;
  }
  if (double value = 0; readShortDecimal(text, value)) return value;
  if (isDecimalNumberShaped(text)) {
    // Both readers round correctly, so where from_chars takes the whole text without
    // complaint it gives strtod's value; anything else (a range error, a malformed or
    // partly read text) is left to strtod to decide.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  // A copy gives strtod its terminating NUL; a NUL inside the text then stops the
  // reading early and fails the whole-text check below.
  const std::string terminated(text);
  char* end = nullptr;
  const double value = strtod_l(terminated.c_str(), &end, cLocale());
  if (end != terminated.c_str() + terminated.size()) return std::nullopt;
  return value;
}

}  // namespace bvx
