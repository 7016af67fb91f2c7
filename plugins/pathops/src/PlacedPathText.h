// The placed inputs' geometry as the handlers hand it on: written as path text from the
// doubles of the contour model or of plain nodes, and measured without a detour through
// text. Text with six significant digits, read back by readers that drop small
// magnitudes, loses the placement of shapes far from the origin and the shape of small
// ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PathTextCodec.h"
#include "util/GeometryValues.h"
#include "util/SVGParser.h"
#include "util/SVGPath.h"

enum class PathNumberForm {
  kFixed,      // SVGPathUtil::FormatNumber: six decimals, as TransformPath writes
  kRoundTrip,  // the shortest fixed-point text that reads back as the same double
};

// The nodes of every contour of the text as _SVGParser::ReadPathNodes reads them, and
// whether SVGPathUtil's reading of the text gives the same points: the text fully read
// in the simple form, with no number of a magnitude below 1e-4 but +0 (which that
// reading takes as +0). Then its points and bounds can be had from the nodes.
struct RawPathNodes {
  std::vector<_SVGPathDataNode> nodes;
  bool readAlike = false;
};
RawPathNodes ReadRawPathNodes(const std::string& text);

// Whether placing the nodes under the matrix gives each value back as it is: the matrix
// is the identity (zeros of either sign) and every value is finite and not -0. A finite
// non-zero value times 1, plus zeros, is itself, and +0 stays +0; -0 plus +0 is +0, so a
// text holding -0 is placed in full.
bool PlacingKeepsValues(const std::vector<_SVGPathDataNode>& nodes, const _MATRIXDOUBLE& matrix);

// The raw nodes of the active contours (flags as _SVGContours::SetContoursMask takes
// them) with their points under the matrix.
std::vector<_SVGPathDataNode> PlaceRawNodes(std::vector<_SVGPathDataNode> nodes,
                                            const std::vector<uint32_t>& activeFlags, const _MATRIXDOUBLE& matrix);

// The nodes of the text's active contours (flags as _SVGContours::SetContoursMask takes
// them) with their points under the matrix: what the model holds after ParseSVGPath and
// SetContourClientData, without the model.
std::vector<_SVGPathDataNode> PlacedPathNodes(const std::string& text, const std::vector<uint32_t>& activeFlags,
                                              const _MATRIXDOUBLE& matrix);

// The active contours under their current transform, or the placed nodes, moved by
// (dx, dy), written as SVGPathUtil::TransformPath writes absolute commands: "M x y ",
// "L x y ", "C x1 y1 x2 y2 x y " and "Z".
std::string PlacedPathText(const _SVGContours& contours, double dx, double dy, PathNumberForm form);
std::string PlacedPathText(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy, PathNumberForm form);

// What SVGPathUtil::GetPathBounds gives for the ContoursPath() of the placed nodes'
// collection, on the exact coordinates: the move, line and curve end points and the
// flattened interior of each curve. Without points min is (DBL_MAX, DBL_MAX) and max
// (-DBL_MAX, -DBL_MAX).
void PlacedPathBounds(const std::vector<_SVGPathDataNode>& nodes, _POINTDOUBLE& min, _POINTDOUBLE& max);

// The least x and the least y of all the inputs' PlacedPathBounds, taken in the inputs'
// order with the first of equal values kept (0 before -0); (DBL_MAX, DBL_MAX) without
// points.
_POINTDOUBLE PlacedGroupMin(const std::vector<std::vector<_SVGPathDataNode>>& inputs);

// The same bounds for path text in the model's grammar (the engine's results).
void PathTextBounds(const std::string& text, _POINTDOUBLE& min, _POINTDOUBLE& max);
// The same bounds measured on the nodes the engine noted as it wrote its answer, which
// are what reading the answer gives back; false, with nothing measured, where they do not
// stand for the whole answer or hold a number the answer's reading would not take.
bool WrittenNodesBounds(const WrittenPathNodes& notes, _POINTDOUBLE& min, _POINTDOUBLE& max);

// A collection holding copies of the active contours with their transformed points as
// their own, under the identity: what parsing their ContoursPath() would give, without
// rounding the coordinates.
_SVGContours BakedActiveContours(const _SVGContours& contours);
