// Text forms of numbers, independent of the process locale: every number the engine
// prints goes through plainNumberText or svgString, every number it reads through
// numberFromSVGString.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bvx {

// The shortest decimal digits that read back as the same double, laid out in decimal
// form ("1.0", "0.25", "100.0", "0.0001") or, below 0.0001 and above 2^54 in magnitude,
// in exponent form ("1e-05", "1.152921504606847e+18"). "nan", "inf", "-inf"; negative
// zero is "-0.0".
std::string plainNumberText(double value);

// The number writer of SVG texts: plainNumberText, except that every value within 2^-26
// of zero (negative zero included) is written "0.0".
std::string svgString(double value);

// The same texts appended to a text being built, so that writers of long texts (path
// data, documents) make no text per number.
void appendPlainNumberText(std::string& text, double value);
void appendSVGString(std::string& text, double value);

// The room a buffer needs for writePlainNumberText: the longest text is 24 characters
// ("-1.7976931348623157e+308"), and the writer may use bytes past the text's end.
inline constexpr std::size_t plainNumberTextBufferSize = 48;
// Writes plainNumberText(value) at `out`, which has room for plainNumberTextBufferSize
// characters, and returns the end of the text: for writers that fill a buffer of their own.
char* writePlainNumberText(char* out, double value);

// One number in the syntax of strtod in the "C" locale, the whole text and nothing
// else: no leading or trailing whitespace, nothing left over. Absent otherwise. Numbers
// beyond the range of a double read as the nearest value (an infinity, a zero).
std::optional<double> numberFromSVGString(std::string_view text);

}  // namespace bvx
