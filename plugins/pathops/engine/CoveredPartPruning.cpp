// A union's (or a difference's first) straight-edged operand with the part of it that
// lies deep inside the other operand cut away before anything else is done. A dense
// crossing (a star drawn round a centre, with a blob over that centre) has most of its
// crossings there, and the engine would split the operand into loops at every one of
// them only for the other operand to cover (or take away) them all. The disc cut away
// holds no boundary of the other operand, and lies that far inside it that neither
// snapping nor rounding reaches its rim: the answer is the same.
//
// The operand's even-odd region outside a polygon P is bounded by the operand's pieces
// outside P and by the arcs of P's rim that lie inside the region. Along the rim the
// region's inside and outside alternate at each place a piece ends, so one test tells
// which arcs are in; each piece end is joined to the other end of its arc.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "PathEngineRoute.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

struct RimPoint {
  double x, y;
};

using Ring = std::vector<RimPoint>;

// Operands of fewer edges gain nothing: the engine splits them in no time.
constexpr size_t kFewestPrunedEdges = 64;
// The pruning pays only where many of the operand's edges pass through the disc.
constexpr size_t kFewestEdgesThroughDisc = 32;
// The sides of the polygon cut away, inscribed in the clear disc.
constexpr int kRimSides = 16;

// The contours as rings of places, each closing repeat left out; none when a contour
// has a piece of a cubic.
std::optional<std::vector<Ring>> RingsOf(const ClipVertex* path) {
  std::vector<Ring> rings;
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    Ring& ring = rings.emplace_back();
    for (const ClipVertex* v = c; v != nullptr; v = v->next) {
      if (v->curveIndex >= 0) return std::nullopt;
      if (v->next == nullptr && v != c && v->x == c->x && v->y == c->y) break;
      ring.push_back({v->x, v->y});
    }
  }
  return rings;
}

template <typename Visit>
void ForEachEdge(const ClipVertex* path, Visit&& visit) {
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ClipVertex* v = c;
    for (; v->next != nullptr; v = v->next) visit(v->x, v->y, v->next->x, v->next->y);
    if (v->x != c->x || v->y != c->y) visit(v->x, v->y, c->x, c->y);
  }
}

// 1 when the point lies inside the path's even-odd region, 0 outside, -1 on an edge.
int EvenOddSide(const ClipVertex* path, double x, double y) {
  int crossings = 0;
  bool on = false;
  ForEachEdge(path, [&](double ax, double ay, double bx, double by) {
    if ((ay > y) == (by > y)) {
      if (ay == y && by == y && std::min(ax, bx) <= x && x <= std::max(ax, bx)) on = true;
      return;
    }
    const int side = Orient2D(ax, ay, bx, by, x, y);
    if (side == 0) on = true;
    if (by > ay ? side > 0 : side < 0) ++crossings;
  });
  return on ? -1 : crossings & 1;
}

double DistanceToPath(const ClipVertex* path, double x, double y) {
  double nearest2 = HUGE_VAL;
  ForEachEdge(path, [&](double ax, double ay, double bx, double by) {
    nearest2 = std::min(nearest2, PointSegmentDistance2(ax, ay, bx, by, x, y));
  });
  return std::sqrt(nearest2);
}

// The cut: a place where the operand crosses the rim, with its place along the rim
// (side index plus the fraction along the side) and its piece.
struct RimEnd {
  RimPoint at;
  double along = 0;
  size_t piece = 0;
  bool pieceStart = false;
};

