// Most coordinates a user places have few decimals. Their shortest text is the first of
// value * 10^k (k = 0, 1, ...) rounded to an integer n whose n / 10^k reads back as the
// value: while n and 10^k are exact doubles, that quotient is one correctly rounded
// division, which is what reading the text gives. The nearest n is the one to take, as
// the library takes the nearest of equally short texts. A longer text is found in exact
// integers; whatever this cannot decide exactly (near a tie, huge or tiny values) is left
// to the library.
#include "RoundTripNumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Digits with the point before the last `decimals` of them.
struct ShortestDecimal {
  uint64_t digits = 0;
  int decimals = 0;
};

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

// The digits are copied into the text in runs of this fixed length, which compile to a
// few moves where a copy of the exact length would be a call: the bytes past the digits
// land in the room the caller gives a number and are written over or left out.
constexpr size_t kDigitCopy = 24;

// The text of a whole number n with the point put before its last `decimals` digits
// (and "0." and zeros before it when n has no more digits than that).
char* WriteScaledInteger(char* out, uint64_t n, int decimals) {
  // Room for the 20 digits n may have, and beyond them for the fixed-length copies.
  char digits[2 * kDigitCopy + 8];
  char* const digitsEnd = digits + kDigitCopy + 4;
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
    std::memcpy(out, first, kDigitCopy);
    return out + count;
  }
  std::memcpy(out, first, kDigitCopy);
  out += count - decimals;
  if (decimals > 0) {
    *out++ = '.';
    std::memcpy(out, digitsEnd - decimals, kDigitCopy);
    out += decimals;
  }
  return out;
}

// Powers of five below 2^64: 5^k times a 53-bit mantissa is one 128-bit product.
constexpr int kMostExactDecimals = 27;
constexpr std::array<uint64_t, kMostExactDecimals + 1> PowersOfFive() {
  std::array<uint64_t, kMostExactDecimals + 1> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}
constexpr std::array<uint64_t, kMostExactDecimals + 1> kPowersOfFive = PowersOfFive();

// The magnitude m * 2^e (53-bit m) to k decimals: magnitude * 10^k is m * 5^k / 2^s with
// s = -e - k, so its nearest integer and that integer's distance from it are exact. The
// text of that integer with k decimals reads back as the magnitude while the distance is
// below half a unit in the magnitude's last place, which is 5^k / 2 in the same scale.
struct Rounded {
  enum class Reads { kBack, kElsewhere, kUndecided } reads;
  uint64_t digits;
};

Rounded RoundedToDecimals(uint64_t mantissa, int exponent, int decimals) {
  const int shift = -exponent - decimals;
  if (shift <= 0 || shift >= 64) return {Rounded::Reads::kUndecided, 0};
  // The product in two words; below 2^64 once shifted (or not decided here), and what
  // the shift takes off, the unit and its half are below 2^63: the rest is in one word.
  const uint64_t power = kPowersOfFive[static_cast<size_t>(decimals)];
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * power;
  const auto high = static_cast<uint64_t>(scaled >> 64);
  const auto low = static_cast<uint64_t>(scaled);
  if ((high >> shift) != 0) return {Rounded::Reads::kUndecided, 0};
  const uint64_t unit = uint64_t{1} << shift;
  const uint64_t rest = low & (unit - 1);
  const uint64_t half = unit >> 1;
  const uint64_t below = (high << (64 - shift)) | (low >> shift);
  const bool up = rest > half;
  const uint64_t twiceDistance = 2 * (up ? unit - rest : rest);
  // (Ties, of the rounding to decimals or of the reading back, are the library's.)
  if (rest == half || twiceDistance == power || (up && below == UINT64_MAX)) return {Rounded::Reads::kUndecided, 0};
  const bool back = twiceDistance < power;
  return {back ? Rounded::Reads::kBack : Rounded::Reads::kElsewhere, below + (up ? 1 : 0)};
}

