#include "interaction/StreamNumberText.h"

#include <charconv>

std::string StreamNumberText(double value, int significantDigits) {
  char text[64];
  // The general form with a precision is the stream's default form in the "C" locale.
  const auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, significantDigits);
  return std::string(text, written.ptr);
}
