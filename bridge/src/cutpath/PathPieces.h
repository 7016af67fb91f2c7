// Cutting a path text into pieces, one per capital "M".
#pragma once

#include <string>
#include <vector>

// Appends the pieces of `text` to `pieces`: each runs from an "M" up to the next "M"
// (trailing blanks included) or the end. Text before the first "M" is a piece of its
// own without its last character (the separator before that "M"); a text without "M"
// is one piece. A lower-case "m" does not cut. Empty pieces are dropped.
void SplitAtMoveCommands(const std::string& text, std::vector<std::string>& pieces);
