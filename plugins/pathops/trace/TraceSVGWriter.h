// Writes the tracer's path tree as SVG path data in lines of under 75 columns: each
// outline followed by its holes, the outlines inside a hole after all the holes.
#pragma once

#include <potracelib.h>

#include <string>

namespace pathops::trace {

class TraceSVGWriter {
 public:
  // Writes p and each of its siblings, with their holes and what lies inside them.
  void WritePathTree(const potrace_path_t* p);
  // One closed outline: a move to its last point, its segments, " Z".
  void WriteCurve(const potrace_curve_t& curve);
  // The text cut at blanks into tokens, each written after a blank (or a line break
  // when the line would reach 75 columns), except the first token of an outline
  // that starts a sibling list, which is written as it is.
  void WriteTokens(const std::string& formatted);

  const std::string& Text() const { return mText; }

 private:
  enum class Operator { None, Move, Line, Curve };

  std::string mText;
  int mColumn = 0;
  bool mNewline = false;
  Operator mLast = Operator::None;
};

}  // namespace pathops::trace
