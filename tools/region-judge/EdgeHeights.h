// The swept edges as lines above an origin, in long double: the heights that the slab
// walk measures its trapezoids and the boundary runs their integrals with. Measured from
// a corner of the operands, the numbers stay as small as the drawing, wherever it lies.
#pragma once

#include <algorithm>
#include <vector>

#include "EdgeCrossings.h"

namespace region_judge {

class EdgeHeights {
 public:
  EdgeHeights(const std::vector<SweptEdge>& edges, const Point& origin) : mOrigin(origin) {
    mLines.reserve(edges.size());
    for (const SweptEdge& e : edges) {
      const long double x0 = X(e.left.x), x1 = X(e.right.x);
      const long double y0 = static_cast<long double>(e.left.y) - origin.y;
      const long double y1 = static_cast<long double>(e.right.y) - origin.y;
      // An edge far narrower than the drawing's distance from the origin can lose its
      // width in the numbers relative to it: it is then measured as a vertical one is.
      const long double width = x1 - x0;
      mLines.push_back(Line{x0, x1, y0, width > 0 ? (y1 - y0) / width : 0});
    }
  }

  // An x relative to the origin.
  long double X(long double x) const { return x - mOrigin.x; }
  // Edge e's height at x (relative to the origin), within its ends.
  long double At(uint32_t e, long double x) const {
    const Line& line = mLines[e];
    return line.y0 + line.slope * (std::clamp(x, line.x0, line.x1) - line.x0);
  }
  const Point& Origin() const { return mOrigin; }

 private:
  struct Line {
    long double x0;
    long double x1;
    long double y0;
    long double slope;
  };

  Point mOrigin;
  std::vector<Line> mLines;
};

}  // namespace region_judge
