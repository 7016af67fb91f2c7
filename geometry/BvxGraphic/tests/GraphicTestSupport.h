// Shared fixtures of the graphic tests: small path graphics and groups, readable failure
// output for graphics, and the index paths a walk reports.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "BvxGraphic/Graphic.h"
#include "BvxGraphic/tests/MixedShapes.h"
#include "BvxPrimitive/tests/ValuePrinters.h"

namespace bvx {

inline void PrintTo(const Graphic& graphic, std::ostream* out) {
  if (const GroupGraphic* group = graphic.group()) {
    *out << description(*group) << " frame " << description(group->frame());
  } else {
    *out << "PathGraphic(bounds = " << description(graphic.bounds())
         << ", transform = " << description(graphic.transform()) << ")";
  }
}

namespace graphic_test {

// A path graphic of the rectangle's outline under the transform.
inline Graphic box(double x, double y, double width, double height,
                   const Transform& transform = Transform::identity) {
  return PathGraphic(Path::rectangle(Rectangle(x, y, width, height)), transform);
}

inline Graphic group(std::vector<Graphic> graphics,
                     const Transform& transform = Transform::identity) {
  return GroupGraphic(std::move(graphics), transform);
}

// The index paths a walk hands its visitor, in order.
struct VisitedPaths {
  std::vector<IndexPath> paths;
  GroupGraphic::Visitor visitor() {
    return [this](const IndexPath& indexPath, const Graphic&) { paths.push_back(indexPath); };
  }
};

}  // namespace graphic_test
}  // namespace bvx
