// Path data text of traced outlines.
#include "TraceSVGWriter.h"

#include <cmath>

namespace pathops::trace {
namespace {

// Lines of the path data stay below this many columns.
constexpr int kLineWidth = 75;

// Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
std::string Coordinate(double v) { return std::to_string(static_cast<long>(std::floor(v + 0.5))); }

std::string Pair(const potrace_dpoint_t& p) { return Coordinate(p.x) + " " + Coordinate(p.y); }

}  // namespace

void TraceSVGWriter::WritePathTree(const potrace_path_t* p) {
  for (; p != nullptr; p = p->sibling) {
    mNewline = true;
    mLast = Operator::None;
    WriteCurve(p->curve);
    for (const potrace_path_t* hole = p->childlist; hole != nullptr; hole = hole->sibling) WriteCurve(hole->curve);
    for (const potrace_path_t* hole = p->childlist; hole != nullptr; hole = hole->sibling)
      WritePathTree(hole->childlist);
  }
}

void TraceSVGWriter::WriteCurve(const potrace_curve_t& curve) {
  if (curve.n <= 0) return;
  // The outline is closed, so the last segment's end is also its start. The leading blank makes an
  // empty first token, which uses up mNewline at a new sibling, so M still gets a blank before it.
  WriteTokens(" M " + Pair(curve.c[curve.n - 1][2]));
  // Makes the first segment write its letter, whatever the outline before ended with.
  mLast = Operator::Move;
  for (int i = 0; i < curve.n; ++i) {
    const potrace_dpoint_t* c = curve.c[i];
    if (curve.tag[i] == POTRACE_CURVETO) {
      // A repeated C is left out, as SVG carries the command on: two curves in a row give one C
      // and six pairs.
      WriteTokens((mLast != Operator::Curve ? "C " : "") + Pair(c[0]) + " " + Pair(c[1]) + " " + Pair(c[2]));
      mLast = Operator::Curve;
    } else if (curve.tag[i] == POTRACE_CORNER) {
      // A corner is two straight lines, to c[1] and on to c[2]; the second pair continues the same
      // L.
      WriteTokens((mLast != Operator::Line ? "L " : "") + Pair(c[1]));
      WriteTokens(Pair(c[2]));
      mLast = Operator::Line;
    }
  }
  // The closing letter goes straight into the text, outside the column rule.
  mText += " Z";
  mColumn += 2;
  mNewline = false;
}

void TraceSVGWriter::WriteTokens(const std::string& formatted) {
  size_t start = 0;
  while (true) {
    const size_t blank = formatted.find(' ', start);
    const std::string token = formatted.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    if (!mNewline) {
      if (mColumn + static_cast<int>(token.size()) < kLineWidth) {
        mText += ' ';
        mColumn += 1;
      } else {
        mText += '\n';
        mColumn = 0;
      }
    }
    mText += token;
    // The count carries on over outlines, as they share lines.
    mColumn += static_cast<int>(token.size());
    mNewline = false;
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
}

}  // namespace pathops::trace
