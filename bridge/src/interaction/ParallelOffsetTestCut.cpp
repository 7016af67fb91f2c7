/*
 * Supplies the figures for a tool's test cut, builds the path text of a single line and turns the
 * user's answer back into a line number. The functions keep no state, so the caller holds the
 * parameters and advances y and the offset itself. The same parameter set must serve both the
 * cutting and the later storing, because the line number means an offset only together with its
 * step.
 */
#include "interaction/ParallelOffsetTestCut.h"

#include <charconv>

#include "NativeModel.Machines.pb.h"
#include "base/PointsPerInch.h"
#include "interaction/StreamNumberText.h"

namespace nm = NativeModel;

namespace {

constexpr double kLineStartX = 1.0;
constexpr int kDigits = 3;

constexpr ParallelOffsetParameters kRollingBlade{169, 170, 0.02f, 2.5f, 1.0f, 0.0f};
constexpr ParallelOffsetParameters kTangentialBlade{208, 209, 1.0f / 600.0f, 0.5f, 0.25f, 0.0045f};
constexpr ParallelOffsetParameters kPerforationWheel{210, 211, 0.02f, 2.5f, 1.0f, 0.0f};
constexpr ParallelOffsetParameters kDebossingOrEngraving{212, 213, 0.02f, 2.5f, 1.0f, 0.0f};

// Converts inches to points and ends with a space, so that items can be joined without a
// separator.
std::string Point(const char* letter, double x, double y) {
  return std::string(letter) + " " + StreamNumberText(x * kPointsPerInch, kDigits) + " " +
         StreamNumberText(y * kPointsPerInch, kDigits) + " ";
}

}  // namespace

ParallelOffsetParameters ParallelOffsetParametersFor(int toolState) {
  switch (toolState) {
    case nm::TANGENTIAL_BLADE_TT: return kTangentialBlade;
    case nm::PERFORATION_WHEEL_TT: return kPerforationWheel;
    case nm::DEBOSSING_TOOL_TT:
    case nm::ENGRAVE_TOOL_TT: return kDebossingOrEngraving;
    // A tool state without a set of its own gets the rolling blade's figures and indexes.
    default: return kRollingBlade;
  }
}

std::string ParallelOffsetLinePath(int toolState, double lineLength, double y) {
  const double start = kLineStartX;
  const double end = kLineStartX + lineLength;
  if (toolState == nm::TANGENTIAL_BLADE_TT) {
    // With a length of 0.5 the blade cuts from x 1.0 to 1.5, moves on to 1.75 and cuts back to
    // 1.25.
    return Point("M", start, y) + Point("L", end, y) + Point("M", end, y) +
           Point("M", kLineStartX + 1.5 * lineLength, y) + Point("L", kLineStartX + 0.5 * lineLength, y) +
           Point("M", kLineStartX + 0.5 * lineLength, y);
  }
  return Point("M", start, y) + Point("L", end, y) + Point("M", end, y) + Point("L", start, y) + Point("M", start, y);
}

int ParallelOffsetProgress(int index) {
  // The remaining share is cut to a whole number before it is subtracted, so progress rounds up:
  // index 0 gives 0, index 1 gives 15 and index 6 gives 86.
  return 100 - static_cast<int>(static_cast<double>(kParallelOffsetLines - index) / kParallelOffsetLines * 100.0);
}

std::optional<int> ParallelOffsetLineChoice(const std::string& answer) {
  int line = 0;
  const char* end = answer.data() + answer.size();
  const auto [next, error] = std::from_chars(answer.data(), end, line);
  // The whole text must be consumed: "4" passes, while "4 ", " 4", "+4", empty text and a number
  // too large for an int give none.
  if (error != std::errc() || next != end) return std::nullopt;
  if (line < 1 || line > kParallelOffsetLines) return std::nullopt;
  return line;
}
