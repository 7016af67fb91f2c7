// The SVG texts of graphics: the path data of the shapes a tree holds, a document that
// keeps the tree as nested groups with their transforms, and debug texts with coordinate
// axes. A group's own transform is never written or applied: the texts show the tree in the
// group's coordinates.
#pragma once

#include <string>

#include "BvxGraphic/Graphic.h"

namespace bvx {

// The path of every path graphic below the group, in the group's coordinates, joined by
// single spaces in walking order.
std::string svgPathData(const GroupGraphic& group);
// Nested group elements and path elements, each with its own transform; ends with one line
// feed.
std::string svg(const GroupGraphic& group);
// The path data above followed by the axes of the group's bounds.
std::string svgDebugPathData(const GroupGraphic& group);
std::string svgDebug(const GroupGraphic& group);

// The untransformed path.
std::string svgPathData(const PathGraphic& graphic);
// A document of the untransformed path; ends with "</svg>" and no line feed.
std::string svg(const PathGraphic& graphic);
std::string svgDebugPathData(const PathGraphic& graphic);
std::string svgDebug(const PathGraphic& graphic);

}  // namespace bvx
