// Intersections of two curves: closed forms when one is a line, otherwise a bounding-box
// subdivision that narrows both curves down to pieces within the tolerance, crosses the
// chords of those pieces, and merges the many raw hits near one crossing into one.
#include <algorithm>
#include <cmath>
#include <limits>

#include "BvxPath/Curve.h"
#include "BvxPath/CurveIntersection.h"
#include "BvxPath/TransversalCrossing.h"

namespace bvx {

namespace {

// An absent tolerance is this fraction of the larger control-point box of the two curves.
constexpr double relativeDefaultTolerance = 0.0001;
// Raw hits closer than this many tolerances belong to one crossing.
constexpr double hitGroupingFactor = 10;

double larger(double a, double b) { return a < b ? b : a; }

bool sameQuadratic(const Curve& a, const Curve& b, double tolerance) {
  const bool forward = b.p0.isApproximatelyEqual(a.p0, tolerance) &&
                       b.c0->isApproximatelyEqual(*a.c0, tolerance) &&
                       b.p1.isApproximatelyEqual(a.p1, tolerance);
  const bool backward = b.p1.isApproximatelyEqual(a.p0, tolerance) &&
                        b.c0->isApproximatelyEqual(*a.c0, tolerance) &&
                        b.p0.isApproximatelyEqual(a.p1, tolerance);
  return forward || backward;
}

using Extremum = Curve::SearchingCurve::Extremum;

// The extent of a curve's control points along the unit vector `normal`.
void extentAcross(const Vector& normal, const Curve& c, double& low, double& high) {
  low = high = normal.dot(Vector(c.p0));
  const auto widen = [&](const Point& p) {
    const double h = normal.dot(Vector(p));
    low = h < low ? h : low;
    high = h > high ? h : high;
  };
  if (c.c0) {
    widen(*c.c0);
    if (c.c1) widen(*c.c1);
  }
  widen(c.p1);
}

// A curve's chord direction and the extent of its control points across the chord: what
// the hull test measures of a piece against every piece of the other curve, and what the
// piece's tangent cone is measured around.
struct ChordFrame {
  // False for a chord without a finite direction; nothing else is then measured.
  bool hasDirection = false;
  // The chord's unit direction.
  Vector axis;
  // The control points' extent along the normal.
  double low = 0;
  double high = 0;

  Vector normal() const { return {-axis.y, axis.x}; }

  static ChordFrame of(const Curve& curve) {
    ChordFrame frame = directionOf(curve);
    frame.measureExtent(curve);
    return frame;
  }

  // The frame with its direction alone, the extent left at zero.
  static ChordFrame directionOf(const Curve& curve) {
    ChordFrame frame;
    const Vector chord(curve.p0, curve.p1);
    const double length = chord.magnitude();
    if (!(length > 0) || !std::isfinite(length)) return frame;
    frame.hasDirection = true;
    const double inverse = 1 / length;
    frame.axis = Vector(chord.x * inverse, chord.y * inverse);
    return frame;
  }

  void measureExtent(const Curve& curve) {
    if (hasDirection) extentAcross(normal(), curve, low, high);
  }
};

// A search piece as the search itself carries it: the starting curve's extrema are
// borrowed from where the search began instead of shared by count.
struct Piece {
  Curve curve;
  Rectangle bounds;
  double lower;
  double upper;
  const Extremum* extrema;
  std::size_t extremaCount;
  // The piece's chord frame and tangent cone, measured when first asked for: a piece takes
  // part in many pairs while the other curve is split. The frame's extent is measured apart,
  // for the hull test alone: pieces narrowing down on a near-joint never take it, nor pieces
  // only tested for a transversal crossing.
  mutable bool frameMeasured = false;
  mutable ChordFrame frame = {};
  mutable bool extentMeasured = false;
  mutable bool coneMeasured = false;
  mutable std::optional<TangentCone> cone = std::nullopt;
  // Whether the piece lies beside an end of the curves the search began with, once asked.
  mutable bool besideEndMeasured = false;
  mutable bool besideEnd = false;

  // The frame's direction; its extent only if hullFrame() measured it.
  const ChordFrame& chordFrame() const {
    if (!frameMeasured) {
      frame = ChordFrame::directionOf(curve);
      frameMeasured = true;
    }
    return frame;
  }

  const ChordFrame& hullFrame() const {
    if (!extentMeasured) {
      chordFrame();
      frame.measureExtent(curve);
      extentMeasured = true;
    }
    return frame;
  }

