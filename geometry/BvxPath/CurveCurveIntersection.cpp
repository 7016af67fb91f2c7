// Intersections of two curves: closed forms when one is a line, otherwise a bounding-box
// subdivision that narrows both curves down to pieces within the tolerance, crosses the
// chords of those pieces, and merges the many raw hits near one crossing into one.
#include <algorithm>
#include <cmath>

#include "BvxPath/Curve.h"
#include "BvxPath/CurveIntersection.h"

namespace bvx {

namespace {

// An absent tolerance is this fraction of the larger control-point box of the two curves.
constexpr double relativeDefaultTolerance = 0.0001;
// Raw hits closer than this many tolerances belong to one crossing.
constexpr double hitGroupingFactor = 10;

double larger(double a, double b) { return a < b ? b : a; }

double clampParameter(double t) {
  if (!(t <= 1)) return 1;
  return t < 0 ? 0 : t;
}

bool sameQuadratic(const Curve& a, const Curve& b, double tolerance) {
  const bool forward = b.p0.isApproximatelyEqual(a.p0, tolerance) &&
                       b.c0->isApproximatelyEqual(*a.c0, tolerance) &&
                       b.p1.isApproximatelyEqual(a.p1, tolerance);
  const bool backward = b.p1.isApproximatelyEqual(a.p0, tolerance) &&
                        b.c0->isApproximatelyEqual(*a.c0, tolerance) &&
                        b.p0.isApproximatelyEqual(a.p1, tolerance);
  return forward || backward;
}

// A search piece as the search itself carries it: the starting curve's extrema are
// borrowed from the SearchingCurve the search began with instead of shared by count.
struct Piece {
  Curve curve;
  Rectangle bounds;
  double lower;
  double upper;
  const std::vector<Curve::SearchingCurve::Extremum>* extrema;
};

struct Halves {
  Piece first;
  Piece second;
};

// One de Casteljau step; each half's box is the box of its end points grown by the
// starting curve's extrema that fall in its range, which makes it exact.
Halves splitPiece(const Piece& piece, double x) {
  const double mid = piece.lower * (1 - x) + piece.upper * x;
  auto [c1, c2] = piece.curve.split(x);
  Rectangle bounds1 = c1.underEstimatedBounds();
  Rectangle bounds2 = c2.underEstimatedBounds();
  for (const Curve::SearchingCurve::Extremum& extremum : *piece.extrema) {
    if (piece.lower <= extremum.t && extremum.t <= mid) bounds1.extendToContain(extremum.p);
    if (mid <= extremum.t && extremum.t <= piece.upper) bounds2.extendToContain(extremum.p);
  }
  return {Piece{std::move(c1), bounds1, piece.lower, mid, piece.extrema},
          Piece{std::move(c2), bounds2, mid, piece.upper, piece.extrema}};
}

Piece pieceOf(const Curve::SearchingCurve& searching) {
  return {searching.curve, searching.bounds, searching.range.lower(), searching.range.upper(),
          searching.extrema.get()};
}

// Rectangle::overlaps for the finite, non-negative boxes of search pieces.
bool boxesOverlap(const Rectangle& a, const Rectangle& b) {
  return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
         b.minY() <= a.maxY();
}

// Crosses the chords of two pieces and maps the crossing back to the parameters of the
// curves the search started from.
void recordByBaselines(const Piece& a, const Piece& b, Curve::Context& context) {
  std::vector<Intersection> chordHits;
  Curve::intersectionLinearLinear(a.curve.p0, a.curve.p1, b.curve.p0, b.curve.p1,
                                  context.absoluteTolerance, chordHits);
  if (chordHits.empty()) return;
  const double s = chordHits.front().t;
  const double v = chordHits.front().u;
  context.intersections.push_back(
      {a.lower * (1 - s) + a.upper * s, b.lower * (1 - v) + b.upper * v});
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

void Curve::intersections(const Curve& other, std::optional<double> absoluteTolerance,
                          std::vector<Intersection>& out) const {
  // The default only when none is given: measuring both curves costs more than many a
  // whole intersection of two lines.
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance
                        : relativeDefaultTolerance * larger(overEstimatedBounds().maxDimension(),
                                                            other.overEstimatedBounds().maxDimension());
  const Kind mine = kind();
  const Kind theirs = other.kind();
  if (mine == Kind::invalid || theirs == Kind::invalid) return;

  if (mine == Kind::linear) {
    switch (theirs) {
      case Kind::linear:
        intersectionLinearLinear(p0, p1, other.p0, other.p1, tolerance, out);
        return;
      case Kind::quadratic:
        intersectionLinearQuadratic(p0, p1, other.p0, *other.c0, other.p1, tolerance, false,
                                    out);
        return;
      case Kind::cubic:
        intersectionLinearCubic(p0, p1, other.p0, *other.c0, *other.c1, other.p1, tolerance,
                                false, out);
        return;
      case Kind::invalid:
        return;
    }
  }
  if (theirs == Kind::linear) {
    if (mine == Kind::quadratic) {
      intersectionLinearQuadratic(other.p0, other.p1, p0, *c0, p1, tolerance, true, out);
    } else {
      intersectionLinearCubic(other.p0, other.p1, p0, *c0, *c1, p1, tolerance, true, out);
    }
    return;
  }
  if (mine == Kind::cubic && theirs == Kind::cubic) {
    intersectionCubicCubic(p0, *c0, *c1, p1, other.p0, *other.c0, *other.c1, other.p1,
                           tolerance, out);
    return;
  }
  if (mine == Kind::quadratic && theirs == Kind::quadratic &&
      sameQuadratic(*this, other, tolerance)) {
    return;
  }
  intersectionCurves(*this, other, tolerance, out);
}

void Curve::intersectionCubicCubic(const Point& p0, const Point& pc0, const Point& pc1,
                                   const Point& p1, const Point& q0, const Point& qc0,
                                   const Point& qc1, const Point& q1, double absoluteTolerance,
                                   std::vector<Intersection>& intersections) {
  const auto same = [absoluteTolerance](const Point& a, const Point& b) {
    return a.isApproximatelyEqual(b, absoluteTolerance);
  };
  // The same cubic, possibly reversed, has no isolated crossings to report.
  if (same(q0, p0) && same(qc0, pc0) && same(qc1, pc1) && same(q1, p1)) return;
  if (same(q1, p0) && same(qc1, pc0) && same(qc0, pc1) && same(q0, p1)) return;
  intersectionCurves(Curve(p0, pc0, pc1, p1), Curve(q0, qc0, qc1, q1), absoluteTolerance,
                     intersections);
}

void Curve::intersectionCurves(const Curve& curveA, const Curve& curveB,
                               double absoluteTolerance, std::vector<Intersection>& out,
                               IntersectionDebug* debug) {
  if (!curveA.isFinite() || !curveB.isFinite()) return;
  if (!curveA.overEstimatedBounds().overlaps(curveB.overEstimatedBounds())) return;
  const double lengthA = curveA.overEstimatedLength();
  const double lengthB = curveB.overEstimatedLength();

  Context context{absoluteTolerance, debug, {}};
  intersectionRecursive(SearchingCurve(curveA), SearchingCurve(curveB), context);

  std::vector<Intersection>& hits = context.intersections;
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Intersection& a, const Intersection& b) { return a.t < b.t; });

