// SVG path scanning for the conversion of cut paths.
#pragma once

#include <cstddef>
#include <string>

// A number at `position`, read in the "C" locale; `position` moves past it. 0 when
// nothing was read or the value is not finite (the position still moves).
double ParseSVGNumber(const std::string& text, size_t& position);
// Skips blanks and commas up to `end`; returns an SVG path command letter and moves past
// it, or 0 (at the end, or on any other character, which the position stays on).
char NextSVGPathCommand(const std::string& text, size_t& position, size_t end);
