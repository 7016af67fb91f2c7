// A grid of square cells over the answer, about one vertex per cell: each edge is listed
// in the cells its box (grown by the reach) covers, and each vertex is tested against the
// edges of its cell.
#include "NearMissSearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ExactPredicates.h"

namespace {

struct Edge {
  polygon::Point a, b;
};

// Edges listed in the cells beyond this many per vertex: the answer is long edges across
// one another, and the engine answers instead.
constexpr size_t kMostListingsPerVertex = 64;
// Tests of a vertex against an edge of its cell beyond this many per vertex: the answer's
// vertices crowd into a few cells (a dense crossing small beside a large shape), where
// testing on would take time in the square of their number, and the engine answers
// instead, within its own work limit.
constexpr size_t kMostTestsPerVertex = 256;
// Beyond this many vertices the engine answers (the listings then might not fit the grid's
// 32-bit places); the sweep's work limit stops well before.
constexpr size_t kMostVertices = size_t{1} << 24;

// Square cells over the answer's box, each listing the edges whose grown boxes cover it,
// all lists in one array (counted first, then filled).
class CellGrid {
 public:
  CellGrid(double minX, double minY, double cell, size_t side)
      : mMinX(minX), mMinY(minY), mPerCell(1 / cell), mSide(side), mStarts(side * side + 1, 0) {}

  // Cell numbers and list places in 32 bits: the listings are bounded (kMostListingsPerVertex
  // per vertex, the vertices below kMostVertices), and the grid's arrays are walked out of
  // order, so halving them keeps more of them in cache.
  struct Span {
    uint32_t c0, c1, r0, r1;
    size_t Cells() const { return size_t{c1 - c0 + 1} * (r1 - r0 + 1); }
  };
  Span Covered(const Edge& e, double reach) const {
    return {Index(std::min(e.a.x, e.b.x) - reach - mMinX), Index(std::max(e.a.x, e.b.x) + reach - mMinX),
            Index(std::min(e.a.y, e.b.y) - reach - mMinY), Index(std::max(e.a.y, e.b.y) + reach - mMinY)};
  }
  size_t CellOf(const polygon::Point& p) const { return size_t{Index(p.y - mMinY)} * mSide + Index(p.x - mMinX); }

  void Count(const Span& s) {
    for (size_t r = s.r0; r <= s.r1; ++r)
      for (size_t c = s.c0; c <= s.c1; ++c) ++mStarts[r * mSide + c + 1];
  }
  void StartFilling() {
    for (size_t k = 1; k < mStarts.size(); ++k) mStarts[k] += mStarts[k - 1];
    mFilled.assign(mStarts.begin(), mStarts.end() - 1);
    mEdges.resize(mStarts.back());
  }
  void Fill(const Span& s, uint32_t edge) {
    for (size_t r = s.r0; r <= s.r1; ++r)
      for (size_t c = s.c0; c <= s.c1; ++c) mEdges[mFilled[r * mSide + c]++] = edge;
  }
  const uint32_t* Begin(size_t cell) const { return mEdges.data() + mStarts[cell]; }
  const uint32_t* End(size_t cell) const { return mEdges.data() + mStarts[cell + 1]; }

 private:
  // Monotone in the offset, as the grid needs (a vertex within reach of an edge falls in a
  // cell the edge's grown box covers); the truncation is the floor for what is positive.
  uint32_t Index(double offset) const {
    const double k = offset * mPerCell;
    if (!(k > 0)) return 0;
    // (Through a signed integer: the unsigned conversion takes a branch more.)
    return k < static_cast<double>(mSide - 1) ? static_cast<uint32_t>(static_cast<int64_t>(k))
                                              : static_cast<uint32_t>(mSide - 1);
  }

  double mMinX, mMinY, mPerCell;
  size_t mSide;
  std::vector<uint32_t> mStarts, mFilled;
  std::vector<uint32_t> mEdges;
};

// Whether p lies within `reach` of the edge, off it (an exact contact is the engine's too).
bool NearlyOn(const polygon::Point& p, const Edge& e, double reach) {
  if (p == e.a || p == e.b) return false;
  const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
  const double px = p.x - e.a.x, py = p.y - e.a.y;
  const double length2 = dx * dx + dy * dy;
  const double along = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
  const double ox = px - along * dx, oy = py - along * dy;
  if (!(ox * ox + oy * oy < reach * reach)) return false;
  const bool onLine = Orient2D(e.a.x, e.a.y, e.b.x, e.b.y, p.x, p.y) == 0;
  const bool within = std::min(e.a.x, e.b.x) <= p.x && p.x <= std::max(e.a.x, e.b.x) && std::min(e.a.y, e.b.y) <= p.y &&
                      p.y <= std::max(e.a.y, e.b.y);
  return !(onLine && within);
}

}  // namespace

bool HasNearMiss(const std::vector<const std::vector<polygon::Point>*>& rings, double reach) {
  size_t vertices = 0;
  for (const std::vector<polygon::Point>* ring : rings) vertices += ring->size();
  std::vector<Edge> edges;
  edges.reserve(vertices);
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  for (const std::vector<polygon::Point>* ring : rings) {
    for (size_t k = 0, j = ring->size() - 1; k < ring->size(); j = k++) {
      edges.push_back({(*ring)[j], (*ring)[k]});
      minX = std::min(minX, (*ring)[k].x), maxX = std::max(maxX, (*ring)[k].x);
      minY = std::min(minY, (*ring)[k].y), maxY = std::max(maxY, (*ring)[k].y);
    }
  }
  if (edges.empty()) return false;
  if (edges.size() > kMostVertices) return true;
  const auto side = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(edges.size()))));
  const double extent = std::max({maxX - minX, maxY - minY, DBL_MIN});
  CellGrid grid(minX, minY, std::max(extent / static_cast<double>(side), 2 * reach), side);
  std::vector<CellGrid::Span> spans;
  spans.reserve(edges.size());
  size_t listings = 0;
  for (const Edge& e : edges) {
    spans.push_back(grid.Covered(e, reach));
    listings += spans.back().Cells();
    if (listings > kMostListingsPerVertex * edges.size()) return true;
  }
  for (const CellGrid::Span& s : spans) grid.Count(s);
  grid.StartFilling();
  for (size_t k = 0; k < edges.size(); ++k) grid.Fill(spans[k], static_cast<uint32_t>(k));
  // Each edge's end is a vertex: every vertex is tested once, as the second end of the
  // edge into it.
  size_t tests = 0;
  for (const Edge& v : edges) {
    const size_t cell = grid.CellOf(v.b);
    tests += static_cast<size_t>(grid.End(cell) - grid.Begin(cell));
    if (tests > kMostTestsPerVertex * edges.size()) return true;
    for (const uint32_t* k = grid.Begin(cell); k != grid.End(cell); ++k)
      if (NearlyOn(v.b, edges[*k], reach)) return true;
  }
  return false;
}
