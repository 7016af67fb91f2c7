// The expected area comes from the operands alone, and exactly: on operands that nearly
// coincide (a square or a bow-tie and its copy turned by a hundred-thousandth of a radian
// or by a quarter turn, whose cosine rounds to 6e-17), on shapes that touch along an edge
// or at a corner, at every scale and far from the origin. Each case is clipped again here
// with rationals (every operand split into convex pieces whose interiors do not meet, the
// pieces clipped pairwise, the areas summed by the shoelace), and judged against several
// results: whatever the result's edges add to the slabs, the expected area stays the same
// to the last bit.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "region_judge/RegionComparison.h"
#include "region_judge/Verdict.h"

namespace region_judge {
namespace {

struct ExactPoint {
  mpq_class x;
  mpq_class y;
};
using ConvexPiece = std::vector<ExactPoint>;  // counter-clockwise

mpq_class CrossOf(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  return mpq_class((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

mpq_class ShoelaceArea(const ConvexPiece& piece) {
  mpq_class twice = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    const ExactPoint& p = piece[i];
    const ExactPoint& q = piece[(i + 1) % piece.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return mpq_class(twice / 2);
}

// Where segment p q meets the line through a b (p and q on opposite sides of it).
ExactPoint LineMeeting(const ExactPoint& p, const ExactPoint& q, const ExactPoint& a, const ExactPoint& b) {
  const mpq_class sp = CrossOf(a, b, p), sq = CrossOf(a, b, q);
  const mpq_class t = sp / (sp - sq);
  return ExactPoint{mpq_class(p.x + t * (q.x - p.x)), mpq_class(p.y + t * (q.y - p.y))};
}

// The part of `subject` left of every edge of `clip`, both convex.
ConvexPiece ClipConvex(ConvexPiece subject, const ConvexPiece& clip) {
  for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
    const ExactPoint& a = clip[i];
    const ExactPoint& b = clip[(i + 1) % clip.size()];
    ConvexPiece kept;
    for (size_t k = 0; k < subject.size(); ++k) {
      const ExactPoint& p = subject[k];
      const ExactPoint& q = subject[(k + 1) % subject.size()];
      const int sp = sgn(CrossOf(a, b, p)), sq = sgn(CrossOf(a, b, q));
      if (sp >= 0) kept.push_back(p);
      if (sp * sq < 0) kept.push_back(LineMeeting(p, q, a, b));
    }
    subject = kept;
  }
  return subject;
}

ConvexPiece CounterClockwise(ConvexPiece piece) {
  if (ShoelaceArea(piece) < 0) std::reverse(piece.begin(), piece.end());
  return piece;
}

ExactPoint ExactOf(const Point& p) { return ExactPoint{mpq_class(p.x), mpq_class(p.y)}; }

// A shape as the judge reads it and as convex pieces.
struct ExactShape {
  Ring ring;
  std::vector<ConvexPiece> pieces;
};

// Corners as doubles, turned by `angle` about `centre`: the rounding is part of the shape.
std::vector<Point> PlacedCorners(const std::vector<Point>& unit, double size, double angle, const Point& centre) {
  const double c = std::cos(angle), s = std::sin(angle);
  std::vector<Point> corners;
  for (const Point& u : unit) {
    const double x = u.x * size, y = u.y * size;
    corners.push_back(Point{centre.x + (c * x - s * y), centre.y + (s * x + c * y)});
  }
  return corners;
}

ExactShape SquareShape(double size, double angle, const Point& centre) {
  const std::vector<Point> corners =
      PlacedCorners({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}, size, angle, centre);
  ConvexPiece piece;
  for (const Point& p : corners) piece.push_back(ExactOf(p));
  return ExactShape{Ring{corners}, {CounterClockwise(piece)}};
}

// Corners 0, 1, 2, 3 with edges 0-1 and 2-3 crossing: two triangles meeting at the
// crossing, whatever the fill rule.
ExactShape BowtieShape(double size, double angle, const Point& centre) {
  const std::vector<Point> corners =
      PlacedCorners({{-0.5, -0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, 0.5}}, size, angle, centre);
  std::vector<ExactPoint> p;
  for (const Point& corner : corners) p.push_back(ExactOf(corner));
  const ExactPoint middle = LineMeeting(p[0], p[1], p[2], p[3]);
  return ExactShape{Ring{corners}, {CounterClockwise({middle, p[1], p[2]}), CounterClockwise({middle, p[3], p[0]})}};
}

mpq_class AreaOf(const ExactShape& shape) {
  mpq_class area = 0;
  for (const ConvexPiece& piece : shape.pieces) area += ShoelaceArea(piece);
  return area;
}

mpq_class IntersectionArea(const ExactShape& a, const ExactShape& b) {
  mpq_class area = 0;
  for (const ConvexPiece& p : a.pieces)
    for (const ConvexPiece& q : b.pieces) area += ShoelaceArea(ClipConvex(p, q));
  return area;
}

// The areas every operation's area follows from.
struct ExactMeasures {
  mpq_class a;
  mpq_class b;
  mpq_class meet;
};

ExactMeasures MeasuresOf(const ExactShape& a, const ExactShape& b) {
  return ExactMeasures{AreaOf(a), AreaOf(b), IntersectionArea(a, b)};
}

mpq_class ExactArea(RegionOperation operation, const ExactMeasures& m) {
  switch (operation) {
    case RegionOperation::kUnion: return mpq_class(m.a + m.b - m.meet);
    case RegionOperation::kIntersection: return m.meet;
    case RegionOperation::kFirstMinusSecond: return mpq_class(m.a - m.meet);
    case RegionOperation::kSecondMinusFirst: return mpq_class(m.b - m.meet);
    case RegionOperation::kSymmetricDifference: return mpq_class(m.a + m.b - 2 * m.meet);
  }
  return 0;
}

// The rational pieces of a's intersection with b, rounded back to doubles: a result
// whose vertices lie off every operand's edge by a rounding.
Rings RoundedIntersection(const ExactShape& a, const ExactShape& b) {
  Rings rings;
  for (const ConvexPiece& p : a.pieces) {
    for (const ConvexPiece& q : b.pieces) {
      Ring ring;
      for (const ExactPoint& v : ClipConvex(p, q)) ring.points.push_back(Point{v.x.get_d(), v.y.get_d()});
      if (ring.points.size() >= 3) rings.push_back(ring);
    }
  }
  return rings;
}

enum class Family {
  kTurnedSquare,
  kTurnedBowtie,
  kQuarterTurnedSquare,
  kSquaresSharingAnEdge,
  kSquaresTouchingCorners
};

struct ReferenceCase {
  Family family;
  double size;
  bool farFromOrigin;
};

std::string FamilyName(Family family) {
  switch (family) {
    case Family::kTurnedSquare: return "square and its copy turned by 1e-5";
    case Family::kTurnedBowtie: return "bow-tie and its copy turned by 1e-5";
    case Family::kQuarterTurnedSquare: return "square and its copy turned by a quarter";
    case Family::kSquaresSharingAnEdge: return "squares sharing an edge";
    case Family::kSquaresTouchingCorners: return "squares touching at a corner";
  }
  return "";
}

// The two operands of the family, turned as a whole by `tilt` about `centre`.
std::pair<ExactShape, ExactShape> OperandsOf(Family family, double size, double tilt, const Point& centre) {
  switch (family) {
    case Family::kTurnedSquare: return {SquareShape(size, tilt, centre), SquareShape(size, tilt + 1e-5, centre)};
    case Family::kTurnedBowtie: return {BowtieShape(size, tilt, centre), BowtieShape(size, tilt + 1e-5, centre)};
    case Family::kQuarterTurnedSquare:
      return {SquareShape(size, tilt, centre), SquareShape(size, tilt + std::numbers::pi / 2, centre)};
    case Family::kSquaresSharingAnEdge:
    case Family::kSquaresTouchingCorners: {
      const double c = std::cos(tilt), s = std::sin(tilt);
      const double along = size, across = family == Family::kSquaresSharingAnEdge ? 0 : size;
      const Point next{centre.x + c * along - s * across, centre.y + s * along + c * across};
      return {SquareShape(size, tilt, centre), SquareShape(size, tilt, next)};
    }
  }
  return {};
}

std::vector<ReferenceCase> ReferenceCases() {
  std::vector<ReferenceCase> cases;
  for (const Family family : {Family::kTurnedSquare, Family::kTurnedBowtie, Family::kQuarterTurnedSquare,
                              Family::kSquaresSharingAnEdge, Family::kSquaresTouchingCorners}) {
    for (const double size : {1e-2, 1.0, 1e3, 1e7}) {
      for (const bool far : {false, true}) cases.push_back(ReferenceCase{family, size, far});
    }
  }
  return cases;
}

constexpr RegionOperation kEveryOperation[] = {RegionOperation::kUnion, RegionOperation::kIntersection,
                                               RegionOperation::kFirstMinusSecond, RegionOperation::kSecondMinusFirst,
                                               RegionOperation::kSymmetricDifference};

// The results judged: none, each operand, both, the rounded intersection and a triangle
// across everything.
std::vector<Rings> ResultsToJudge(const ExactShape& a, const ExactShape& b, double size, const Point& centre) {
  const Ring across{{{centre.x - size, centre.y - 0.3 * size},
                     {centre.x + 1.7 * size, centre.y + 0.1 * size},
                     {centre.x - 0.2 * size, centre.y + 1.1 * size}}};
  return {{}, {a.ring}, {b.ring}, {a.ring, b.ring}, RoundedIntersection(a, b), {across}};
}

// The long double sums the judge measures with, on numbers that the squared extent
// bounds, leave some 1e-19 of it per edge; 1e-14 is far above that and far below a
// slab's width lost or misplaced.
constexpr double kExpectedAreaRelative = 1e-14;

TEST(ReferenceArea, IsExactAndTheSameWhateverTheResult) {
  std::mt19937_64 random(0x5eedf00d);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const ReferenceCase& c : ReferenceCases()) {
    for (int draw = 0; draw < 6; ++draw) {
      const double tilt = unit(random) * std::numbers::pi;
      const double reach = c.farFromOrigin ? 1e7 : c.size;
      const Point centre{unit(random) * reach, unit(random) * reach};
      const auto [a, b] = OperandsOf(c.family, c.size, tilt, centre);
      const std::vector<RegionOperand> operands{{{a.ring}, FillRule::kNonZero}, {{b.ring}, FillRule::kEvenOdd}};
      const std::vector<Rings> results = ResultsToJudge(a, b, c.size, centre);
      const double extent = 3 * c.size;
      std::ostringstream label;
      label.precision(17);
      label << FamilyName(c.family) << ", size " << c.size << ", turned by " << tilt << " about (" << centre.x << ", "
            << centre.y << ")";
      const ExactMeasures measures = MeasuresOf(a, b);
      for (const RegionOperation operation : kEveryOperation) {
        const double exact = ExactArea(operation, measures).get_d();
        const double first = CompareRegions(operands, operation, results[0]).expectedArea;
        for (size_t r = 0; r < results.size(); ++r) {
          const double area = CompareRegions(operands, operation, results[r]).expectedArea;
          const std::string where = label.str() + ", " + OperationName(operation) + ", result " + std::to_string(r);
          EXPECT_NEAR(area, exact, kExpectedAreaRelative * extent * extent) << where;
          EXPECT_EQ(area, first) << where << ": " << area - first << " off the area judged with no result";
        }
      }
    }
  }
}

}  // namespace
}  // namespace region_judge
