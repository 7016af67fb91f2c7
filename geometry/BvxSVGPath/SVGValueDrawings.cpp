// The debug drawings of the value types.
#include "BvxSVGPath/SVGValueDrawings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPrimitive/NumberText.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx {

namespace {

// So many sides that the marker is a circle.
constexpr int circleSides = std::numeric_limits<int>::max();

std::string n(double value) { return plainNumberText(value); }

// The square around the origin whose half side is 1.1 times the larger coordinate.
Rectangle viewAround(double x, double y) {
  // The absolute values make the square cover the point in any quadrant: (3, -4) gives m = 4, so a
  // square from -4.4 to 4.4 on both axes. At the origin m is 0 and the square has no extent.
  const double m = std::max(std::fabs(x), std::fabs(y));
  return {-1.1 * m, -1.1 * m, 2.2 * m, 2.2 * m};
}

// The marker is sized at one hundredth of the view's side, so it looks equally large whatever the
// coordinates: for (3, -4) the side is 8.8 and the size passed is 0.088.
Path marker(const Point& point) {
  const Rectangle view = viewAround(point.x, point.y);
  return Path::marker(point, 0.01 * view.minDimension(), circleSides, 0);
}

Path segment(const Vector& vector) {
  return Path(Contour(Curve(Point::zero, Point(vector.x, vector.y))));
}

// Axes and drawing are joined into one path, axes first, so the result is a single path data text.
std::string withAxes(const Rectangle& view, const Path& drawing) {
  const Path paths[] = {svgCoordinateAxesPath(view), drawing};
  return svgPathData(Path::fromPaths(paths));
}

// All debug documents go through here and share the 1.0 and "green" arguments; callers choose only
// the axis colour, the fill and the bounds. Drawings without a view of their own pass no bounds.
std::string debugDocument(std::string_view axisColor, const std::optional<Rectangle>& bounds,
                          std::string_view fill, const std::string& pathData) {
  return svg(axisColor, 1.0, "green", fill, bounds, pathData);
}

// "M x y", three "L" lines and "Z", each ended by a line feed.
std::string outline(double minX, double minY, double maxX, double maxY) {
  // The corners run from (minX, minY) along the minY side and around, so the closing Z draws the
  // minX side back to the start.
  return "M " + n(minX) + " " + n(minY) + "\nL " + n(maxX) + " " + n(minY) + "\nL " + n(maxX) +
         " " + n(maxY) + "\nL " + n(minX) + " " + n(maxY) + "\nZ\n";
}

// "M x1 y1 L x2 y2".
std::string line(double x1, double y1, double x2, double y2) {
  return "M " + n(x1) + " " + n(y1) + " L " + n(x2) + " " + n(y2);
}

// The reference grid: nine vertical and nine horizontal lines across 100 × 100.
Path referenceGrid() {
  // The grid is written as text and read back by the path data reader, which skips the line feeds
  // as separators. Each M starts a new contour, giving 18 open contours of one line each; the
  // border lines at 0 and 100 are not drawn.
  std::string text;
  for (int x = 10; x <= 90; x += 10) {
    text += "M " + std::to_string(x) + " 0 L " + std::to_string(x) + " 100\n";
  }
  for (int y = 10; y <= 90; y += 10) {
    text += "M 0 " + std::to_string(y) + " L 100 " + std::to_string(y) + "\n";
  }
  return pathFromSVGPathData(text);
}

}  // namespace

std::string svgDebugPathData(const Point& point) {
  return withAxes(viewAround(point.x, point.y), marker(point));
}

std::string svgDebug(const Point& point) {
  // The document gets the marker alone: the axes that svgDebugPathData puts into the data are left
  // out, and an axis colour and the view go to the document instead.
  return debugDocument("lightgray", viewAround(point.x, point.y), "blue",
                       svgPathData(marker(point)));
}

std::string svgDebugPathData(const Vector& vector) {
  return withAxes(viewAround(vector.x, vector.y), segment(vector));
}

std::string svgDebug(const Vector& vector) {
  return debugDocument("lightgray", viewAround(vector.x, vector.y), "blue",
                       svgPathData(segment(vector)));
}

std::string svgDebugPathData(const Size& size) {
  const double w = size.width;
  const double h = size.height;
  // For a size of 100 by 50 the line across runs at y = 25 from x = 0 to 100, with ticks at x = 1
  // and x = 99 from y = 20 to 30. The line down runs at x = 50 from y = 0 to 50, with ticks at y =
  // 1 and y = 49 from x = 40 to 60. The ticks sit one unit inside the ends whatever the size.
  const std::string lines[] = {
      "M 0 " + n(h * 0.5) + " L " + n(w) + " " + n(h * 0.5),
      "M 1 " + n(h * 0.4) + " L 1 " + n(h * 0.6),
      line(w - 1, h * 0.4, w - 1, h * 0.6),
      "",
      "M " + n(w * 0.5) + " 0 L " + n(w * 0.5) + " " + n(h),
      "M " + n(w * 0.4) + " 1 L " + n(w * 0.6) + " 1",
      "M " + n(w * 0.4) + " " + n(h - 1) + "  L " + n(w * 0.6) + " " + n(h - 1),
  };
  std::string text = lines[0];
  // Starting at the second entry puts line feeds between the entries only, so the text does not
  // end with one.
  for (std::size_t k = 1; k < std::size(lines); ++k) text += "\n" + lines[k];
  return text;
}

