// Text helpers shared by the device layer: SVG path scanning for the conversion of cut
// paths, the hexadecimal texts of the heat-press exchange, and the case-insensitive
// comparisons used on serials and Bluetooth-module answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A number at `position`, read in the "C" locale; `position` moves past it. 0 when
// nothing was read or the value is not finite (the position still moves).
double ParseSVGNumber(const std::string& text, size_t& position);
// Skips blanks and commas up to `end`; returns an SVG path command letter and moves past
// it, or 0 (at the end, or on any other character, which the position stays on).
char NextSVGPathCommand(const std::string& text, size_t& position, size_t end);

// Two lower-case hexadecimal digits per byte.
std::string BytesToHexString(const std::vector<uint8_t>& bytes);
// Each pair of hexadecimal digits becomes a byte; an odd last digit is ignored and a
// pair that is not hexadecimal reads as 0.
std::vector<uint8_t> HexStringToBytes(const std::string& text);

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
// Whether the text contains a match of the regular expression `part` (ECMAScript).
// Throws std::regex_error for a part that is not a valid expression.
bool MatchesNamePattern(const std::string& text, const std::string& part);
