// The parallel-offset calibration's test cut: seven short lines, each cut with the
// tool's parallel offset one step further, and which persistent values hold the offsets
// of the tool that cut them. The user names the best line, 1 to 7 in cutting order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ParallelOffsetParameters {
  uint16_t parallelOffsetIndex;
  uint16_t laggingOffsetIndex;
  float offsetStep;   // inches between neighbouring lines' offsets
  float lineLength;   // inches
  float lineSpacing;  // inches between neighbouring lines
  float unsetOffset;  // the offset the lines centre on when none is stored
};

inline constexpr int kParallelOffsetLines = 7;
// The line cut with the stored offset itself.
inline constexpr int kParallelOffsetCentreLine = 4;
// y of the first line, in inches.
inline constexpr double kFirstLineY = 2.5;

// By the tool state the machine reports (PBToolType).
ParallelOffsetParameters ParallelOffsetParametersFor(int toolState);

// One line at `y` inches as path text in points, three significant digits, every
// item followed by a space: there and back for most tools; the tangential blade cuts it
// once and then backs its tip over the middle half of it.
std::string ParallelOffsetLinePath(int toolState, double lineLength, double y);

// The percentage shown before line `index` (0 to 6) is cut.
int ParallelOffsetProgress(int index);

// The user's answer as a line number; none unless it is a whole number from 1 to 7.
std::optional<int> ParallelOffsetLineChoice(const std::string& answer);