class CoveredPartCut {
 public:
  CoveredPartCut(double cx, double cy, double radius) {
    for (int k = 0; k < kRimSides; ++k) {
      const double angle = 2 * std::numbers::pi * k / kRimSides;
      mRim.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
  }

  // The pieces outside the rim and the rings that stay whole; false (nothing usable)
  // where a vertex or an edge meets the rim other than by a proper crossing.
  bool Cut(const std::vector<Ring>& rings) {
    for (const Ring& ring : rings)
      if (!CutRing(ring)) return false;
    return true;
  }

  // The loops of the region outside the rim, given which side of the operand the rim
  // lies on between the first two piece ends along it; false when two ends share a place.
  bool Loops(const ClipVertex* path, std::vector<Ring>& loops) {
    std::sort(mEnds.begin(), mEnds.end(), [](const RimEnd& a, const RimEnd& b) { return a.along < b.along; });
    for (size_t k = 0; k + 1 < mEnds.size(); ++k)
      if (!(mEnds[k].along < mEnds[k + 1].along)) return false;
    if (mEnds.size() % 2 != 0) return false;
    loops = std::move(mWhole);
    if (mEnds.empty()) return true;
    const RimPoint probe = RimPointAt((mEnds[0].along + mEnds[1].along) / 2);
    const int side = EvenOddSide(path, probe.x, probe.y);
    if (side < 0) return false;
    // The arc after end k (towards k + 1) is in when k has the first arc's parity.
    const size_t firstIn = side == 1 ? 0 : 1;
    std::vector<size_t> endOfPiece(2 * mPieces.size());
    for (size_t k = 0; k < mEnds.size(); ++k) endOfPiece[2 * mEnds[k].piece + (mEnds[k].pieceStart ? 0 : 1)] = k;
    std::vector<uint8_t> taken(mPieces.size(), 0);
    for (size_t start = 0; start < mPieces.size(); ++start) {
      if (taken[start] != 0) continue;
      Ring& loop = loops.emplace_back();
      size_t piece = start;
      bool forward = true;
      while (taken[piece] == 0) {
        taken[piece] = 1;
        const Ring& points = mPieces[piece];
        if (forward) {
          loop.insert(loop.end(), points.begin(), points.end());
        } else {
          loop.insert(loop.end(), points.rbegin(), points.rend());
        }
        const size_t from = endOfPiece[2 * piece + (forward ? 1 : 0)];
        const bool onward = (from + mEnds.size() - firstIn) % 2 == 0;
        const size_t to = onward ? (from + 1) % mEnds.size() : (from + mEnds.size() - 1) % mEnds.size();
        AppendRimBetween(mEnds[from].along, mEnds[to].along, onward, loop);
        piece = mEnds[to].piece;
        forward = mEnds[to].pieceStart;
      }
    }
    return true;
  }

  bool Inside(double x, double y, bool& on) const {
    on = false;
    for (int k = 0; k < kRimSides; ++k) {
      const RimPoint& a = mRim[static_cast<size_t>(k)];
      const RimPoint& b = mRim[static_cast<size_t>((k + 1) % kRimSides)];
      const int side = Orient2D(a.x, a.y, b.x, b.y, x, y);
      if (side == 0) on = true;
      if (side < 0) return false;
    }
    return !on;
  }

 private:
  struct Crossing {
    RimPoint at;
    double alongEdge;
    double alongRim;
  };

  // The proper crossings of the edge with the rim, in the edge's order; false where the
  // edge meets a rim vertex or runs along a side.
  bool CrossingsOf(const RimPoint& u, const RimPoint& w, std::vector<Crossing>& found) const {
    found.clear();
    for (int k = 0; k < kRimSides; ++k) {
      const RimPoint& a = mRim[static_cast<size_t>(k)];
      const RimPoint& b = mRim[static_cast<size_t>((k + 1) % kRimSides)];
      const int su = Orient2D(a.x, a.y, b.x, b.y, u.x, u.y), sw = Orient2D(a.x, a.y, b.x, b.y, w.x, w.y);
      const int sa = Orient2D(u.x, u.y, w.x, w.y, a.x, a.y), sb = Orient2D(u.x, u.y, w.x, w.y, b.x, b.y);
      if (su * sw > 0 || sa * sb > 0) continue;
      if (su == 0 || sw == 0 || sa == 0 || sb == 0) return false;
      Crossing c{};
      ProperCrossingPoint(u.x, u.y, w.x, w.y, a.x, a.y, b.x, b.y, c.at.x, c.at.y);
      const double ex = w.x - u.x, ey = w.y - u.y;
      c.alongEdge = ((c.at.x - u.x) * ex + (c.at.y - u.y) * ey) / (ex * ex + ey * ey);
      const double sx = b.x - a.x, sy = b.y - a.y;
      const double t = std::clamp(((c.at.x - a.x) * sx + (c.at.y - a.y) * sy) / (sx * sx + sy * sy), 0.0, 1.0);
      c.alongRim = k + std::min(t, std::nextafter(1.0, 0.0));
      found.push_back(c);
    }
    std::sort(found.begin(), found.end(),
              [](const Crossing& a, const Crossing& b) { return a.alongEdge < b.alongEdge; });
    return true;
  }

  bool CutRing(const Ring& ring) {
    const size_t n = ring.size();
    std::vector<uint8_t> inside(n);
    for (size_t k = 0; k < n; ++k) {
      bool on = false;
      inside[k] = Inside(ring[k].x, ring[k].y, on) ? 1 : 0;
      if (on) return false;
    }
    // The edges' crossings in the ring's order; the ring is walked from the first
    // crossing that leaves the rim, so that no piece runs over its end.
    std::vector<std::vector<Crossing>> crossings(n);
    size_t total = 0;
    for (size_t k = 0; k < n; ++k) {
      if (!CrossingsOf(ring[k], ring[(k + 1) % n], crossings[k])) return false;
      total += crossings[k].size();
    }
    if (total == 0) {
      if (inside[0] == 0) mWhole.push_back(ring);
      return true;
    }
    size_t first = 0;
    while (crossings[first].empty()) ++first;
    // The first crossing of that edge leaves the rim when the edge starts inside.
    bool open = false;  // a piece being laid
    size_t startEdge = first, startCrossing = inside[first] != 0 ? 0 : 1;
    if (startCrossing >= crossings[first].size()) {
      // It only enters: the next edge with a crossing leaves.
      do {
        startEdge = (startEdge + 1) % n;
      } while (crossings[startEdge].empty());
      startCrossing = 0;
    }
    for (size_t steps = 0; steps <= n; ++steps) {
      const size_t k = (startEdge + steps) % n;
      const std::vector<Crossing>& here = crossings[k];
      const size_t end = steps == n ? startCrossing : here.size();
      for (size_t c = steps == 0 ? startCrossing : 0; c < end; ++c) {
        if (!open) mPieces.emplace_back();
        mPieces.back().push_back(here[c].at);
        mEnds.push_back({here[c].at, here[c].alongRim, mPieces.size() - 1, !open});
        open = !open;
      }
      if (steps == n) break;
      if (open) mPieces.back().push_back(ring[(k + 1) % n]);
    }
    return !open;
  }

  RimPoint RimPointAt(double along) const {
    const int k = std::clamp(static_cast<int>(along), 0, kRimSides - 1);
    const double t = along - k;
    const RimPoint& a = mRim[static_cast<size_t>(k)];
    const RimPoint& b = mRim[static_cast<size_t>((k + 1) % kRimSides)];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }

  // The rim's vertices strictly between two places along it, going up the sides
  // (onward, wrapping round) or down them.
  void AppendRimBetween(double from, double to, bool onward, Ring& loop) const {
    const int sides = kRimSides;
    if (onward) {
      const double end = to > from ? to : to + sides;
      for (int k = static_cast<int>(std::floor(from)) + 1; k < end; ++k)
        loop.push_back(mRim[static_cast<size_t>(k % sides)]);
    } else {
      const double end = to < from ? to : to - sides;
      for (int k = static_cast<int>(std::floor(from)); k > end; --k)
        loop.push_back(mRim[static_cast<size_t>((k % sides + sides) % sides)]);
    }
  }

  std::vector<RimPoint> mRim;
  std::vector<Ring> mPieces;
  std::vector<RimEnd> mEnds;
  std::vector<Ring> mWhole;
};

}  // namespace

