// Stateless operations on SVG path text in the simple form this system writes and
// exchanges ("M 0 0 L 0 108 C 1 2 3 4 5 6 Z": command letters and numbers separated by
// single spaces), and writers of SVG markup: document, group, path and pattern
// elements and two debug documents. Present in the builds of the path-operation and
// canvas plugins and of the device bridge; the image renderer's build has none of it.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "util/BitField.h"
#include "util/GeometryValues.h"

// Reads one path text. Only the space character separates tokens.
class SVGPathTokenizer {
 public:
  SVGPathTokenizer();
  explicit SVGPathTokenizer(const std::string& text);

  // Skips spaces; true while characters remain.
  bool HasMore();
  void SkipSpaces();
  // After the spaces, scans forward for a command letter or a number character
  // ("-", ".", a digit), passing over anything else. A command letter is consumed and
  // its code returned (PathCommandCode; -1 for "S" and "s"). At a number character,
  // or at the end, the result is 0 and the position stays before anything passed over.
  int NextCommand();
  // atof of the longest run of ".-0123456789e" after the spaces (a "+" right after an
  // "e" belongs to the run); magnitudes below 0.0001 read as 0. An empty run reads 0
  // and consumes nothing.
  double ReadNumber();
  // x, then y.
  std::pair<double, double> ReadPoint();

  std::string text;
  size_t position;
  size_t length;  // reading stops here
};

// One entry of SVGPathUtil::GetPathNodes.
struct SVGPathNode {
  int32_t command;        // absolute code: 2 move, 4 curve, 6 horizontal, 8 vertical, 10 line
  _POINTDOUBLE point;     // absolute end point
  _POINTDOUBLE control1;  // curves only; otherwise the no-point
  _POINTDOUBLE control2;
};

// A point whose two coordinates are both -DBL_MAX (or below) stands for no point:
// the current point before a path's first command is one, and the bounds skip it.
//
// The path operations read m, M, l, L, h, H, v, V, c, C, z and Z; "S" and "s" are
// consumed without effect. They never fail: a number that cannot be read counts as 0,
// text that is neither a command nor a number where one is expected is skipped, and
// numbers after a command that takes none (or before the first command) are skipped.
class SVGPathUtil {
 public:
  // Code of a one-letter text: m 1, M 2, c 3, C 4, h 5, H 6, v 7, V 8, l 9, L 10,
  // z 11, Z 12; the empty text 0 (a number follows); anything else -1.
  static int PathCommandCode(const std::string& letter);
  // Fixed notation with six decimals, trailing zeros and then the point dropped:
  // never an exponent, so -DBL_MAX has all its 309 digits.
  static std::string FormatNumber(double value);

