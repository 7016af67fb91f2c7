// A grid of square cells over the answer, about one vertex per cell: each vertex is listed
// in the cell it falls in, and each edge is tested against the vertices of the cells its
// box (grown by the reach) covers. (Listed the other way round, each edge in every cell it
// covers and each vertex tested against its cell's edges, the same pairs are tested, but
// the listing takes several places an edge where this takes one a vertex.)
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

// Cells an edge's grown box covers beyond this many per vertex: the answer is long edges
// across one another, and the engine answers instead.
constexpr size_t kMostListingsPerVertex = 64;
// Tests of an edge against a vertex of a cell it covers beyond this many per vertex: the
// answer's vertices crowd into a few cells (a dense crossing small beside a large shape),
// where testing on would take time in the square of their number, and the engine answers
// instead, within its own work limit.
constexpr size_t kMostTestsPerVertex = 256;
// Beyond this many vertices the engine answers (the cells' counts then might not fit 32
// bits); the sweep's work limit stops well before.
constexpr size_t kMostVertices = size_t{1} << 24;

// Square cells over the answer's box, each listing the vertices that fall in it, all lists
// in one array (counted first, then filled).
class CellGrid {
 public:
  CellGrid(double minX, double minY, double cell, size_t side)
      : mMinX(minX),
        mMinY(minY),
        mPerCell(1 / cell),
        mLastCell(static_cast<double>(side - 1)),
        mSide(side),
        mStarts(side * side + 1, 0) {}

  // Cell numbers and list places in 32 bits: the vertices are below kMostVertices, and the
  // grid's arrays are walked out of order, so halving them keeps more of them in cache.
  struct Span {
    uint32_t c0, c1, r0, r1;
    size_t Cells() const { return size_t{c1 - c0 + 1} * (r1 - r0 + 1); }
  };
  Span Covered(const Edge& e, double reach) const {
    return {Index(std::min(e.a.x, e.b.x) - reach - mMinX), Index(std::max(e.a.x, e.b.x) + reach - mMinX),
            Index(std::min(e.a.y, e.b.y) - reach - mMinY), Index(std::max(e.a.y, e.b.y) + reach - mMinY)};
  }
  size_t CellOf(const polygon::Point& p) const { return size_t{Index(p.y - mMinY)} * mSide + Index(p.x - mMinX); }
  size_t Side() const { return mSide; }

  // The vertices listed, each found its cell once: counted, then dealt into the lists.
  void List(const std::vector<std::span<const polygon::Point>>& rings, size_t vertices) {
    std::vector<uint32_t> cells;
    cells.reserve(vertices);
    for (const std::span<const polygon::Point> ring : rings) {
      for (const polygon::Point& p : ring) {
        cells.push_back(static_cast<uint32_t>(CellOf(p)));
        ++mStarts[cells.back() + 1];
      }
    }
    for (size_t k = 1; k < mStarts.size(); ++k) mStarts[k] += mStarts[k - 1];
    std::vector<uint32_t> filled(mStarts.begin(), mStarts.end() - 1);
    mPoints.resize(vertices);
    size_t k = 0;
    for (const std::span<const polygon::Point> ring : rings)
      for (const polygon::Point& p : ring) mPoints[filled[cells[k++]]++] = p;
  }
  const polygon::Point* Begin(size_t cell) const { return mPoints.data() + mStarts[cell]; }
  const polygon::Point* End(size_t cell) const { return mPoints.data() + mStarts[cell + 1]; }

 private:
  // Monotone in the offset, as the grid needs (a vertex within reach of an edge falls in a
  // cell the edge's grown box covers); the truncation is the floor for what is positive.
  // (Clamped as a double, without a branch, and converted through a signed integer: the
  // unsigned conversion takes a branch more. A NaN falls in the first cell.)
  uint32_t Index(double offset) const {
    const double k = offset * mPerCell;
    return static_cast<uint32_t>(static_cast<int64_t>(std::min(k > 0 ? k : 0.0, mLastCell)));
  }

  double mMinX, mMinY, mPerCell, mLastCell;
  size_t mSide;
  std::vector<uint32_t> mStarts;
  std::vector<polygon::Point> mPoints;
};

// Whether p lies within `reach` of the edge, off it (an exact contact is the engine's too).
bool NearlyOn(const polygon::Point& p, const Edge& e, double reach) {
  // Most vertices asked are the edge's own ends or lie clear of its box (grown by twice
  // the reach, so that no distance rounded below within the reach lies outside it): told
  // first, by comparisons joined without a branch each.
  const double room = 2 * reach;
  const int atEnd = (int{p.x == e.a.x} & int{p.y == e.a.y}) | (int{p.x == e.b.x} & int{p.y == e.b.y});
  const int clear = int{p.x < std::min(e.a.x, e.b.x) - room} | int{p.x > std::max(e.a.x, e.b.x) + room} |
                    int{p.y < std::min(e.a.y, e.b.y) - room} | int{p.y > std::max(e.a.y, e.b.y) + room};
  if ((atEnd | clear) != 0) return false;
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

bool HasNearMiss(const std::vector<std::span<const polygon::Point>>& rings, double reach) {
  size_t vertices = 0;
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  for (const std::span<const polygon::Point> ring : rings) {
    vertices += ring.size();
    for (const polygon::Point& p : ring) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  if (vertices == 0) return false;
  if (vertices > kMostVertices) return true;
  // (A ring has as many edges as vertices.)
  const auto side = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(vertices))));
  const double extent = std::max({maxX - minX, maxY - minY, DBL_MIN});
  CellGrid grid(minX, minY, std::max(extent / static_cast<double>(side), 2 * reach), side);
  grid.List(rings, vertices);
  size_t listings = 0, tests = 0;
  for (const std::span<const polygon::Point> ring : rings) {
    for (size_t k = 0, j = ring.size() - 1; k < ring.size(); j = k++) {
      const Edge e{ring[j], ring[k]};
      const CellGrid::Span s = grid.Covered(e, reach);
      listings += s.Cells();
      if (listings > kMostListingsPerVertex * vertices) return true;
      for (size_t r = s.r0; r <= s.r1; ++r) {
        const size_t row = r * grid.Side();
        const polygon::Point* const first = grid.Begin(row + s.c0);
        const polygon::Point* const last = grid.End(row + s.c1);
        // (The cells of a row of the span are side by side in the list.)
        tests += static_cast<size_t>(last - first);
        if (tests > kMostTestsPerVertex * vertices) return true;
        for (const polygon::Point* p = first; p != last; ++p)
          if (NearlyOn(*p, e, reach)) return true;
      }
    }
  }
  return false;
}