  const double groupDistance = hitGroupingFactor * absoluteTolerance;
  const double maxDeltaT = 2 * groupDistance / lengthA;
  const double maxDeltaU = 2 * groupDistance / lengthB;
  const auto gap = [&](const Intersection& hit) {
    return curveA.value(hit.t).distance(curveB.value(hit.u));
  };
  std::size_t groupStart = 0;
  while (groupStart < hits.size()) {
    std::size_t groupEnd = groupStart + 1;
    while (groupEnd < hits.size() &&
           belongsToGroup(hits[groupEnd], hits[groupEnd - 1], curveA, curveB, maxDeltaT,
                          maxDeltaU, groupDistance)) {
      ++groupEnd;
    }
    Intersection best = hits[groupStart];
    double bestGap = gap(best);
    for (std::size_t i = groupStart + 1; i < groupEnd; ++i) {
      const double candidate = gap(hits[i]);
      if (candidate < bestGap) {
        best = hits[i];
        bestGap = candidate;
      }
    }
    out.push_back({clampParameter(best.t), clampParameter(best.u)});
    groupStart = groupEnd;
  }
}

namespace {

// The subdivision search over pairs of pieces. It recurses while the depth is modest and
// continues on an explicit stack beyond that, so that a tolerance near zero cannot exhaust
// the call stack; both visit first halves before second halves, so the hits come out in
// the same order either way.
class SubdivisionSearch {
public:
  explicit SubdivisionSearch(Curve::Context& context) : context_(context) {}

