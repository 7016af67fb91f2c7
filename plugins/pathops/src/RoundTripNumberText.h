// The shortest fixed-point text that reads back as the same double, as
// std::to_chars(first, last, value, std::chars_format::fixed) writes it.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

// Room the text of any double takes, with room to spare.
constexpr size_t kRoundTripNumberRoom = DBL_MAX_10_EXP + DBL_DIG + 32;

// Writes the text of value at out, which has kRoundTripNumberRoom bytes of room, and
// hands back its end.
char* WriteRoundTripFixed(char* out, double value);

// Digits with the point before the last `decimals` of them.
struct ShortestDecimal {
  uint64_t digits = 0;
  int decimals = 0;
};
// Those of the text of a finite magnitude above zero, where they are found without the
// library (false, decimal untouched, elsewhere), but that they may go on with zeros after
// the text's last digit (as the first try finds them, with a few decimals more than most
// texts need): a reader that sums digit by digit reads the same value from both.
bool FixedDecimalWithZeros(double magnitude, ShortestDecimal& decimal);
