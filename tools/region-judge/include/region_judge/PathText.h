// The judge's own model and reader of path text: subpaths of lines, quadratics and cubics
// from the commands M, L, H, V, C, Q and Z (and their relative forms), numbers separated by
// blanks and/or commas, signed exponents allowed. It shares nothing with the engines it
// judges, so that a fault in their readers cannot hide itself.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace region_judge {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

enum class SegmentKind { kLine, kQuadratic, kCubic };

// One piece of a subpath from the end of the previous one (or the subpath's start) to
// `end`; a quadratic uses `c1`, a cubic `c1` and `c2`.
struct Segment {
  SegmentKind kind = SegmentKind::kLine;
  Point c1;
  Point c2;
  Point end;
};

struct Subpath {
  Point start;
  std::vector<Segment> segments;
  bool closed = false;  // ended by Z; for areas every subpath counts as closed
};

using PathShape = std::vector<Subpath>;

// Text that is not path data: the message names what was expected and the byte offset.
class PathTextError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the whole text; empty or blank text is an empty shape. Non-finite numbers, an
// unknown letter, a number where no command can take it and a cut-short command fail.
PathShape ReadPathText(std::string_view text);

// The shape as absolute path text ("M x y L ... C ... Z"), each number in its shortest
// form that reads back as the same double.
std::string WritePathText(const PathShape& shape);

}  // namespace region_judge