  const std::optional<TangentCone>& tangentCone() const {
    if (!coneMeasured) {
      const ChordFrame& measured = chordFrame();
      if (measured.hasDirection) cone = TangentCone::around(curve, measured.axis);
      coneMeasured = true;
    }
    return cone;
  }
};

// Curve::bounds() from the extrema already at hand: the end points' box grown by the
// points at the extrema, in the same order.
Rectangle boundsWithExtrema(const Curve& curve, const Extremum* extrema, std::size_t count) {
  const Point& p0 = curve.p0;
  const Point& p1 = curve.p1;
  double minX = p0.x < p1.x ? p0.x : p1.x;
  double maxX = p0.x < p1.x ? p1.x : p0.x;
  double minY = p0.y < p1.y ? p0.y : p1.y;
  double maxY = p0.y < p1.y ? p1.y : p0.y;
  for (std::size_t k = 0; k < count; ++k) {
    const Point& p = extrema[k].p;
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
  }
  return Rectangle(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

void Curve::StartMeasures::measure(const Curve& curve) {
  if (measured) return;
  double parameters[Curve::maximumExtrema];
  count = curve.extremaInto(parameters);
  auto* extremum = reinterpret_cast<Extremum*>(room);
  for (std::size_t k = 0; k < count; ++k) {
    std::construct_at(extremum + k, Extremum{parameters[k], curve.value(parameters[k])});
  }
  bounds = boundsWithExtrema(curve, extrema(), count);
  measured = true;
}

namespace {

// The whole curve as the search starts from it, borrowing its measures.
Piece startPiece(const Curve& curve, const Curve::StartMeasures& measures,
                 const ChordFrame& frame) {
  return {curve, measures.bounds, 0, 1, measures.extrema(), measures.count, true, frame, true};
}

struct Halves {
  Piece first;
  Piece second;
};

// One de Casteljau step; each half's box is the box of its end points grown by the
// starting curve's extrema that fall in its range, which makes it exact. Made in place in
// every level of a search: a call for each would cost more than the boxes.
[[gnu::always_inline]] inline Halves splitPiece(const Piece& piece, double x) {
  const double mid = piece.lower * (1 - x) + piece.upper * x;
  auto [c1, c2] = piece.curve.split(x);
  // Curve::underEstimatedBounds() without a call for each half.
  Rectangle bounds1 = Rectangle::fromEdges(c1.p0.x, c1.p1.x, c1.p0.y, c1.p1.y);
  Rectangle bounds2 = Rectangle::fromEdges(c2.p0.x, c2.p1.x, c2.p0.y, c2.p1.y);
  for (std::size_t k = 0; k < piece.extremaCount; ++k) {
    const Extremum& extremum = piece.extrema[k];
    if (piece.lower <= extremum.t && extremum.t <= mid) bounds1.extendToContain(extremum.p);
    if (mid <= extremum.t && extremum.t <= piece.upper) bounds2.extendToContain(extremum.p);
  }
  Halves halves{Piece{std::move(c1), bounds1, piece.lower, mid, piece.extrema, piece.extremaCount},
                Piece{std::move(c2), bounds2, mid, piece.upper, piece.extrema, piece.extremaCount}};
  // Each point a halving makes is the rounded mean of two points of the piece: between
  // them on both axes, or a unit of the least subnormal beyond where half a coordinate is
  // not exact. So the halves of a piece held beside an end of the starting curves lie
  // beside it too, but for that rounding, far below the margin heldBesideAnEnd leaves: a
  // crossing on them still lies within the clearance of that end, where none is recorded.
  // They need not be measured.
  if (piece.besideEndMeasured && piece.besideEnd) {
    for (const Piece* half : {&halves.first, &halves.second}) {
      half->besideEndMeasured = true;
      half->besideEnd = true;
    }
  }
  return halves;
}

// What one subdivision search reads, as Curve::Context holds it, and the list it appends its
// raw hits to: a list the caller keeps, so that a search takes no memory of its own.
struct SearchState {
  double absoluteTolerance;
  Curve::IntersectionDebug* debug;
  // Set for neighbours whose meetings at their shared end are of no interest.
  const Curve::SharedEnd* sharedEnd;
  std::vector<Intersection>& intersections;
};

// The subdivision search, below. With `apartTested`, the two pieces are known to pass the
// tests that only drop a pair: the caller made them already.
void searchPieces(const Piece& a, const Piece& b, const SearchState& search, bool apartTested);

Piece pieceOf(const Curve::SearchingCurve& searching) {
  return {searching.curve,         searching.bounds,          searching.range.lower(),
          searching.range.upper(), searching.extrema->data(), searching.extrema->size()};
}

// Rectangle::overlaps for the finite, non-negative boxes of search pieces, allowing for the
// rounding of their far edges. A box keeps its origin and size, so its far edges are
// rounded sums: the box of a curve ending at y = 0.001 reaches only to
// 0.00099999999999988987, and two curves that meet exactly there had boxes apart. A few
// units in the last place of the largest edge cover that rounding; a wider allowance would
// split every pair near a crossing many times over. Made in place: every half a search
// makes is tested.
[[gnu::always_inline]] inline bool boxesOverlap(
    const Rectangle& a, const Rectangle& b,
    double widestSlack = std::numeric_limits<double>::infinity()) {
  // Boxes that overlap as they are overlap with any allowance: most pairs a search tries
  // do, and need no measure of their magnitude.
  const double aMinX = a.minX();
  const double aMaxX = a.maxX();
  const double aMinY = a.minY();
  const double aMaxY = a.maxY();
  const double bMinX = b.minX();
  const double bMaxX = b.maxX();
  const double bMinY = b.minY();
  const double bMaxY = b.maxY();
  if (aMinX <= bMaxX && bMinX <= aMaxX && aMinY <= bMaxY && bMinY <= aMaxY) return true;
  // Boxes apart by more than `widestSlack`, which is no less than the allowance of any pair
  // the caller asks about, are apart with their own allowance too (a sum grows with what is
  // added): most boxes that miss each other are, and their magnitude is not measured.
  if (!(aMinX <= bMaxX + widestSlack && bMinX <= aMaxX + widestSlack &&
        aMinY <= bMaxY + widestSlack && bMinY <= aMaxY + widestSlack)) {
    return false;
  }
  // A NaN edge fails its own comparison below whatever the allowance, so a plain maximum,
  // which may pass a NaN on where fmax would not, gives the same answer.
  const double magnitude = larger(larger(larger(std::fabs(aMinX), std::fabs(aMaxX)),
                                         larger(std::fabs(aMinY), std::fabs(aMaxY))),
                                  larger(larger(std::fabs(bMinX), std::fabs(bMaxX)),
                                         larger(std::fabs(bMinY), std::fabs(bMaxY))));
  const double slack = magnitude * 0x1p-50;
  return aMinX <= bMaxX + slack && bMinX <= aMaxX + slack && aMinY <= bMaxY + slack &&
         bMinY <= aMaxY + slack;
}

// Crosses the chords of two pieces and maps the crossing back to the parameters of the
// curves the search started from.
void recordByBaselines(const Piece& a, const Piece& b, const SearchState& search) {
  // The chords' crossing is appended to the hits, then replaced by its mapped parameters.
  std::vector<Intersection>& hits = search.intersections;
  const std::size_t first = hits.size();
  Curve::intersectionLinearLinear(a.curve.p0, a.curve.p1, b.curve.p0, b.curve.p1,
                                  search.absoluteTolerance, hits);
  if (hits.size() == first) return;
  const double s = hits[first].t;
  const double v = hits[first].u;
  hits.resize(first);
  hits.push_back({a.lower * (1 - s) + a.upper * s, b.lower * (1 - v) + b.upper * v});
}

// Pieces whose control hulls lie this many tolerances apart hold no hit: a hit is where the
// chords of two pieces cross, each within the tolerance beyond its ends, so the pieces come
// within twice the tolerance of each other there.
constexpr double hitlessGap = 3;

// Whether the control hulls of the two curves lie more than `gap` apart across the chord of
// either. Curves running side by side in overlapping boxes, which boxes alone would split
// down to the tolerance, are told apart this way.
bool hullsApart(const Curve& a, const ChordFrame& frameA, const Curve& b, const ChordFrame& frameB,
                double gap) {
  if (frameA.hasDirection) {
    double low;
    double high;
    extentAcross(frameA.normal(), b, low, high);
    if (frameA.high + gap < low || high + gap < frameA.low) return true;
  }
  if (frameB.hasDirection) {
    double low;
    double high;
    extentAcross(frameB.normal(), a, low, high);
    if (high + gap < frameB.low || frameB.high + gap < low) return true;
  }
  return false;
}

// Seen from the end two neighbouring curves share, the control points of two pieces that
// hold it must lie in cones a line through the shared end separates by at least this sine
// of an angle (about half a degree) on either side.
constexpr double separatedConesSine = 0.01;

// Hands `add` the curve's points in order, its ends and control points; false as soon as
// `add` is. Inlined, so that what `add` gathers stays in registers: the offset asks this of
// every joint of a long outline.
template <class Add>
[[gnu::always_inline]] inline bool addPointsOf(const Curve& c, Add&& add) {
  if (!add(c.p0)) return false;
  if (c.c0) {
    if (!add(*c.c0)) return false;
    if (c.c1 && !add(*c.c1)) return false;
  }
  return add(c.p1);
}

// The directions farthest round either way (by the signs of cross products, which do not
// depend on the directions' lengths): where all lie within less than a half turn they bound
// the narrowest arc that holds them all, whose bisector leaves every direction the widest
// margin; elsewhere the pick is arbitrary, and a test on it fails as it must.
struct ExtremeDirections {
  std::size_t left = 0;
  std::size_t right = 0;
};
ExtremeDirections extremeDirections(const double* x, const double* y, std::size_t count) {
  ExtremeDirections extremes;
  for (std::size_t k = 1; k < count; ++k) {
    if (x[extremes.left] * y[k] - y[extremes.left] * x[k] > 0) extremes.left = k;
    if (x[extremes.right] * y[k] - y[extremes.right] * x[k] < 0) extremes.right = k;
  }
  return extremes;
}

// As conesApartAt, from unit directions: the test for directions so short or so long that
// the squares and products of the raw ones would leave the normal numbers.
bool conesApartByUnitDirections(const Curve& a, const Point& vertexA, const Curve& b,
                                const Point& vertexB) {
  // The unit directions from each vertex to its curve's control points, those of b turned about
  // (negating is exact), so that every one must lie on the side of a line through the
  // vertex by the margin. Up to four points for each curve.
  double directionX[8];
  double directionY[8];
  std::size_t count = 0;
  double sumX = 0;
  double sumY = 0;
  // Adds the direction to `point`, with `side` 1 or -1; false when it has no finite length.
  const auto add = [&](const Point& point, const Point& vertex, double side) {
    const double x = point.x - vertex.x;
    const double y = point.y - vertex.y;
    const double length = std::sqrt(x * x + y * y);
    // One test for the usual case; then the shared end itself, the apex of the cone, which
    // adds no direction, and a length that is not finite, which defeats the test.
    if (!(length > 0 && length <= std::numeric_limits<double>::max())) return length == 0;
    const double ux = side * x / length;
    const double uy = side * y / length;
    directionX[count] = ux;
    directionY[count] = uy;
    ++count;
    sumX = sumX + ux;
    sumY = sumY + uy;
    return true;
  };
  const auto addCurve = [&add](const Curve& c, const Point& vertex, double side) {
    return addPointsOf(c, [&](const Point& point) { return add(point, vertex, side); });
  };
  if (!addCurve(a, vertexA, 1)) return false;
  const std::size_t countOfA = count;
  if (!addCurve(b, vertexB, -1)) return false;
  // Each curve reaches away from the shared end, or the pair is a point.
  if (countOfA == 0 || count == countOfA) return false;
  // Whether every direction lies on the side the vector (x, y) points to, by the margin.
  const auto allOnSideOf = [&](double x, double y) {
    const double length = std::sqrt(x * x + y * y);
    if (!(length > 0)) return false;
    const double normalX = x / length;
    const double normalY = y / length;
    for (std::size_t k = 0; k < count; ++k) {
      if (!(normalX * directionX[k] + normalY * directionY[k] >= separatedConesSine)) {
        return false;
      }
    }
    return true;
  };
  // The sum of the directions settles nearly every joint.
  if (allOnSideOf(sumX, sumY)) return true;
  // It leans towards the curve with more control points: the cusp of a curve doubling back
  // beside its neighbour, which a line through the vertex parts at a clear angle, fails it.
  // The bisector of the extreme directions does better than any line.
  const auto [left, right] = extremeDirections(directionX, directionY, count);
  return allOnSideOf(directionX[left] + directionX[right], directionY[left] + directionY[right]);
}

// The square of separatedConesSine, which the squared test compares with.
constexpr double separatedConesSineSquared = separatedConesSine * separatedConesSine;
// Raw directions whose squared lengths lie within these bounds keep every product of the
// squared test, up to the sixth power of a length, within the normal numbers.
constexpr double shortestSquaredDirection = 0x1p-300;
constexpr double longestSquaredDirection = 0x1p+300;

// The directions from a vertex to the control points of the curves that meet there, kept
// unnormalised with their squared lengths: whether they lie on one side of a line by
// separatedConesSine is then a comparison of products, with no square root or division for
// each direction.
struct RawDirections {
  enum class Side { apart, notApart, undecided };

  double x[8];
  double y[8];
  double squaredLength[8];
  std::size_t count = 0;
  double sumX = 0;
  double sumY = 0;
  // A direction whose products would leave the normal numbers.
  bool outsideSquaredRange = false;

  // What gathering the directions found: a direction of no finite length defeats the test
  // (`unmeasurable`); otherwise how many of them are the first curve's.
  struct Gathered {
    bool unmeasurable;
    std::size_t countOfA;
  };

  // The directions from each vertex to its curve's points, its ends and control points in
  // order, those of b turned about (negating is exact). A point on its vertex, the apex of
  // the cone, adds no direction.
  Gathered gather(const Curve& a, const Point& vertexA, const Curve& b, const Point& vertexB) {
    // The usual joint, of two cubics, with its counts known: every loop below unrolled.
    if (a.c0 && a.c1 && b.c0 && b.c1) {
      const Point* const points[8] = {&a.p0, &*a.c0, &*a.c1, &a.p1, &b.p0, &*b.c0, &*b.c1, &b.p1};
      return directionsTo(points, 4, 8, vertexA, vertexB);
    }
    const Point* points[8];
    std::size_t taken = 0;
    const auto take = [&](const Curve& c) {
      points[taken++] = &c.p0;
      if (c.c0) {
        points[taken++] = &*c.c0;
        if (c.c1) points[taken++] = &*c.c1;
      }
      points[taken++] = &c.p1;
    };
    take(a);
    const std::size_t pointsOfA = taken;
    take(b);
    return directionsTo(points, pointsOfA, taken, vertexA, vertexB);
  }

  // The directions to the points, the first `pointsOfA` seen from vertexA, the others from
  // vertexB and turned about.
  [[gnu::always_inline]] inline Gathered directionsTo(const Point* const* points,
                                                      std::size_t pointsOfA, std::size_t pointCount,
                                                      const Point& vertexA, const Point& vertexB) {
    // Measured first, all alike, then sorted out: at the usual joint every point but the
    // two ends on the vertex has its direction within the squared range.
    double dx[8];
    double dy[8];
    double squared[8];
    for (std::size_t k = 0; k < pointCount; ++k) {
      const bool ofA = k < pointsOfA;
      const Point& vertex = ofA ? vertexA : vertexB;
      const double side = ofA ? 1 : -1;
      dx[k] = side * (points[k]->x - vertex.x);
      dy[k] = side * (points[k]->y - vertex.y);
      squared[k] = dx[k] * dx[k] + dy[k] * dy[k];
    }
    bool outside = false;
    std::size_t countOfA = 0;
    for (std::size_t k = 0; k < pointCount; ++k) {
      const double length = squared[k];
      if (!(length >= shortestSquaredDirection && length <= longestSquaredDirection)) {
        if (!(length <= std::numeric_limits<double>::max())) return {true, 0};
        // An apex, whose direction has no length.
        if (dx[k] == 0 && dy[k] == 0) {
          if (k + 1 == pointsOfA) countOfA = count;
          continue;
        }
        outside = true;
      }
      x[count] = dx[k];
      y[count] = dy[k];
      squaredLength[count] = length;
      ++count;
      sumX = sumX + dx[k];
      sumY = sumY + dy[k];
      if (k + 1 == pointsOfA) countOfA = count;
    }
    outsideSquaredRange = outside;
    return {false, countOfA};
  }

  // The gathering of the usual joint: two cubics, each with one end on its vertex and its
  // three other points' directions within the squared range, which leaves them six
  // directions, the same as gather() finds and in its order, measured without a branch on
  // each and, as nearly always, shown apart by their sum at once (onSideOf, every direction
  // tested). Where they are not, they are kept for the rest of the test; for any other joint
  // nothing is gathered.
  enum class AtCubicJoint { otherJoint, apartBySum, gathered };
  AtCubicJoint gatherAtCubicJoint(const Curve& a, const Point& vertexA, const Curve& b,
                                  const Point& vertexB) {
    if (!(a.c0 && a.c1 && b.c0 && b.c1)) return AtCubicJoint::otherJoint;
    const Point* ofA[3];
    const Point* ofB[3];
    if (!pointsAwayFrom(a, vertexA, ofA) || !pointsAwayFrom(b, vertexB, ofB)) {
      return AtCubicJoint::otherJoint;
    }
    double dx[6];
    double dy[6];
    double squared[6];
    for (std::size_t k = 0; k < 3; ++k) {
      dx[k] = ofA[k]->x - vertexA.x;
      dy[k] = ofA[k]->y - vertexA.y;
      // Turned about: negating is exact.
      dx[k + 3] = -(ofB[k]->x - vertexB.x);
      dy[k + 3] = -(ofB[k]->y - vertexB.y);
    }
    bool inRange = true;
    double sx = 0;
    double sy = 0;
    for (std::size_t k = 0; k < 6; ++k) {
      squared[k] = dx[k] * dx[k] + dy[k] * dy[k];
      inRange &= (squared[k] >= shortestSquaredDirection) & (squared[k] <= longestSquaredDirection);
      sx = sx + dx[k];
      sy = sy + dy[k];
    }
    if (!inRange) return AtCubicJoint::otherJoint;
    const double bound = separatedConesSineSquared * (sx * sx + sy * sy);
    bool apart = true;
    for (std::size_t k = 0; k < 6; ++k) {
      const double along = sx * dx[k] + sy * dy[k];
      const double least = bound * squared[k];
      apart &=
          (least >= std::numeric_limits<double>::min()) & (along > 0) & (along * along >= least);
    }
    if (apart) return AtCubicJoint::apartBySum;
    for (std::size_t k = 0; k < 6; ++k) {
      x[k] = dx[k];
      y[k] = dy[k];
      squaredLength[k] = squared[k];
    }
    count = 6;
    sumX = sx;
    sumY = sy;
    return AtCubicJoint::gathered;
  }

  // The three points of a cubic other than its end on the vertex, in the curve's order;
  // false when neither end is on it.
  static bool pointsAwayFrom(const Curve& c, const Point& vertex, const Point* (&points)[3]) {
    if (c.p1 == vertex) {
      points[0] = &c.p0;
      points[1] = &*c.c0;
      points[2] = &*c.c1;
      return true;
    }
    if (c.p0 == vertex) {
      points[0] = &*c.c0;
      points[1] = &*c.c1;
      points[2] = &c.p1;
      return true;
    }
    return false;
  }

  // Whether every direction d makes n . d >= separatedConesSine |n| |d| with the normal n =
  // (normalX, normalY): with n . d positive, the squares of both sides compare the same way.
  // Undecided where a bound leaves the normal numbers.
  Side onSideOf(double normalX, double normalY) const {
    const double bound = separatedConesSineSquared * (normalX * normalX + normalY * normalY);
    for (std::size_t k = 0; k < count; ++k) {
      const double along = normalX * x[k] + normalY * y[k];
      const double least = bound * squaredLength[k];
      if (!(least >= std::numeric_limits<double>::min())) return Side::undecided;
      if (!(along > 0 && along * along >= least)) return Side::notApart;
    }
    return Side::apart;
  }

  // The bisector of the extreme directions: no line through the vertex does better.
  Side onSideOfBisector() const {
    const auto [left, right] = extremeDirections(x, y, count);
    // The sum of the two extremes, each scaled by the other's length.
    const double leftLength = std::sqrt(squaredLength[left]);
    const double rightLength = std::sqrt(squaredLength[right]);
    return onSideOf(x[left] * rightLength + x[right] * leftLength,
                    y[left] * rightLength + y[right] * leftLength);
  }
};

// What conesApartAt decides once the directions are gathered, both curves reaching away
// from their vertices; `sumTested` where they are known not to be apart by their sum.
bool conesApartBy(const RawDirections& directions, const Curve& a, const Point& vertexA,
                  const Curve& b, const Point& vertexB, bool sumTested) {
  if (directions.outsideSquaredRange) return conesApartByUnitDirections(a, vertexA, b, vertexB);
  // The plain sum of the directions, which needs no square root, settles nearly every
  // joint: any it shows apart the bisector shows apart too, so trying it first changes no
  // answer.
  using Side = RawDirections::Side;
  if (!sumTested && directions.onSideOf(directions.sumX, directions.sumY) == Side::apart) {
    return true;
  }
  switch (directions.onSideOfBisector()) {
    case Side::apart: return true;
    case Side::notApart: return false;
    // Extremes all but opposite leave a bisector too short for the squares to keep their
    // precision; no line parts such directions, but the unit directions decide as ever.
    case Side::undecided: break;
  }
  return conesApartByUnitDirections(a, vertexA, b, vertexB);
}

// conesApartAt (below) for a joint the usual one's gathering does not take. Out of line:
// nearly every joint is the usual one.
[[gnu::noinline]] bool conesApartInGeneral(const Curve& a, const Point& vertexA, const Curve& b,
                                           const Point& vertexB) {
  // Those of b turned about, so that every direction must lie on the side of a line
  // through the vertex by the margin. Up to four points for each curve.
  RawDirections directions;
  const RawDirections::Gathered gathered = directions.gather(a, vertexA, b, vertexB);
  if (gathered.unmeasurable) return false;
  // Each curve reaches away from the shared end, or the pair is a point.
  if (gathered.countOfA == 0 || directions.count == gathered.countOfA) return false;
  return conesApartBy(directions, a, vertexA, b, vertexB, false);
}

// Whether the control points of two curves that end at `vertexA` and `vertexB` lie, seen
// each from its own, in cones a line separates by `separatedConesSine`: a point of the one
// within a distance d of the other then lies within (d + |vertexA - vertexB|) /
// separatedConesSine of its own vertex.
bool conesApartAt(const Curve& a, const Point& vertexA, const Curve& b, const Point& vertexB) {
  RawDirections directions;
  switch (directions.gatherAtCubicJoint(a, vertexA, b, vertexB)) {
    case RawDirections::AtCubicJoint::apartBySum: return true;
    case RawDirections::AtCubicJoint::gathered:
      return conesApartBy(directions, a, vertexA, b, vertexB, true);
    case RawDirections::AtCubicJoint::otherJoint: break;
  }
  return conesApartInGeneral(a, vertexA, b, vertexB);
}

bool bothHoldSharedEnd(const Piece& a, const Piece& b, const Curve::SharedEnd& shared) {
  const bool aHolds = shared.endOfA ? a.upper == 1 : a.lower == 0;
  const bool bHolds = shared.endOfB ? b.upper == 1 : b.lower == 0;
  return aHolds && bHolds;
}

// Whether two pieces that both hold the shared end of neighbouring curves meet only there.
// A piece lies in the hull of its control points, so with those in cones that a line
// through the shared end separates, the pieces have no other point in common; and points
// of the two within a distance d of each other both lie within d / (2 ·
// separatedConesSine) of the shared end. The search would find there, beside the joint,
// only a run of hits each near the last, which it groups with the joint, and which every
// caller then drops with it. False whenever that cannot be shown cheaply; the search then
// goes on.
bool meetOnlyAtSharedEnd(const Piece& a, const Piece& b, const Curve::SharedEnd& shared) {
  return bothHoldSharedEnd(a, b, shared) &&
         conesApartAt(a.curve, shared.vertex, b.curve, shared.vertex);
}

// Consecutive hits (sorted by t) that lie close together on both curves form one group.
bool belongsToGroup(const Intersection& hit, const Intersection& previous, const Curve& a,
                    const Curve& b, double maxDeltaT, double maxDeltaU, double distance) {
  return hit.t - previous.t < maxDeltaT && hit.u - previous.u < maxDeltaU &&
         a.value(hit.t).isApproximatelyEqual(a.value(previous.t), distance) &&
         b.value(hit.u).isApproximatelyEqual(b.value(previous.u), distance);
}

}  // namespace

std::vector<Intersection> Curve::intersections(const Curve& other,
                                               std::optional<double> absoluteTolerance) const {
  std::vector<Intersection> result;
  intersections(other, absoluteTolerance, result);
  return result;
}

namespace {

// The same cubic or quadratic, possibly reversed, has no isolated crossings to report.
// The intersection queries take for one the curves whose control points lie within the
// tolerance of each other in each coordinate. What the search takes for one curve, the
// crossing graph must take for one too: it makes pieces that lie on each other within the
// tolerance, by their distance, into one, and reports no crossing between them. For it,
// control points half the tolerance apart in each coordinate keep every pair of
// corresponding points within that distance; curves a little further apart may still
// cross each other, and the subdivision finds where.
bool sameCurve(const Curve& a, const Curve& b, double searchTolerance,
               Curve::Coincidence coincidence) {
  const double tolerance = coincidence == Curve::Coincidence::withinHalfTolerance
                               ? 0.5 * searchTolerance
                               : searchTolerance;
  if (a.kind() == Curve::Kind::quadratic && b.kind() == Curve::Kind::quadratic) {
    return sameQuadratic(a, b, tolerance);
  }
  if (a.kind() != Curve::Kind::cubic || b.kind() != Curve::Kind::cubic) return false;
  const auto same = [tolerance](const Point& p, const Point& q) {
    return p.isApproximatelyEqual(q, tolerance);
  };
  return (same(b.p0, a.p0) && same(*b.c0, *a.c0) && same(*b.c1, *a.c1) && same(b.p1, a.p1)) ||
         (same(b.p1, a.p0) && same(*b.c1, *a.c0) && same(*b.c0, *a.c1) && same(b.p0, a.p1));
}

// The closed forms for a line with a line, a quadratic or a cubic; false when neither curve
// is a line.
bool intersectWithLine(const Curve& a, const Curve& b, double tolerance,
                       std::vector<Intersection>& out) {
  using Kind = Curve::Kind;
  if (a.kind() == Kind::linear) {
    switch (b.kind()) {
      case Kind::linear:
        Curve::intersectionLinearLinear(a.p0, a.p1, b.p0, b.p1, tolerance, out);
        break;
      case Kind::quadratic:
        Curve::intersectionLinearQuadratic(a.p0, a.p1, b.p0, *b.c0, b.p1, tolerance, false, out);
        break;
      case Kind::cubic:
        Curve::intersectionLinearCubic(a.p0, a.p1, b.p0, *b.c0, *b.c1, b.p1, tolerance, false, out);
        break;
      case Kind::invalid: break;
    }
    return true;
  }
  if (b.kind() != Kind::linear) return false;
  if (a.kind() == Kind::quadratic) {
    Curve::intersectionLinearQuadratic(b.p0, b.p1, a.p0, *a.c0, a.p1, tolerance, true, out);
  } else {
    Curve::intersectionLinearCubic(b.p0, b.p1, a.p0, *a.c0, *a.c1, a.p1, tolerance, true, out);
  }
  return true;
}

}  // namespace

void Curve::intersections(const Curve& other, std::optional<double> absoluteTolerance,
                          std::vector<Intersection>& out) const {
  // The default only when none is given: measuring both curves costs more than many a
  // whole intersection of two lines.
  const double tolerance =
      absoluteTolerance
          ? *absoluteTolerance
          : relativeDefaultTolerance * larger(overEstimatedBounds().maxDimension(),
                                              other.overEstimatedBounds().maxDimension());
  intersections(other, tolerance, Coincidence::withinTolerance, out);
}

void Curve::intersections(const Curve& other, double absoluteTolerance, Coincidence coincidence,
                          std::vector<Intersection>& out) const {
  if (kind() == Kind::invalid || other.kind() == Kind::invalid) return;
  if (intersectWithLine(*this, other, absoluteTolerance, out)) return;
  if (sameCurve(*this, other, absoluteTolerance, coincidence)) return;
  intersectionCurves(*this, other, absoluteTolerance, out);
}

void Curve::intersections(const Curve& other, double absoluteTolerance, Coincidence coincidence,
                          std::vector<Intersection>& out, StartMeasures& measures,
                          StartMeasures& otherMeasures) const {
  if (kind() == Kind::invalid || other.kind() == Kind::invalid) return;
  if (intersectWithLine(*this, other, absoluteTolerance, out)) return;
  if (sameCurve(*this, other, absoluteTolerance, coincidence)) return;
  searchCurves(*this, other, absoluteTolerance, out, nullptr, std::nullopt, &measures,
               &otherMeasures);
}

void Curve::intersectionsBesideSharedEnd(const Curve& other, bool sharedEndIsThisEnd,
                                         bool sharedEndIsOtherEnd, double absoluteTolerance,
                                         Coincidence coincidence,
                                         std::vector<Intersection>& out) const {
  if (kind() == Kind::invalid || other.kind() == Kind::invalid) return;
  const Point vertex = sharedEndIsThisEnd ? p1 : p0;
  const Point otherVertex = sharedEndIsOtherEnd ? other.p1 : other.p0;
  // A line and a curve the joint keeps apart meet only beside it, where the closed form,
  // which solves a quadratic or a cubic in the line's frame, finds only the joint itself or
  // a meeting within a hundred tolerances of it, as the search finds for two curves and
  // leaves out. The cones cost a fraction of the closed form; between two lines the closed
  // form costs as little.
  const bool oneStraight = (kind() == Kind::linear) != (other.kind() == Kind::linear);
  if (oneStraight && vertex == otherVertex && conesApartAt(*this, vertex, other, vertex)) return;
  // Elsewhere the closed forms cost little wherever the curves meet.
  if (intersectWithLine(*this, other, absoluteTolerance, out)) return;
  if (sameCurve(*this, other, absoluteTolerance, coincidence)) return;
  if (!(vertex == otherVertex)) {
    intersectionCurves(*this, other, absoluteTolerance, out);
    return;
  }
  searchCurves(*this, other, absoluteTolerance, out, nullptr,
               SharedEnd{vertex, sharedEndIsThisEnd, sharedEndIsOtherEnd});
}

bool Curve::meetsNextOnlyBesideJoint(const Curve& next, double reach) const {
  return p1.isApproximatelyEqual(next.p0, reach) && conesApartAt(*this, p1, next, next.p0);
}

bool Curve::conesApartAtSharedEnd(const Curve& other, const Point& vertex) const {
  return conesApartAt(*this, vertex, other, vertex);
}

void Curve::intersectionCubicCubic(const Point& p0, const Point& pc0, const Point& pc1,
                                   const Point& p1, const Point& q0, const Point& qc0,
                                   const Point& qc1, const Point& q1, double absoluteTolerance,
                                   std::vector<Intersection>& intersections) {
  const Curve a(p0, pc0, pc1, p1);
  const Curve b(q0, qc0, qc1, q1);
  if (sameCurve(a, b, absoluteTolerance, Coincidence::withinTolerance)) return;
  intersectionCurves(a, b, absoluteTolerance, intersections);
}

void Curve::intersectionCurves(const Curve& curveA, const Curve& curveB, double absoluteTolerance,
                               std::vector<Intersection>& out, IntersectionDebug* debug) {
  searchCurves(curveA, curveB, absoluteTolerance, out, debug, std::nullopt);
}

void Curve::searchCurves(const Curve& curveA, const Curve& curveB, double absoluteTolerance,
                         std::vector<Intersection>& out, IntersectionDebug* debug,
                         const std::optional<SharedEnd>& sharedEnd, StartMeasures* measuresA,
                         StartMeasures* measuresB) {
  // Pairs the search would leave out at once need none of its preparation. Neighbours of a
  // contour are asked first whether they meet only at their shared end, the answer for most
  // of them; every test here only drops the pair, so their order changes no answer. The
  // contour searches hand over curves whose boxes meet, and of those the hulls set the
  // most apart; the hull test is safe on any numbers, so it comes before the others.
  if (sharedEnd && conesApartAt(curveA, sharedEnd->vertex, curveB, sharedEnd->vertex)) return;
  const ChordFrame frameA = ChordFrame::of(curveA);
  const ChordFrame frameB = ChordFrame::of(curveB);
  if (hullsApart(curveA, frameA, curveB, frameB, hitlessGap * absoluteTolerance)) return;
  if (!curveA.isFinite() || !curveB.isFinite()) return;
  if (!curveA.overEstimatedBounds().overlaps(curveB.overEstimatedBounds())) return;

  // The raw hits go straight to the end of `out`, where they are sorted and grouped in
  // place: each group leaves one hit, written no later in the list than the group began.
  const std::size_t first = out.size();
  // Every curve pair a contour search tries starts a search of its own, and most end at
  // once: measures not kept for the next are made on the stack.
  StartMeasures ownA;
  StartMeasures ownB;
  StartMeasures& wholeA = measuresA != nullptr ? *measuresA : ownA;
  StartMeasures& wholeB = measuresB != nullptr ? *measuresB : ownB;
  wholeA.measure(curveA);
  wholeB.measure(curveB);
  searchPieces(startPiece(curveA, wholeA, frameA), startPiece(curveB, wholeB, frameB),
               {absoluteTolerance, debug, sharedEnd ? &*sharedEnd : nullptr, out}, true);

  const auto hits = out.begin() + static_cast<std::ptrdiff_t>(first);
  const std::size_t count = out.size() - first;
  // Most searches end with one hit, which needs no order (and the sort would take memory).
  if (count > 1) {
    std::stable_sort(hits, out.end(),
                     [](const Intersection& a, const Intersection& b) { return a.t < b.t; });
  }

  const double groupDistance = hitGroupingFactor * absoluteTolerance;
  // Only hits beside others are grouped, and only they need the curves' lengths.
  double maxDeltaT = 0;
  double maxDeltaU = 0;
  if (count > 1) {
    maxDeltaT = 2 * groupDistance / curveA.overEstimatedLength();
    maxDeltaU = 2 * groupDistance / curveB.overEstimatedLength();
  }
  const auto gap = [&](const Intersection& hit) {
    return curveA.value(hit.t).distance(curveB.value(hit.u));
  };
  std::size_t kept = 0;
  std::size_t groupStart = 0;
  while (groupStart < count) {
    std::size_t groupEnd = groupStart + 1;
    while (groupEnd < count && belongsToGroup(hits[groupEnd], hits[groupEnd - 1], curveA, curveB,
                                              maxDeltaT, maxDeltaU, groupDistance)) {
      ++groupEnd;
    }
    Intersection best = hits[groupStart];
    // A hit alone in its group is the best of it without measuring its gap.
    if (groupEnd - groupStart > 1) {
      double bestGap = gap(best);
      for (std::size_t i = groupStart + 1; i < groupEnd; ++i) {
        const double candidate = gap(hits[i]);
        if (candidate < bestGap) {
          best = hits[i];
          bestGap = candidate;
        }
      }
    }
    hits[kept++] = {clampedRecordedParameter(best.t), clampedRecordedParameter(best.u)};
    groupStart = groupEnd;
  }
  out.resize(first + kept);
}

namespace {

// The subdivision search over pairs of pieces. It recurses while the depth is modest and
// continues on an explicit stack beyond that, so that a tolerance near zero cannot exhaust
// the call stack; both visit first halves before second halves, so the hits come out in
// the same order either way.
class SubdivisionSearch {
 public:
  SubdivisionSearch(const SearchState& search, const Piece& rootA, const Piece& rootB)
      : mSearch(search), mEnds{rootA.curve.p0, rootA.curve.p1, rootB.curve.p0, rootB.curve.p1} {
    const double largest = larger(largestCoordinate(rootA.curve), largestCoordinate(rootB.curve));
    mWidestSlack = widestSlackOf(rootA, rootB, largest);
    mNearEndsReach = reachBeyondRounding(hitlessGap * search.absoluteTolerance / 4, largest);
    mEndClearanceReach =
        reachBeyondRounding(endClearanceFactor * search.absoluteTolerance / 2, largest);
  }

  // Searches two pieces whose boxes overlap. About half the halves a split makes fall
  // outside the other piece's box: they are dropped before a visit of their own.
  void visit(const Piece& a, const Piece& b, int depth, bool apartTested = false) {
    if (depth >= maxRecursionDepth) {
      visitIteratively(a, b);
      return;
    }
    const Piece* larger = pieceToSplit(a, b, apartTested);
    if (larger == nullptr) return;
    const Halves halves = splitPiece(*larger, 0.5);
    if (larger == &a) {
      visitHalf<true>(halves.first, a, b, depth);
      visitHalf<true>(halves.second, a, b, depth);
    } else {
      visitHalf<false>(halves.first, b, a, depth);
      visitHalf<false>(halves.second, b, a, depth);
    }
  }

 private:
  // Visits a half of `parent` with the other curve's piece `other`; with `ofFirst`, the
  // half is of the first curve's piece.
  template <bool ofFirst>
  void visitHalf(const Piece& half, const Piece& parent, const Piece& other, int depth) {
    const Piece& first = ofFirst ? half : other;
    const Piece& second = ofFirst ? other : half;
    if (isStuck(half, parent)) {
      recordByBaselines(first, second, mSearch);
    } else if (boxesOverlap(first.bounds, second.bounds, mWidestSlack)) {
      visit(first, second, depth + 1);
    }
  }

  // Deep enough for any sensible tolerance, shallow enough for a small thread stack.
  static constexpr int maxRecursionDepth = 200;

  // A half equal to the piece it came from shows that splitting no longer makes progress:
  // its chord is all there is left to cross. So does a half whose parameter range no
  // longer narrows: its hits cannot get more precise, and since such ranges keep an
  // extremum inside, every further piece would keep overlapping the other curve,
  // doubling the work at each level. The ends are compared first: a half that moved
  // differs from its piece at one of them.
  static bool isStuck(const Piece& half, const Piece& parent) {
    return (half.lower == parent.lower && half.upper == parent.upper) ||
           (half.curve.p0 == parent.curve.p0 && half.curve.p1 == parent.curve.p1 &&
            half.curve == parent.curve);
  }

  // Settles a pair of overlapping boxes that needs no split and answers null; otherwise
  // answers the larger piece, the one to split, so that both shrink at a similar rate. With
  // `apartTested` the hulls and the cones at a shared end are known not to set the pair
  // apart.
  const Piece* pieceToSplit(const Piece& a, const Piece& b, bool apartTested = false) {
    if (!apartTested) {
      if (!endsNearlyMeet(a.curve, b.curve) &&
          hullsApart(a.curve, a.hullFrame(), b.curve, b.hullFrame(),
                     hitlessGap * mSearch.absoluteTolerance)) {
        return nullptr;
      }
      if (mSearch.sharedEnd && meetOnlyAtSharedEnd(a, b, *mSearch.sharedEnd)) return nullptr;
    }
    if (mSearch.debug != nullptr) {
      mSearch.debug->splitCurves.push_back(a.curve);
      mSearch.debug->splitCurves.push_back(b.curve);
    }
    const double tolerance = mSearch.absoluteTolerance;
    if (recordTransversalCrossing(a, b)) return nullptr;
    if (!(a.bounds.diagonal() > tolerance) && !(b.bounds.diagonal() > tolerance)) {
      recordByBaselines(a, b, mSearch);
      return nullptr;
    }
    return a.bounds.maxDimension() > b.bounds.maxDimension() ? &a : &b;
  }

  // Records the one crossing of two pieces that cross at a clear angle and answers true;
  // false when the pieces must be split further. Crossings near an end of either curve are
  // left to the subdivision, which settles meetings at ends and at shared vertices its own
  // way; elsewhere its hits near one crossing would be grouped into one, and the crossing
  // itself is closer than any of them.
  bool recordTransversalCrossing(const Piece& a, const Piece& b) {
    // Such pieces meet at the shared end, which is no crossing to report.
    if (mSearch.sharedEnd && bothHoldSharedEnd(a, b, *mSearch.sharedEnd)) return false;
    if (!a.besideEndMeasured) {
      a.besideEnd = heldBesideAnEnd(a.curve);
      a.besideEndMeasured = true;
    }
    if (a.besideEnd) return false;
    const double tolerance = mSearch.absoluteTolerance;
    // Without a direction a piece has no cone; chords nearly along each other leave too
    // little angle whatever the cones, and a's cone alone may leave too little.
    const ChordFrame& frameA = a.chordFrame();
    const ChordFrame& frameB = b.chordFrame();
    if (!frameA.hasDirection || !frameB.hasDirection ||
        surelyNotTransversal(frameA.axis, frameB.axis)) {
      return false;
    }
    const std::optional<TangentCone>& coneA = a.tangentCone();
    if (!coneA || surelyNotTransversal(*coneA, frameB.axis)) return false;
    const std::optional<TangentCone>& coneB = b.tangentCone();
    if (!coneB) return false;
    const std::optional<Intersection> crossing =
        transversalCrossing(a.curve, *coneA, b.curve, *coneB, tolerance);
    if (!crossing) return false;
    const Point point = a.curve.value(crossing->t);
    const double clearance = endClearanceFactor * tolerance;
    for (const Point& end : mEnds) {
      if (point.isApproximatelyEqual(end, clearance)) return false;
    }
    mSearch.intersections.push_back({a.lower * (1 - crossing->t) + a.upper * crossing->t,
                                     b.lower * (1 - crossing->u) + b.upper * crossing->u});
    return true;
  }

  void visitIteratively(const Piece& rootA, const Piece& rootB) {
    struct Task {
      bool recordOnly;
      Piece a;
      Piece b;
    };
    std::vector<Task> pending{{false, rootA, rootB}};
    while (!pending.empty()) {
      const Task task = std::move(pending.back());
      pending.pop_back();
      if (task.recordOnly) {
        recordByBaselines(task.a, task.b, mSearch);
        continue;
      }
      if (!boxesOverlap(task.a.bounds, task.b.bounds, mWidestSlack)) continue;
      const Piece* larger = pieceToSplit(task.a, task.b);
      if (larger == nullptr) continue;
      const bool splitA = larger == &task.a;
      const Halves halves = splitPiece(*larger, 0.5);
      // Reversed, so that the first half is taken first.
      for (const Piece* half : {&halves.second, &halves.first}) {
        const bool stuck = isStuck(*half, *larger);
        pending.push_back(splitA ? Task{stuck, *half, task.b} : Task{stuck, task.a, *half});
      }
    }
  }

  // Twice the distance within which hits are grouped, in tolerances.
  static constexpr double endClearanceFactor = 2 * hitGroupingFactor;

  // The largest magnitude of a control point's coordinate. The pieces are halved at their
  // middles, each new point the exact half of a sum of two, so none lies farther out.
  static double largestCoordinate(const Curve& c) {
    double largest = larger(larger(std::fabs(c.p0.x), std::fabs(c.p0.y)),
                            larger(std::fabs(c.p1.x), std::fabs(c.p1.y)));
    if (c.c0) largest = larger(largest, larger(std::fabs(c.c0->x), std::fabs(c.c0->y)));
    if (c.c1) largest = larger(largest, larger(std::fabs(c.c1->x), std::fabs(c.c1->y)));
    return largest;
  }

  // A bound on the allowance boxesOverlap gives any pair of pieces of the two, which is the
  // largest magnitude of their box edges scaled by 2^-50. Every piece is halved at its
  // middle, so its control points lie no farther out than the starting curves' (`largest`);
  // its box is made of those ends and of the starting curves' extrema, its far edges sums
  // rounded a few times. Twice the largest of all these bounds every edge while nothing
  // overflows; otherwise no bound is given.
  static double widestSlackOf(const Piece& a, const Piece& b, double largest) {
    double magnitude = largest;
    for (const Piece* piece : {&a, &b}) {
      const Rectangle& box = piece->bounds;
      magnitude = larger(magnitude, larger(larger(std::fabs(box.minX()), std::fabs(box.maxX())),
                                           larger(std::fabs(box.minY()), std::fabs(box.maxY()))));
      for (std::size_t k = 0; k < piece->extremaCount; ++k) {
        const Point& p = piece->extrema[k].p;
        magnitude = larger(magnitude, larger(std::fabs(p.x), std::fabs(p.y)));
      }
    }
    // Within a quarter of the largest double, no edge or width overflows.
    if (!(magnitude <= 0x1p1020)) return std::numeric_limits<double>::infinity();
    return magnitude * 0x1p-49;
  }

  // `reach` when the rounding of the coordinates (of magnitude up to `largest`) is far below
  // it, so that the tests it stands in for cannot come out otherwise for rounding; -1, which
  // no distance is within, otherwise (a NaN or an infinity among them too).
  static double reachBeyondRounding(double reach, double largest) {
    return std::isfinite(reach) && std::isfinite(largest) && largest * 0x1p-44 <= reach ? reach
                                                                                        : -1;
  }

  // Whether an end of one piece lies within a quarter of the hull test's gap of an end of
  // the other. Each end is a control point of its piece, so across either chord the two
  // hulls then come within √2 times that distance of each other, give or take the rounding
  // of their extents (a few units in the last place of the coordinates): less than the gap,
  // and the hull test cannot set them apart. Pieces that narrow down on the near-joint of
  // two neighbours are such pairs at every step.
  bool endsNearlyMeet(const Curve& a, const Curve& b) const {
    const auto near = [this](const Point& p, const Point& q) {
      return p.isApproximatelyEqual(q, mNearEndsReach);
    };
    return near(a.p1, b.p0) || near(a.p0, b.p1) || near(a.p0, b.p0) || near(a.p1, b.p1);
  }

  // Whether every control point of the piece lies within half the end clearance of one end
  // of the curves the search began with. A crossing on the piece lies in their hull (up to
  // the rounding of its evaluation and the slack of its parameter, both far below the other
  // half), so within the clearance of that end, where none is recorded.
  bool heldBesideAnEnd(const Curve& c) const {
    for (const Point& end : mEnds) {
      const auto near = [&](const Point& p) {
        return p.isApproximatelyEqual(end, mEndClearanceReach);
      };
      if (near(c.p0) && near(c.p1) && (!c.c0 || near(*c.c0)) && (!c.c1 || near(*c.c1))) {
        return true;
      }
    }
    return false;
  }

  const SearchState& mSearch;
  // The end points of the two curves the search began with.
  Point mEnds[4];
  // The distances endsNearlyMeet and heldBesideAnEnd test, or -1 where rounding would
  // decide the tests they stand in for.
  double mNearEndsReach;
  double mEndClearanceReach;
  // No less than the allowance boxesOverlap gives any pair of pieces of this search.
  double mWidestSlack;
};

void searchPieces(const Piece& a, const Piece& b, const SearchState& search, bool apartTested) {
  if (!boxesOverlap(a.bounds, b.bounds)) return;
  SubdivisionSearch(search, a, b).visit(a, b, 0, apartTested);
}

}  // namespace

void Curve::intersectionRecursive(const SearchingCurve& curveA, const SearchingCurve& curveB,
                                  Context& context) {
  searchPieces(pieceOf(curveA), pieceOf(curveB),
               {context.absoluteTolerance, context.debug,
                context.sharedEnd ? &*context.sharedEnd : nullptr, context.intersections},
               false);
}

std::optional<Intersection> Curve::selfIntersection(double absoluteTolerance) const {
  const std::vector<Intersection> loops = canonicalType(absoluteTolerance).loops();
  if (loops.empty()) return std::nullopt;
  return loops.front();
}

Curve::SearchingCurve::SearchingCurve(const Curve& curve, std::optional<Rectangle> bounds,
                                      std::optional<ParameterRange> range, Extrema extrema)
    : curve(curve), range(range ? *range : ParameterRange(0, 1)), extrema(std::move(extrema)) {
  const bool ownExtrema = !this->extrema;
  if (ownExtrema) {
    std::vector<Extremum> points;
    for (double t : curve.extrema()) points.push_back({t, curve.value(t)});
    this->extrema = std::make_shared<const std::vector<Extremum>>(std::move(points));
  }
  if (bounds || !ownExtrema) {
    this->bounds = bounds ? *bounds : curve.bounds();
    return;
  }
  this->bounds = boundsWithExtrema(curve, this->extrema->data(), this->extrema->size());
}

std::pair<Curve::SearchingCurve, Curve::SearchingCurve> Curve::SearchingCurve::split(
    double x) const {
  const Halves halves = splitPiece(pieceOf(*this), x);
  const auto searching = [this](const Piece& piece) {
    return SearchingCurve(piece.curve, piece.bounds, ParameterRange(piece.lower, piece.upper),
                          extrema);
  };
  return {searching(halves.first), searching(halves.second)};
}

}  // namespace bvx
