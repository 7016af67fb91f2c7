// Number texts: shortest round-trip digits laid out in decimal or exponent form, and
// the strtod reader in the "C" locale.
#include "BvxPrimitive/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Magnitudes above 2^54 are written in exponent form: beyond it the decimal form would
// show long runs of zeros that carry no precision.
constexpr double largestDecimalFormMagnitude = 0x1p54;

// The shortest significant digits of a finite non-zero value and its decimal exponent E,
// with |value| = 0.d1d2...dn × 10^E.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

ShortestDigits shortestDigits(double magnitude) {
  // Scientific to_chars writes the shortest round-trip digits as "d[.ddd]e±XX".
  char buffer[32];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  if (error != std::errc()) throw std::logic_error("number does not fit its text buffer");
  ShortestDigits result;
  const char* cursor = buffer;
  for (; cursor != end && *cursor != 'e'; ++cursor) {
    if (*cursor != '.') result.digits.push_back(*cursor);
  }
  int scientificExponent = 0;
  std::from_chars(cursor + 1 + (cursor[1] == '+' ? 1 : 0), end, scientificExponent);
  result.exponent = scientificExponent + 1;
  return result;
}

std::string exponentForm(const ShortestDigits& shortest) {
  std::string text(1, shortest.digits[0]);
  if (shortest.digits.size() > 1) text += "." + shortest.digits.substr(1);
  const int exponent = shortest.exponent - 1;
  text += exponent < 0 ? "e-" : "e+";
  const int absoluteExponent = exponent < 0 ? -exponent : exponent;
  if (absoluteExponent < 10) text += '0';
  text += std::to_string(absoluteExponent);
  return text;
}

std::string decimalForm(const ShortestDigits& shortest) {
  const std::string& digits = shortest.digits;
  const int count = static_cast<int>(digits.size());
  const int exponent = shortest.exponent;
  if (exponent <= 0) return "0." + std::string(-exponent, '0') + digits;
  if (exponent < count) return digits.substr(0, exponent) + "." + digits.substr(exponent);
  return digits + std::string(exponent - count, '0') + ".0";
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    throw std::runtime_error("the C locale is not available");
  }
  return locale;
}

}  // namespace

std::string plainNumberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  const double magnitude = std::fabs(value);
  const ShortestDigits shortest = shortestDigits(magnitude);
  const bool useExponentForm =
      shortest.exponent < -3 || magnitude > largestDecimalFormMagnitude;
  const std::string text = useExponentForm ? exponentForm(shortest) : decimalForm(shortest);
  return value < 0 ? "-" + text : text;
}

std::string svgString(double value) {
  if (isApproximatelyEqual(value, 0, defaultAbsoluteTolerance)) return "0.0";
  return plainNumberText(value);
}

std::optional<double> numberFromSVGString(std::string_view text) {
  // strtod skips leading whitespace; a number text must not have any.
  if (text.empty()) return std::nullopt;
  switch (text.front()) {
    case '\0': case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
      return std::nullopt;
    default:
      break;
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
