// The engine's own number reader: the fraction scale starts from the single-precision
// 0.1, 1.5e-9 above a tenth, so fractional digits carry a relative error near 1.5e-8
// (2^-26) that result texts show.
#include "PathTokenReaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

bool NearlyEqual(double a, double b, bool doublePrecision) {
  return std::fabs(a - b) < (doublePrecision ? path_engine::kDoubleEpsilon : path_engine::kSingleEpsilon);
}
