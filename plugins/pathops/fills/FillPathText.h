// The path text the fills read and write. The reader is deliberately small: absolute
// M, L, H, V, C and Z only, numbers without sign "+" or exponent, and the fills'
// own rounding (see ReadPathNumber); the host's outlines and the util library's
// TransformPath output are in that form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "IntPaths.h"

namespace pathops::fills {

// The text cut before every uppercase "M": the text before the first "M" is one piece,
// each later piece begins with its "M". Empty pieces are dropped.
std::vector<std::string> SplitBeforeDelimiters(const std::string& text, char delimiter);

// One number at `position`, which it advances: separators are skipped, "-" negates,
// then digits with at most one ".". Fraction digits weigh one tenth in single
// precision, then a tenth of the weight before. No digits read 0.
double ReadPathNumber(const std::string& text, size_t& position);

// One integer path per piece of the text (see SplitBeforeDelimiters), coordinates
// times 100 truncated, Z = -1. Curves are flattened with the util flattener.
IntPaths FlattenPath(const std::string& text);

// "M " then "x y " per point (X and Y divided by 100, "%g"), for every path in turn.
std::string WriteFillPaths(const IntPaths& paths);

}  // namespace pathops::fills
