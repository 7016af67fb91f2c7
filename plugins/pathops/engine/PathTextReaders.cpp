// The engine's own number reader: the fraction scale starts from the single-precision
// 0.1, so fractional digits carry a relative error near 1.5e-9 that result texts show.
#include "PathTextReaders.h"

#include <array>
#include <cmath>
#include <cstring>

#include "PathEngineRecords.h"

bool IsPathCommandLetter(char c) { return c != '\0' && std::strchr("ACHLMQSTVZachlmqstvz", c) != nullptr; }

char ReadPathCommand(const char* text, size_t& position, size_t end) {
  SkipPathSeparators(text, position, end);
  if (position < end && IsPathCommandLetter(text[position])) return text[position++];
  return 0;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
}  // namespace

double ReadPathNumber(const char* text, size_t& position, size_t end) {
  size_t p = position;  // a local index, written back once
  while (p < end && IsPathSeparator(text[p])) ++p;
  double sign = 1;
  if (p < end && (text[p] == '-' || text[p] == '+')) {
    if (text[p] == '-') sign = -1;
    ++p;
    while (p < end && IsPathSeparator(text[p])) ++p;
  }
  double value = 0;
  bool inFraction = false;
  size_t fractionDigits = 0;
  double scale = kFractionScales[0];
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

bool NearlyEqual(double a, double b, bool doublePrecision) {
  return std::fabs(a - b) < (doublePrecision ? path_engine::kDoubleEpsilon : path_engine::kSingleEpsilon);
}
