// Inset region and open-path clipping of the fills, on the 32-bit Clipper build.
#include "FillClipping.h"

namespace pathops::fills {

// Shrinks the outline to the region a fill may occupy and cuts generated open paths to it. The
// region's points all get Z -1, which is how the callback tells its edges from generated ones
// during clipping.
IntPaths InsetRegion(const IntPaths& outline, double delta) {
  ClipperLibV2::ClipperOffset offsetter(kMiterLimit, kArcTolerance);
  offsetter.AddPaths(outline, ClipperLibV2::jtMiter, ClipperLibV2::etClosedPolygon);
  ClipperLibV2::PolyTree tree;
  offsetter.Execute(tree, delta);
  IntPaths region;
  ClipperLibV2::PolyTreeToPaths(tree, region);
  SetAllZ(region, kOutlineZ);
  return region;
}

void ClipToRegion(const IntPaths& region, const IntPaths& generated, ClipperLibV2::PolyTree& result) {
  ClipperLibV2::Clipper clipper;
  clipper.ZFillFunction(FillZCallback);
  clipper.AddPaths(region, ClipperLibV2::ptClip, true);
  // False marks these paths as open; Clipper returns open results only through a PolyTree.
  clipper.AddPaths(generated, ClipperLibV2::ptSubject, false);
  clipper.Execute(ClipperLibV2::ctIntersection, result, ClipperLibV2::pftEvenOdd, ClipperLibV2::pftEvenOdd);
}

void FillZCallback(IntPoint& e1bot, IntPoint& e1top, IntPoint& e2bot, IntPoint& e2top, IntPoint& pt) {
  // The AND is -1 only when both ends are -1. Two ends with index 7 give 7 from the OR too.
  if ((e1bot.Z & e1top.Z) != kOutlineZ) {
    const int z = e1bot.Z | e1top.Z;
    e1bot.Z = e1top.Z = pt.Z = z;
  } else if ((e2bot.Z & e2top.Z) != kOutlineZ) {
    const int z = e2bot.Z | e2top.Z;
    e2bot.Z = e2top.Z = pt.Z = z;
  } else {
    pt.Z = kOutlineZ;
  }
}

}  // namespace pathops::fills
