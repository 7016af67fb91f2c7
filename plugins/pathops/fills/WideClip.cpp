// The pattern fill's clip on the 64-bit Clipper build.
#include "WideClip.h"

#include "ClipperLibWide.hpp"

namespace pathops::fills {
namespace {

// The two Clipper builds have separate point types, so points are copied one by one. Going from 32
// to 64 bits loses nothing.
ClipperLibWide::Paths Widen(const IntPaths& paths) {
  ClipperLibWide::Paths wide;
  wide.reserve(paths.size());
  for (const IntPath& path : paths) {
    ClipperLibWide::Path& out = wide.emplace_back();
    out.reserve(path.size());
    for (const IntPoint& p : path) out.emplace_back(p.X, p.Y, p.Z);
  }
  return wide;
}

// Goes through TruncateToInt so that a coordinate too large for 32 bits throws instead of
// wrapping.
IntPaths Narrow(const ClipperLibWide::Paths& wide) {
  IntPaths paths;
  paths.reserve(wide.size());
  for (const ClipperLibWide::Path& path : wide) {
    IntPath& out = paths.emplace_back();
    out.reserve(path.size());
    for (const ClipperLibWide::IntPoint& p : path) {
      out.emplace_back(TruncateToInt(static_cast<double>(p.X)), TruncateToInt(static_cast<double>(p.Y)),
                       TruncateToInt(static_cast<double>(p.Z)));
    }
  }
  return paths;
}

}  // namespace

IntPaths ClipOpenPathsWide(const IntPaths& region, const IntPaths& subjects) {
  ClipperLibWide::Clipper clipper;
  // The region is added as closed and the subjects below as open. Under the even-odd rule a
  // contour inside another one cuts a hole.
  clipper.AddPaths(Widen(region), ClipperLibWide::ptClip, true);
  clipper.AddPaths(Widen(subjects), ClipperLibWide::ptSubject, false);
  // Clipper returns open paths only through a PolyTree, not through a plain path list.
  ClipperLibWide::PolyTree tree;
  clipper.Execute(ClipperLibWide::ctIntersection, tree, ClipperLibWide::pftEvenOdd, ClipperLibWide::pftEvenOdd);
  ClipperLibWide::Paths pieces;
  ClipperLibWide::OpenPathsFromPolyTree(tree, pieces);
  return Narrow(pieces);
}

}  // namespace pathops::fills
