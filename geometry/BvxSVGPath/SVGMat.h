// The SVG texts of a mat: its paths as path data, a document that draws them inside the
// mat's nested coordinate spaces, and debug texts that add the mat's four rectangles.
// Paths follow one another in the order of their index paths.
#pragma once

#include <optional>
#include <string>

#include "BvxGraphic/SimpleMat.h"
#include "BvxPath/Path.h"

namespace bvx {

// The mat's paths, joined, as path data; the description is the same text.
std::string svgPathData(const SimpleMat& mat);
std::string description(const SimpleMat& mat);
// The four rectangle outlines (backing, material, plot, content), then the mat's paths.
std::string svgDebugPathData(const SimpleMat& mat);
// The paths drawn in content coordinates inside three nested groups that lead back to the
// backing; ends with one line feed.
std::string svg(const SimpleMat& mat);
// The four rectangles with their extents, then the paths; ends with "</svg>" and no line
// feed.
std::string svgDebug(const SimpleMat& mat);
// "graphics = 1 values, backingRectangle = ((0.0,0.0),(100.0,50.0)), contentRectangle = …".
std::string debugDescription(const SimpleMat& mat);

namespace svg_text {
// The mat's paths in the order of their index paths, joined into one path.
Path joinedPaths(const SimpleMat& mat);
// The groups of the mat document from the material space inwards (material to backing,
// plot to material, content to plot), and its path data in content coordinates.
std::vector<Transform> matGroupTransforms(const SimpleMat& mat);
std::string contentPathData(const SimpleMat& mat);
// The five debug elements of a mat, the rectangles and paths moved by the offset when one is
// given (the extents in the comments never are); ends with the closing of the last path.
std::string matDebugElements(const SimpleMat& mat, const std::optional<Transform>& offset);
}  // namespace svg_text

}  // namespace bvx
