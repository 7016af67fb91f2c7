// The shortest fixed-point text that reads back as the same double, as
// std::to_chars(first, last, value, std::chars_format::fixed) writes it.
#pragma once

#include <cfloat>
#include <cstddef>

// Room the text of any double takes, with room to spare.
constexpr size_t kRoundTripNumberRoom = DBL_MAX_10_EXP + DBL_DIG + 32;

// Writes the text of value at out, which has kRoundTripNumberRoom bytes of room, and
// hands back its end.
char* WriteRoundTripFixed(char* out, double value);