std::string svgDebug(const Size& size) {
  return debugDocument("none", std::nullopt, "none", svgDebugPathData(size));
}

std::string svgDebugPathData(const Rectangle& rectangle) {
  // The stored origin and size are used, not the minimum and maximum edges, so a negative size
  // shows in the order of the corners: origin x 10 with width -4 draws from 10 to 6 first.
  const double x = rectangle.origin.x, y = rectangle.origin.y;
  const double w = rectangle.size.width, h = rectangle.size.height;
  return "M " + n(x) + " " + n(y) + "\nL " + n(x + w) + " " + n(y) + "\nL " + n(x + w) + " " +
         n(y + h) + "\nL " + n(x) + " " + n(y + h) + "\nZ\n";
}

std::string svgDebug(const Rectangle& rectangle) {
  return debugDocument("lightgray", std::nullopt, "blue", svgDebugPathData(rectangle));
}

std::string svgDebugPathData(const Transform& transform) {
  const Path grid = referenceGrid();
  // The untransformed grid comes first, so the two can be compared in one drawing; the identity
  // draws the same lines twice.
  const Path paths[] = {grid, grid.transformed(transform)};
  return svgPathData(Path::fromPaths(paths));
}

std::string svgDebug(const Transform& transform) {
  return debugDocument("none", std::nullopt, "none", svgDebugPathData(transform));
}

std::string svgDebugPathData(const Inset& inset) {
  // The side is four times the largest inset by absolute value, so no inset takes more than a
  // quarter of it: insets of 10, 5, 3 and 2 give a side of 40. If all four are zero the side is 0
  // and both outlines shrink to the origin.
  const double s = 4 * std::max({std::fabs(inset.minX), std::fabs(inset.maxX),
                                 std::fabs(inset.minY), std::fabs(inset.maxY)});
  const Rectangle r(Point::zero, Size(s, s));
  const Rectangle i = r.insetBy(inset);
  // Half the length of a tick, a tenth of the side: with a side of 40 the ticks reach 4 to each
  // side of the middle.
  const double tx = 0.1 * r.width();
  const double ty = 0.1 * r.height();
  const double midX = r.midX(), midY = r.midY();
  // Each group is the dimension line followed by its two ticks, one unit inside either end. With a
  // side of 40 and a minY inset of 10, the line runs from y = 0 to 10 at x = 20, and the ticks lie
  // at y = 1 and y = 9.
  const std::string top =
      line(midX, r.minY(), midX, r.minY() + inset.minY) + "\n" +
      line(midX + tx, r.minY() + 1, midX - tx, r.minY() + 1) + "\n" +
      line(midX + tx, r.minY() + inset.minY - 1, midX - tx, r.minY() + inset.minY - 1);
  // Measured back from the far edge, so the signs turn around: with a side of 40 and a maxY inset
  // of 10, the line runs from y = 40 to 30 and the ticks lie at 39 and 31.
  const std::string bottom =
      line(midX, r.maxY(), midX, r.maxY() - inset.maxY) + "\n" +
      line(midX + tx, r.maxY() - 1, midX - tx, r.maxY() - 1) + "\n" +
      line(midX + tx, r.maxY() - inset.maxY + 1, midX - tx, r.maxY() - inset.maxY + 1);
  const std::string left =
      line(r.minX(), midY, r.minX() + inset.minX, midY) + "\n" +
      line(r.minX() + 1, midY - ty, r.minX() + 1, midY + ty) + "\n" +
      line(r.minX() + inset.minX - 1, midY - ty, r.minX() + inset.minX - 1, midY + ty);
  const std::string right =
      line(r.maxX(), midY, r.maxX() - inset.maxX, midY) + "\n" +
      line(r.maxX() - 1, midY - ty, r.maxX() - 1, midY + ty) + "\n" +
      line(r.maxX() - inset.maxX + 1, midY - ty, r.maxX() - inset.maxX + 1, midY + ty);
  // An outline already ends with a line feed, so one more makes the blank line between the two
  // squares, where the groups before need two.
  return top + "\n\n" + bottom + "\n\n" + left + "\n\n" + right + "\n\n" +
         outline(r.minX(), r.minY(), r.maxX(), r.maxY()) + "\n" +
         outline(i.minX(), i.minY(), i.maxX(), i.maxY());
}

std::string svgDebug(const Inset& inset) {
  return debugDocument("lightgray", std::nullopt, "blue", svgDebugPathData(inset));
}

}  // namespace bvx