ClipVertex* PathBooleanEngine::PruneCoveredPart(ClipVertex* path, const ClipVertex* other) {
  if (path == nullptr || other == nullptr) return path;
  const std::optional<std::vector<Ring>> rings = RingsOf(path);
  if (!rings) return path;
  size_t edges = 0;
  double magnitude = 0, sumX = 0, sumY = 0;
  for (const Ring& ring : *rings) {
    edges += ring.size();
    for (const RimPoint& p : ring) {
      magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
      sumX += p.x, sumY += p.y;
    }
  }
  if (edges < kFewestPrunedEdges) return path;
  ForEachEdge(other, [&](double ax, double ay, double, double) {
    magnitude = std::max({magnitude, std::fabs(ax), std::fabs(ay)});
  });
  // Beyond snapping and the flattening of the other's curves, and the rounding at any size.
  const double margin = 2 * kEverydayTolerance + magnitude * 0x1p-30;
  const double cx = sumX / static_cast<double>(edges), cy = sumY / static_cast<double>(edges);
  if (!std::isfinite(cx) || !std::isfinite(cy) || EvenOddSide(other, cx, cy) != 1) return path;
  // The inscribed polygon's sides lie within the disc, its corners on its circle.
  const double radius = DistanceToPath(other, cx, cy) - margin;
  if (!(radius > margin)) return path;
  size_t through = 0;
  for (const Ring& ring : *rings)
    for (size_t k = 0; k < ring.size(); ++k) {
      const RimPoint& a = ring[k];
      const RimPoint& b = ring[(k + 1) % ring.size()];
      if (PointSegmentDistance2(a.x, a.y, b.x, b.y, cx, cy) < radius * radius) ++through;
    }
  if (through < kFewestEdgesThroughDisc) return path;
  CoveredPartCut cut(cx, cy, radius);
  std::vector<Ring> loops;
  if (!cut.Cut(*rings) || !cut.Loops(path, loops)) return path;
  ChargeWork(edges * kRimSides);
  NoteEngineRoute(EngineRoute::kCoveredPartPruned);
  const int32_t source = RecordOf(path).source;
  FreePath(path);
  ClipVertex* chain = nullptr;
  ClipVertex* tail = nullptr;
  for (const Ring& loop : loops) {
    if (loop.size() < 3) continue;
    ClipVertex* first = nullptr;
    ClipVertex* last = nullptr;
    for (size_t k = 0; k <= loop.size(); ++k) {
      const RimPoint& p = loop[k % loop.size()];
      last = NewPlainVertex(last, p.x, p.y);
      if (first == nullptr) first = last;
    }
    ContourRecord& record = RecordOf(first);
    record.direction = DirectionOfTrapezoidSum(TrapezoidSum(first));
    record.firstVertex = first;
    record.source = source;
    AppendContour(chain, tail, first);
  }
  return chain;
}
