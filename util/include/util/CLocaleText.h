#pragma once
// Numbers and hexadecimal digits read the same way whatever locale the process has set.
#include <locale.h>

// The "C" conventions, made once and shared by every reader of numbers.
locale_t NumericCLocale();

// The value of one hexadecimal digit of either case, or -1.
int HexDigitValue(char c);
