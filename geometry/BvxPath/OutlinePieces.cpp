// Cutting outlines into pieces: lines whole, curves halved at most a few times.
#include "BvxPath/OutlinePieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "BvxPrimitive/Vector.h"

namespace bvx {

namespace {

// A curve is halved until its control points lie within this fraction of its path's size
// from the chord: a path of one circle takes eight pieces a quarter. The sweep keeps
// apart only pieces whose discs stay apart, so outlines drawn closer than that to each
// other are left to the exact test.
constexpr double flatEnough = 1.0 / 256;
// At most 2^5 pieces a curve.
constexpr int mostHalvings = 5;
// Ulps of the largest coordinate added to every radius: halving a curve and measuring its
// pieces round, and the sweep compares pieces in plain floating point.
constexpr double pieceRoundingReach = 64 * std::numeric_limits<double>::epsilon();

double magnitudeOf(const Point& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); }

// The least rectangle, laid along a curve's chord, that holds its control points (and so
// the curve): from `along0` to `along1` in the chord's direction, `across0` to `across1`
// across it, measured from the curve's start.
struct ChordBox {
  Vector direction;
  double along0 = 0;
  double along1 = 0;
  double across0 = 0;
  double across1 = 0;
  double magnitude = 0;

  explicit ChordBox(const Curve& curve) {
    const Vector chord(curve.p0, curve.p1);
    const double length = chord.magnitude();
    direction = length > 0 ? Vector(chord.x / length, chord.y / length) : Vector(1, 0);
    for (const std::optional<Point>& point :
         {std::optional<Point>(curve.p0), curve.c0, curve.c1, std::optional<Point>(curve.p1)}) {
      if (!point) continue;
      const Vector offset(curve.p0, *point);
      const double along = offset.dot(direction);
      const double across = direction.x * offset.y - direction.y * offset.x;
      along0 = std::min(along0, along);
      along1 = std::max(along1, along);
      across0 = std::min(across0, across);
      across1 = std::max(across1, across);
      magnitude = std::max(magnitude, magnitudeOf(*point));
    }
  }

  double thickness() const { return across1 - across0; }
  // The rectangle's middle line, from its start to its end, and the half thickness that
  // makes a disc swept along it cover the rectangle.
  Point at(const Point& origin, double along) const {
    const double across = 0.5 * (across0 + across1);
    return Point(origin.x + along * direction.x - across * direction.y,
                 origin.y + along * direction.y + across * direction.x);
  }
};

class PieceCutter {
 public:
  PieceCutter(std::vector<OutlinePiece>& pieces, std::uint32_t path, double reach, double size)
      : mPieces(pieces), mPath(path), mReach(reach), mFlatEnough(flatEnough * size) {}

  // False when a point or a radius is not finite, or too large to be swept.
  bool addPoint(const Point& point) {
    return add(point, point, mReach + pieceRoundingReach * magnitudeOf(point));
  }

  bool addCurve(const Curve& curve, int halvings = 0) {
    if (curve.kind() == Curve::Kind::linear) {
      const double magnitude = std::max(magnitudeOf(curve.p0), magnitudeOf(curve.p1));
      return add(curve.p0, curve.p1, mReach + pieceRoundingReach * magnitude);
    }
    if ((curve.c0 && !curve.c0->isFinite()) || (curve.c1 && !curve.c1->isFinite())) return false;
    const ChordBox box(curve);
    if (halvings < mostHalvings && box.thickness() > mFlatEnough) {
      const auto [first, second] = curve.split(0.5);
      return addCurve(first, halvings + 1) && addCurve(second, halvings + 1);
    }
    return add(box.at(curve.p0, box.along0), box.at(curve.p0, box.along1),
               0.5 * box.thickness() + mReach + pieceRoundingReach * box.magnitude);
  }

 private:
  // The sweep reaches a few radii beyond the piece's ends and adds coordinates: all of
  // that must stay finite too.
  bool add(const Point& a, const Point& b, double radius) {
    if (!a.isFinite() || !b.isFinite() ||
        !std::isfinite(4 * (magnitudeOf(a) + magnitudeOf(b) + radius))) {
      return false;
    }
    mPieces.push_back({a, b, radius, mPath});
    return true;
  }

  std::vector<OutlinePiece>& mPieces;
  std::uint32_t mPath;
  double mReach;
  double mFlatEnough;
};

}  // namespace

OutlinePieces outlinePieces(std::span<const Path> paths, std::span<const double> reaches) {
  OutlinePieces cut;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const std::size_t before = cut.pieces.size();
    PieceCutter cutter(cut.pieces, static_cast<std::uint32_t>(k), reaches[k],
                       paths[k].bounds().maxDimension());
    bool placed = paths[k].isEmpty() || std::isfinite(reaches[k]);
    for (const Contour& contour : paths[k].contours()) {
      if (!placed) break;
      if (contour.components.empty()) {
        placed = cutter.addPoint(contour.start);
        continue;
      }
      for (const Curve& curve : contour.curves()) {
        placed = cutter.addCurve(curve);
        if (!placed) break;
      }
    }
    if (!placed) {
      cut.pieces.resize(before);
      cut.unplaced.push_back(k);
    }
  }
  return cut;
}

}  // namespace bvx
