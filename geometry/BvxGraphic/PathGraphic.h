// A path graphic: the leaf of a graphic tree, one path in its own coordinates shown
// through one transform. Placing, moving or resizing it changes the transform only; the
// path is never rewritten.
#pragma once

#include <functional>

#include "BvxGraphic/GraphicGeometry.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

class PathGraphic : public GraphicGeometry<PathGraphic> {
 public:
  PathGraphic(Path path, const Transform& transform)
      : transform(transform), mPath(std::move(path)) {}

  const Path& path() const { return mPath; }
  // The path's cached bounds, untransformed.
  const Rectangle& bounds() const { return mPath.bounds(); }

  // Maps the path's coordinates into those of the graphic's parent.
  Transform transform;

  friend bool operator==(const PathGraphic& a, const PathGraphic& b) {
    return a.mPath == b.mPath && a.transform == b.transform;
  }
  void hashInto(Hasher& hasher) const {
    mPath.hashInto(hasher);
    transform.hashInto(hasher);
  }

 private:
  Path mPath;
};

}  // namespace bvx

template <>
struct std::hash<bvx::PathGraphic> : bvx::Hash {};