  void visit(const Piece& a, const Piece& b, int depth) {
    if (depth >= maxRecursionDepth) {
      visitIteratively(a, b);
      return;
    }
    const Piece* larger = pieceToSplit(a, b);
    if (larger == nullptr) return;
    const bool splitA = larger == &a;
    const Halves halves = splitPiece(*larger, 0.5);
    for (const Piece* half : {&halves.first, &halves.second}) {
      const Piece& first = splitA ? *half : a;
      const Piece& second = splitA ? b : *half;
      if (isStuck(*half, *larger)) {
        recordByBaselines(first, second, context_);
      } else {
        visit(first, second, depth + 1);
      }
    }
  }

private:
  // Deep enough for any sensible tolerance, shallow enough for a small thread stack.
  static constexpr int maxRecursionDepth = 200;

  // A half equal to the piece it came from shows that splitting no longer makes progress:
  // its chord is all there is left to cross. So does a half whose parameter range no
  // longer narrows: its hits cannot get more precise, and since such ranges keep an
  // extremum inside, every further piece would keep overlapping the other curve,
  // doubling the work at each level.
  static bool isStuck(const Piece& half, const Piece& parent) {
    return half.curve == parent.curve ||
           (half.lower == parent.lower && half.upper == parent.upper);
  }

  // Settles a pair that needs no split and answers null; otherwise answers the larger
  // piece, the one to split, so that both shrink at a similar rate.
  const Piece* pieceToSplit(const Piece& a, const Piece& b) {
    if (!boxesOverlap(a.bounds, b.bounds)) return nullptr;
    if (context_.debug != nullptr) {
      context_.debug->splitCurves.push_back(a.curve);
      context_.debug->splitCurves.push_back(b.curve);
    }
    const double tolerance = context_.absoluteTolerance;
    if (!(a.bounds.diagonal() > tolerance) && !(b.bounds.diagonal() > tolerance)) {
      recordByBaselines(a, b, context_);
      return nullptr;
    }
    return a.bounds.maxDimension() > b.bounds.maxDimension() ? &a : &b;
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
        recordByBaselines(task.a, task.b, context_);
        continue;
      }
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

  Curve::Context& context_;
};

}  // namespace

void Curve::intersectionRecursive(const SearchingCurve& curveA, const SearchingCurve& curveB,
                                  Context& context) {
  SubdivisionSearch(context).visit(pieceOf(curveA), pieceOf(curveB), 0);
}

std::optional<Intersection> Curve::selfIntersection(double absoluteTolerance) const {
  const std::vector<Intersection> loops = canonicalType(absoluteTolerance).loops();
  if (loops.empty()) return std::nullopt;
  return loops.front();
}

Curve::SearchingCurve::SearchingCurve(const Curve& curve, std::optional<Rectangle> bounds,
                                      std::optional<ParameterRange> range, Extrema extrema)
    : curve(curve),
      bounds(bounds ? *bounds : curve.bounds()),
      range(range ? *range : ParameterRange(0, 1)),
      extrema(std::move(extrema)) {
  if (!this->extrema) {
    std::vector<Extremum> points;
    for (double t : curve.extrema()) points.push_back({t, curve.value(t)});
    this->extrema = std::make_shared<const std::vector<Extremum>>(std::move(points));
  }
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
