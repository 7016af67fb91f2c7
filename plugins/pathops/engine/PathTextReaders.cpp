// The engine's own number reader: the fraction scale starts from the single-precision
// 0.1, so fractional digits carry a relative error near 1.5e-9 that result texts show.
#include "PathTextReaders.h"

#include <cmath>
#include <cstring>

#include "PathEngineRecords.h"

bool IsPathSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

bool IsPathCommandLetter(char c) { return c != '\0' && std::strchr("ACHLMQSTVZachlmqstvz", c) != nullptr; }

void SkipPathSeparators(const char* text, size_t& position, size_t end) {
  while (position < end && IsPathSeparator(text[position])) ++position;
}

char ReadPathCommand(const char* text, size_t& position, size_t end) {
  SkipPathSeparators(text, position, end);
  if (position < end && IsPathCommandLetter(text[position])) return text[position++];
  return 0;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double ReadPathNumber(const char* text, size_t& position, size_t end) {
  SkipPathSeparators(text, position, end);
  double sign = 1;
  if (position < end && (text[position] == '-' || text[position] == '+')) {
    if (text[position] == '-') sign = -1;
    ++position;
    SkipPathSeparators(text, position, end);
  }
  double value = 0;
  bool inFraction = false;
  double scale = static_cast<double>(0.1f);
  while (position < end) {
    const char c = text[position];
    if (c == 'e') {
      ++position;
      // The byte after the 'e' is taken as the exponent's sign whatever it is.
      const char exponentSign = position < end ? text[position] : '\0';
      if (position < end) ++position;
      double exponent = 0;
      while (position < end && IsDigit(text[position])) exponent = exponent * 10 + (text[position++] - '0');
      if (exponentSign == '-') exponent = -exponent;
      value = value * std::pow(10.0, exponent);
    } else if (c == '.') {
      if (inFraction) break;
      inFraction = true;
      ++position;
    } else if (IsDigit(c)) {
      if (inFraction) {
        value += (c - '0') * scale;
        scale = scale / 10;
      } else {
        value = value * 10 + (c - '0');
      }
      ++position;
    } else {
      // A sign after digits starts the next number, as SVG path data reads it.
      break;
    }
  }
  return sign * value;
}

bool NearlyEqual(double a, double b, bool doublePrecision) {
  return std::fabs(a - b) < (doublePrecision ? path_engine::kDoubleEpsilon : path_engine::kSingleEpsilon);
}
