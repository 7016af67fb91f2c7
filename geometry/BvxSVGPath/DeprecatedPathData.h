// The older form of reading path data: the path read and then transformed, kept for code
// written against the older interface. Nothing in the engine calls it.
#pragma once

#include <string_view>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Transform.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::deprecated {

[[deprecated("read the path data, then transform the path")]] inline Path pathFromSVGPathData(
    std::string_view text, const Transform& transform) {
  return bvx::pathFromSVGPathData(text).transformed(transform);
}

}  // namespace bvx::deprecated
