// Most coordinates a user places have few decimals. Their shortest text is the first of
// value * 10^k (k = 0, 1, ...) rounded to an integer n whose n / 10^k reads back as the
// value: while n and 10^k are exact doubles, that quotient is one correctly rounded
// division, which is what reading the text gives. The nearest n is the one to take, as
// the library takes the nearest of equally short texts. Whatever this cannot decide
// exactly (near a tie, a long text, huge values) is left to the library.
#include "RoundTripNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Decimals tried before the library is asked: a value that needs more is seldom a
// placed coordinate.
constexpr int kMostTriedDecimals = 9;
// Below 2^52 a double rounds to its nearest integer (ties to even) when 2^52 is added
// and taken away again.
constexpr double kRoundingShift = 0x1p52;
// Products are tried below 2^49, where a product's unit in the last place is 1/16
// at most: see WriteShortMagnitude.
constexpr double kLargestProduct = 0x1p49;

// "00" to "99", each pair at twice its value.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The text of a whole number n with the point put before its last `decimals` digits
// (and "0." and zeros before it when n has no more digits than that).
char* WriteScaledInteger(char* out, uint64_t n, int decimals) {
  char digits[24];
  char* const digitsEnd = digits + sizeof digits;
  char* first = digitsEnd;
  // Two digits per division.
  for (; n >= 100; n /= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * (n % 100), 2);
  }
  if (n >= 10) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * n, 2);
  } else {
    *--first = static_cast<char>('0' + n);
  }
  const auto count = static_cast<int>(digitsEnd - first);
  if (count <= decimals) {
    *out++ = '0';
    *out++ = '.';
    for (int zero = count; zero < decimals; ++zero) *out++ = '0';
    while (first != digitsEnd) *out++ = *first++;
    return out;
  }
  for (char* pointAt = digitsEnd - decimals; first != pointAt;) *out++ = *first++;
  if (decimals > 0) {
    *out++ = '.';
    while (first != digitsEnd) *out++ = *first++;
  }
  return out;
}

// The short text of a finite, non-zero magnitude, or null where the library must
// decide. A text of d decimals that reads back as the magnitude stays one with zeros
// appended while the product stays below kLargestProduct, and no shorter one exists
// where it fails: so one try at the most decimals decides, and the zeros that end its
// digits give the shortest text.
char* WriteShortMagnitude(char* out, double magnitude) {
  int decimals = kMostTriedDecimals;
  while (!(magnitude * kExactPowersOfTen[decimals] < kLargestProduct)) {
    if (decimals == 0) return nullptr;
    --decimals;
  }
  const double scale = kExactPowersOfTen[decimals];
  const double product = magnitude * scale;
  const double nearest = (product + kRoundingShift) - kRoundingShift;
  // The product is off the exact one by half a unit in its last place at most
  // (product * 2^-53, under 1/16). Within twice that of a half, which integer is
  // nearest the exact product is not decided here, but neither reads back as the value:
  // both lie 5/16 at least from the exact product, and the texts that read as the
  // magnitude lie within half its unit in the last place of it (times the scale, under
  // 1/16).
  const double fraction = product - nearest;
  if (std::fabs(std::fabs(fraction) - 0.5) <= product * 0x1p-52) return nullptr;
  if (nearest / scale != magnitude) return nullptr;
  auto digits = static_cast<uint64_t>(nearest);
  for (; decimals > 0 && digits % 10 == 0; --decimals) digits /= 10;
  return WriteScaledInteger(out, digits, decimals);
}

}  // namespace

char* WriteRoundTripFixed(char* out, double value) {
  if (value == 0) {
    if (std::signbit(value)) *out++ = '-';
    *out++ = '0';
    return out;
  }
  if (std::isfinite(value)) {
    char* const digitsAt = out + (std::signbit(value) ? 1 : 0);
    if (char* end = WriteShortMagnitude(digitsAt, std::fabs(value)); end != nullptr) {
      if (digitsAt != out) *out = '-';
      return end;
    }
  }
  return std::to_chars(out, out + kRoundTripNumberRoom, value, std::chars_format::fixed).ptr;
}
