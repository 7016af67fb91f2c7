// Numbers in calibration path texts as a text stream writes a double by default: at
// most `significantDigits` significant digits, rounded, trailing zeros dropped, no
// decimal point for whole numbers, and the exponent form only for very small or very
// large magnitudes. The host and the path conversion read the texts back, so the form
// is fixed here once rather than left to each caller's stream settings and locale.
#pragma once

#include <string>

// 322.5825 gives "322.582", 216.0 gives "216", 25.5825 gives "25.5825".
std::string StreamNumberText(double value, int significantDigits = 6);