  // The path with absolute "M ", "L ", "C " and "Z" commands under the matrix (h and v
  // become lines to the full point); every number is followed by a space, "Z" is not.
  static std::string TransformPath(const std::string& path, const _MATRIXDOUBLE& matrix);
  // Appends every vertex of the path, curves flattened (their interior points, then
  // their end); closing a contour adds no point and nothing separates contours.
  static void GetPathPoints(const std::string& path, std::vector<_POINTDOUBLE>& points);
  // The same, a curve's interior points listed only where wantsInterior(start, control 1,
  // control 2, end) asks for them (a caller that can tell from the four points what the
  // flattening would show is spared it).
  using CurveTest =
      std::function<bool(const _POINTDOUBLE&, const _POINTDOUBLE&, const _POINTDOUBLE&, const _POINTDOUBLE&)>;
  static void GetPathPoints(const std::string& path, std::vector<_POINTDOUBLE>& points, const CurveTest& wantsInterior);
  // min and max over the path's points; a path without points gives min (DBL_MAX,
  // DBL_MAX) and max (-DBL_MAX, -DBL_MAX).
  static void GetPathBounds(const std::string& path, _POINTDOUBLE& min, _POINTDOUBLE& max);
  // The rectangle spanned by GetPathBounds' min and max.
  static void GetPathBoundingRect(const std::string& path, _RECTDOUBLE& rect);
  // rect grows by the path's bounding rectangle (_RECTDOUBLE::Expand).
  static void ExpandRectByPath(const std::string& path, _RECTDOUBLE& rect);
  // Whether flattening the curve from start over the two control points to end could
  // give a point below min in x or y (CurveMayGoBelow), or outside the box from min to
  // max (CurveMayLeaveBox), or one on a side of zero (a -0 where the side is +0, or the
  // other way round). False only where all four points lie above min (and inside the
  // box), on a side only where it is not zero: the flattener's points, midpoints of
  // midpoints of them, then do too, as long as no sum of two overflows, and a bound
  // taken over the end points with them keeps its value bit for bit.
  static bool CurveMayGoBelow(const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
                              const _POINTDOUBLE& end, const _POINTDOUBLE& min);
  static bool CurveMayLeaveBox(const _POINTDOUBLE& start, const _POINTDOUBLE& control1, const _POINTDOUBLE& control2,
                               const _POINTDOUBLE& end, const _POINTDOUBLE& min, const _POINTDOUBLE& max);
  // The no-point stands where a path has no current point yet (both coordinates -DBL_MAX).
  static bool IsNoPoint(const _POINTDOUBLE& point) { return point.x <= -DBL_MAX && point.y <= -DBL_MAX; }
  // Widens min and max by the point unless it is the no-point. (Inline: the bounds of a
  // weld's inputs and answer take it for every point.)
  static void AccumulatePointBounds(const _POINTDOUBLE& point, _POINTDOUBLE& min, _POINTDOUBLE& max) {
    if (IsNoPoint(point)) return;
    if (point.x < min.x) min.x = point.x;
    if (point.y < min.y) min.y = point.y;
    if (point.x > max.x) max.x = point.x;
    if (point.y > max.y) max.y = point.y;
  }
  // Orientation of all the path's points taken as one polygon: true when it turns
  // clockwise with the y axis up (counter-clockwise on a y-down screen). A path
  // without points, or with zero area, gives false.
  static void GetPathDirection(const std::string& path, bool& clockwise);
  // Replaces the list's contents with one node per command (close adds none).
  static void GetPathNodes(const std::string& path, std::vector<SVGPathNode>& nodes);
  // Absolute M, L, C and Z only (other commands and their numbers are passed over):
  // appends one text per contour, each starting with a space, and sets the flag of
  // that text's index in the list: true (open) when the contour neither ends with Z
  // nor returns within tolerance to its start.
  static void SplitPathContours(const std::string& path, std::vector<std::string>& contours, BitField& openFlags,
                                double tolerance);
  static bool PointsWithinDistance(const _POINTDOUBLE& p, const _POINTDOUBLE& q, double tolerance);

  // Document writers. Attribute values are written as given, with the characters
  // that would end or break an XML attribute (& < > ") written as entities.
  //
  // The XML declaration line and the <svg ...> start tag with its newline, and the
  // closing "</svg>". aspectRatio may be empty (then no preserveAspectRatio).
  static void WriteSVGDocumentTags(const _SIZE_INT& size, const _POINTDOUBLE& viewBoxOrigin,
                                   const _SIZEDOUBLE& viewBoxSize, const std::string& aspectRatio,
                                   std::string& openingText, std::string& closingText);
  static void WriteSVGGroup(const _MATRIXDOUBLE& transform, std::string& openingText, std::string& closingText);
  // A pattern id wins over a fill colour; neither gives fill "none". No stroke without
  // a colour, no stroke-width unless the width is above 0, no dash array when empty.
  static void WriteSVGPath(const std::string& pathData, const _MATRIXDOUBLE& transform, const std::string& fillColor,
                           const std::string& fillPatternId, double strokeWidth, const std::string& strokeColor,
                           const std::vector<double>& dashLengths, std::string& element);
  // A user-space pattern filled with one PNG image (imageData is its Base64 text).
  static void WriteSVGPattern(const std::string& imageData, double width, double height,
                              const _MATRIXDOUBLE& patternTransform, const std::string& id, std::string& element);
  // Debug documents: the path, or each contour in a colour of its own, as thin outlines.
  static std::string WriteOutlineSVG(const std::string& pathData);
  static std::string WriteContoursSVG(const std::vector<std::string>& contourPaths);
};
