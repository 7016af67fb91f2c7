// The engine's own number reader: the fraction scale starts from the single-precision
// 0.1, 1.5e-9 above a tenth, so fractional digits carry a relative error near 1.5e-8
// (2^-26) that result texts show.
#include "PathTokenReaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DecimalDigitWords.h"
#include "PathEngineRecords.h"

char ReadPathCommand(const char* text, size_t& position, size_t end) {
  SkipPathSeparators(text, position, end);
  if (position < end && IsPathCommandLetter(text[position])) return text[position++];
  return 0;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The digit a byte stands for; above 9 for every other byte, so one test tells both.
unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; }

// The scale of each fractional digit: the single-precision 0.1 divided by ten once per
// digit before it, rounded at every step as the running division rounds. Looked up, the
// divisions leave the chain each digit waits on; past the table they run as before.
constexpr size_t kTabledFractionDigits = 24;
constexpr std::array<double, kTabledFractionDigits> FractionScales() {
  std::array<double, kTabledFractionDigits> scales{};
  double scale = static_cast<double>(0.1f);
  for (double& s : scales) {
    s = scale;
    scale = scale / 10;
  }
  return scales;
}
constexpr std::array<double, kTabledFractionDigits> kFractionScales = FractionScales();
// Each fractional digit's share of the number, d times its scale, as the reader would
// multiply it (a digit and its product are exact inputs to one rounding either way):
// looked up, the conversion and the product leave the loop over a number's digits.
constexpr std::array<std::array<double, 10>, kTabledFractionDigits> FractionShares() {
  std::array<std::array<double, 10>, kTabledFractionDigits> shares{};
  for (size_t k = 0; k < kTabledFractionDigits; ++k)
    for (int d = 0; d < 10; ++d) shares[k][static_cast<size_t>(d)] = d * kFractionScales[k];
  return shares;
}
constexpr std::array<std::array<double, 10>, kTabledFractionDigits> kFractionShares = FractionShares();
// The two digit values of each of 00 to 99.
constexpr std::array<std::array<uint8_t, 2>, 100> kDigitPairValues = [] {
  std::array<std::array<uint8_t, 2>, 100> pairs{};
  for (size_t n = 0; n < 100; ++n) pairs[n] = {static_cast<uint8_t>(n / 10), static_cast<uint8_t>(n % 10)};
  return pairs;
}();
// Whole numbers of up to 15 digits are below 2^53: a double holds each exactly.
constexpr size_t kExactWholeDigits = 15;

// The number reader itself, inlined into both entry points: numbers come in runs of two
// to six, and one call per run rather than per number keeps the index in a register.
[[gnu::always_inline]] inline double ReadNumberAt(const char* text, size_t& position, size_t end) {
  size_t p = position;  // a local index, written back once
  while (p < end && IsPathSeparator(text[p])) ++p;
  double sign = 1;
  if (p < end && (text[p] == '-' || text[p] == '+')) {
    if (text[p] == '-') sign = -1;
    ++p;
    while (p < end && IsPathSeparator(text[p])) ++p;
  }
  // The common form first, whole digits, a point and fractional digits, each byte taken
  // as the general loop below takes it; that loop goes on from wherever these stop.
  // Whole digits are summed as integers while doubles would hold every sum exactly.
  const size_t wholeStart = p;
  const size_t wholeLimit = std::min(end, wholeStart + kExactWholeDigits);
  uint64_t whole = 0;
  for (; p < wholeLimit; ++p) {
    const unsigned digit = DigitValue(text[p]);
    if (digit > 9) break;
    whole = whole * 10 + digit;
  }
  double value = static_cast<double>(whole);
  bool inFraction = false;
  size_t fractionDigits = 0;
  if (p < wholeLimit && text[p] == '.') {
    inFraction = true;
    const size_t fractionStart = ++p;
    const size_t fractionLimit = std::min(end, fractionStart + (kTabledFractionDigits - 1));
    for (; p < fractionLimit; ++p) {
      const unsigned digit = DigitValue(text[p]);
      if (digit > 9) break;
      value += kFractionShares[p - fractionStart][digit];
    }
    fractionDigits = p - fractionStart;
  }
  double scale = kFractionScales[fractionDigits];
  while (p < end) {
    const char c = text[p];
    if (IsDigit(c)) {
      if (inFraction) {
        value += (c - '0') * scale;
        ++fractionDigits;
        scale = fractionDigits < kTabledFractionDigits ? kFractionScales[fractionDigits] : scale / 10;
      } else {
        value = value * 10 + (c - '0');
      }
      ++p;
    } else if (c == '.') {
      if (inFraction) break;
      inFraction = true;
      ++p;
    } else if (c == 'e') {
      ++p;
      // The byte after the 'e' is taken as the exponent's sign whatever it is.
      const char exponentSign = p < end ? text[p] : '\0';
      if (p < end) ++p;
      double exponent = 0;
      while (p < end && IsDigit(text[p])) exponent = exponent * 10 + (text[p++] - '0');
      if (exponentSign == '-') exponent = -exponent;
      value = value * std::pow(10.0, exponent);
    } else {
      // A sign after digits starts the next number, as SVG path data reads it.
      break;
    }
  }
  position = p;
  return sign * value;
}
}  // namespace

double ReadPathNumber(const char* text, size_t& position, size_t end) { return ReadNumberAt(text, position, end); }

void ReadPathNumbers(const char* text, size_t& position, size_t end, double* values, size_t count) {
  size_t p = position;
  for (size_t i = 0; i < count; ++i) values[i] = ReadNumberAt(text, p, end);
  position = p;
}

bool ReadPathDecimal(uint64_t digits, int decimals, double& value) {
  constexpr int kMostDecimals = static_cast<int>(kTabledFractionDigits) - 1;
  constexpr uint64_t kExactWholeLimit = 1000000000000000;  // 10^15: the reader's first loop's digits
  if (decimals < 0 || decimals > kMostDecimals) return false;
  // The fractional digits are taken off the low end, eight at once where there are so
  // many, then two at a time, with no division but by constants; what is left is the
  // whole part (nothing, once every digit of the 64-bit number lies after the point).
  uint8_t fractionDigits[kMostDecimals + 1];
  uint64_t rest = digits;
  int k = decimals;
  if (k >= 8) {
    constexpr uint64_t kEightDigits = 100000000;
    const uint64_t low = EightDigitValues(static_cast<uint32_t>(rest % kEightDigits));
    std::memcpy(fractionDigits + k - 8, &low, sizeof low);
    rest /= kEightDigits;
    k -= 8;
  }
  for (; k >= 2; k -= 2) {
    std::memcpy(fractionDigits + k - 2, kDigitPairValues[static_cast<size_t>(rest % 100)].data(), 2);
    rest /= 100;
  }
  if (k == 1) {
    fractionDigits[0] = static_cast<uint8_t>(rest % 10);
    rest /= 10;
  }
  if (rest >= kExactWholeLimit) return false;
  // The shares in the reader's order: each sum rounds as the reader's does.
  double read = static_cast<double>(rest);
#pragma GCC unroll 4
  for (int i = 0; i < decimals; ++i) read += kFractionShares[static_cast<size_t>(i)][fractionDigits[i]];
  value = read;
  return true;
}

bool NearlyEqual(double a, double b, bool doublePrecision) {
  return std::fabs(a - b) < (doublePrecision ? path_engine::kDoubleEpsilon : path_engine::kSingleEpsilon);
}
