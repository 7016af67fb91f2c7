// SVG path scanning.
#include "device/DeviceTextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// The process locale must not change how a path's numbers read.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

double ParseSVGNumber(const std::string& text, size_t& position) {
  if (position >= text.size()) return 0.0;
  const char* start = text.c_str() + position;
  char* end = nullptr;
  const double value = strtod_l(start, &end, CLocale());
  position += static_cast<size_t>(end - start);
  // An infinite or undefined coordinate would reach the machine as garbage.
  return std::isfinite(value) ? value : 0.0;
}

char NextSVGPathCommand(const std::string& text, size_t& position, size_t end) {
  end = std::min(end, text.size());
  while (position < end && (std::isspace(static_cast<unsigned char>(text[position])) || text[position] == ',')) {
    ++position;
  }
  if (position >= end) return 0;
  const char c = text[position];
  if (c == '\0' || std::strchr("ACHLMQSTVZ", std::toupper(static_cast<unsigned char>(c))) == nullptr) return 0;
  ++position;
  return c;
}
