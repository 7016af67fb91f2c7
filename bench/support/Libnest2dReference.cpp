// The reference nester, compiled as C++17 (see the header).
#include "support/Libnest2dReference.h"

// The umbrella header: its parts include one another in an order only it gets right.
#include <libnest2d/libnest2d.hpp>

#include <algorithm>

namespace bvx::bench {

namespace {

namespace nest = libnest2d;
using NestItem = nest::_Item<nest::PolygonImpl>;
using NestBox = nest::_Box<nest::PointImpl>;
using Placer = nest::placers::_BottomLeftPlacer<nest::PolygonImpl>;
using Selector = nest::selections::_FirstFitSelection<nest::PolygonImpl>;

// Closed and turned the way libnest2d wants: outer contours clockwise, holes the other way.
ClipperLib::Path clipperPath(const ReferencePolygon::Ring& ring, bool hole) {
  ClipperLib::Path path;
  for (const auto& [x, y] : ring) path.emplace_back(x, y);
  // A closing point is taken off first, so that A B C and A B C A both end up closed exactly once.
  if (path.size() > 1 && path.front() == path.back()) path.pop_back();
  // Clipper's Orientation is true for a ring of non-negative area: (0,0) (10,0) (10,10) (0,10) is
  // turned as a contour and kept as a hole.
  if (ClipperLib::Orientation(path) != hole) ClipperLib::ReversePath(path);
  if (!path.empty()) path.push_back(path.front());
  return path;
}

NestItem nestItem(const ReferencePolygon& polygon) {
  ClipperLib::Paths holes;
  for (const ReferencePolygon::Ring& hole : polygon.holes) holes.push_back(clipperPath(hole, true));
  return NestItem(nest::PolygonImpl(clipperPath(polygon.contour, false), holes));
}

// Whether the shape shares area with the zone.
bool sharesArea(const ClipperLib::Path& shape, const ClipperLib::Paths& zone) {
  ClipperLib::Clipper clipper;
  clipper.AddPath(shape, ClipperLib::ptSubject, true);
  clipper.AddPaths(zone, ClipperLib::ptClip, true);
  ClipperLib::Paths common;
  // Non-zero filling counts clockwise rings, whose winding is negative, as filled too.
  clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  for (const ClipperLib::Path& piece : common) {
    // Area is signed, hence the test against zero; shapes that merely touch share none.
    if (ClipperLib::Area(piece) != 0) return true;
  }
  return false;
}

}  // namespace

// The free items come first in `items`, the pinned ones after them; `freeItems` is where they
// part.
struct Libnest2dNester::Prepared {
  std::vector<NestItem> items;
  std::size_t freeItems = 0;
  std::vector<ClipperLib::Paths> keepClear;
  NestBox bin;
};

Libnest2dNester::Libnest2dNester(const std::vector<ReferencePolygon>& items, const std::vector<ReferencePolygon>& fixed,
                                 const std::vector<ReferencePolygon>& keepClear, long long binSide)
    : mPrepared(std::make_unique<Prepared>()) {
  for (const ReferencePolygon& item : items) mPrepared->items.push_back(nestItem(item));
  mPrepared->freeItems = items.size();
  for (const ReferencePolygon& zone : keepClear) {
    // Only the zone's contour is kept: a hole in it is kept clear as well.
    mPrepared->keepClear.push_back({clipperPath(zone.contour, false)});
  }
  for (const ReferencePolygon& item : fixed) {
    mPrepared->items.push_back(nestItem(item));
    mPrepared->items.back().markAsFixedInBin(0);
  }
  mPrepared->bin = NestBox({0, 0}, {binSide, binSide});
}

// Defined here because unique_ptr can delete Prepared only where the type is complete.
Libnest2dNester::~Libnest2dNester() = default;

std::size_t Libnest2dNester::nestIntoFirstBin() const {
  // Nesting writes bins and positions into the items, so each call works on a copy and starts from
  // the same state.
  std::vector<NestItem> items = mPrepared->items;
  nest::_Nester<Placer, Selector> nester(mPrepared->bin, 0);
  nester.execute(items.begin(), items.end());
  std::size_t placed = 0;
  // With 3 free and 2 pinned items, only indices 0 to 2 are counted.
  for (std::size_t i = 0; i < mPrepared->freeItems; ++i) {
    if (items[i].binId() != 0) continue;
    const ClipperLib::Path shape = items[i].transformedShape().Contour;
    // The nester knows nothing of the zones: an item it puts in one still takes up that place, but
    // is not counted.
    if (std::none_of(mPrepared->keepClear.begin(), mPrepared->keepClear.end(),
                     [&](const ClipperLib::Paths& zone) { return sharesArea(shape, zone); })) {
      ++placed;
    }
  }
  return placed;
}

}  // namespace bvx::bench