// The shortest decimal of a magnitude in [2^-10, 2^52) known to need `fewestDecimals` or
// more (a difference of two placed coordinates mostly does: 17 significant digits), or
// null where the library must decide. A text that reads back still does with a zero
// appended, so the decimals are tried from 17 significant digits (or 18), which always
// read back, down to the first count that does not. A magnitude at the foot of its binade
// (its gap below half the one above) is the library's: false.
[[gnu::noinline]] bool LongMagnitudeDecimal(double magnitude, int fewestDecimals, ShortestDecimal& shortest) {
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int exponent = static_cast<int>(bits >> 52) - 1075;
  if (mantissa == uint64_t{1} << 52 || exponent < -62 || exponent > -1) return false;
  // The decimal exponent, or one less (log10 2 as 1233 / 2^12): 17 significant digits, or
  // 18.
  const int binaryExponent = exponent + 52;
  const int decimalExponent =
      binaryExponent >= 0 ? (binaryExponent * 1233) >> 12 : -((-binaryExponent * 1233 >> 12) + 1);
  int decimals = std::min(16 - decimalExponent, kMostExactDecimals);
  Rounded best = RoundedToDecimals(mantissa, exponent, decimals);
  if (best.reads != Rounded::Reads::kBack) return false;
  for (; decimals > fewestDecimals; --decimals) {
    const Rounded fewer = RoundedToDecimals(mantissa, exponent, decimals - 1);
    if (fewer.reads == Rounded::Reads::kUndecided) return false;
    if (fewer.reads == Rounded::Reads::kElsewhere) break;
    best = fewer;
  }
  // (A last digit 0 would mean a text of fewer decimals read back.)
  if (best.digits % 10 == 0) return false;
  shortest = {best.digits, decimals};
  return true;
}

// The one try at the most decimals of ShortMagnitudeDecimal: digits over 10^decimals that
// read back as the magnitude, their zeros at the end not yet taken off; or that a text
// of more decimals is needed (decimals then the count tried); or undecided.
enum class Tried { kReadsBack, kLonger, kUndecided };
Tried TryMostDecimals(double magnitude, uint64_t& digits, int& decimals) {
  decimals = kMostTriedDecimals;
  while (!(magnitude * kExactPowersOfTen[decimals] < kLargestProduct)) {
    if (decimals == 0) return Tried::kUndecided;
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
  if (std::fabs(std::fabs(fraction) - 0.5) <= product * 0x1p-52) return Tried::kUndecided;
  if (nearest / scale != magnitude) return Tried::kLonger;
  // (Below 2^49, as a signed number: one instruction.)
  digits = static_cast<uint64_t>(static_cast<int64_t>(nearest));
  return Tried::kReadsBack;
}

// The short decimal of a finite, non-zero magnitude, or false where the library must
// decide. A text of d decimals that reads back as the magnitude stays one with zeros
// appended while the product stays below kLargestProduct, and no shorter one exists
// where it fails: so one try at the most decimals decides, and the zeros that end its
// digits give the shortest text.
// (Inlined: most magnitudes take the one try, a few dozen instructions, and a call's
// frame would be a good part of them; the longer search is the called one.)
[[gnu::always_inline]] inline bool ShortMagnitudeDecimal(double magnitude, ShortestDecimal& shortest) {
  uint64_t digits = 0;
  int decimals = 0;
  switch (TryMostDecimals(magnitude, digits, decimals)) {
    case Tried::kUndecided: return false;
    case Tried::kLonger: return LongMagnitudeDecimal(magnitude, decimals + 1, shortest);
    case Tried::kReadsBack: break;
  }
  for (; decimals > 0 && digits % 10 == 0; --decimals) digits /= 10;
  shortest = {digits, decimals};
  return true;
}

}  // namespace

char* WriteRoundTripFixed(char* out, double value) {
  if (value == 0) {
    if (std::signbit(value)) *out++ = '-';
    *out++ = '0';
    return out;
  }
  if (std::isfinite(value)) {
    if (ShortestDecimal shortest; ShortMagnitudeDecimal(std::fabs(value), shortest)) {
      if (std::signbit(value)) *out++ = '-';
      return WriteScaledInteger(out, shortest.digits, shortest.decimals);
    }
  }
  return std::to_chars(out, out + kRoundTripNumberRoom, value, std::chars_format::fixed).ptr;
}
