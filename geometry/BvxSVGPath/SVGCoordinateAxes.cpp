// The coordinate axes of debug documents: the two axes where they cross the viewing
// rectangle and a run of tick marks along each, spaced by a tenth of the decade that
// holds the rectangle's larger side.
#include <cmath>

#include "BvxSVGPath/SVGDocument.h"

namespace bvx {

namespace {

// A run covers one decade: eleven ticks, twelve when rounding leaves the tenth just short
// of the end. The cap only stops a run whose positions cannot advance.
constexpr int maximumTicksPerRun = 32;

// The square the axes cross when no rectangle is given.
constexpr Rectangle defaultViewingRectangle{-50, -50, 100, 100};

void addSegment(Path& path, const Point& from, const Point& to) {
  path.move(from);
  path.addLine(to);
}

// The power of ten of the decade that holds the side: after e divisions by ten a side
// above 1 is at most 1; a side below 0.1 is multiplied up to at least 0.1.
int decadeExponent(double side) {
  int exponent = 0;
  double d = side;
  if (d > 1) {
    while (d > 1) {
      d /= 10;
      ++exponent;
    }
  } else if (d != 0 && !std::isnan(d) && d < 0.1) {
    while (d != 0 && d < 0.1) {
      d *= 10;
      --exponent;
    }
  }
  return exponent;
}

// Tick positions from `start` every `step` up to `end` (used when met exactly), each one
// fused multiply-add; `addTick` decides what to draw at each.
template <class AddTick>
void tickRun(double start, double step, double end, AddTick&& addTick) {
  for (int i = 0; i < maximumTicksPerRun; ++i) {
    const double position = std::fma(static_cast<double>(i), step, start);
    if (position > end) return;
    addTick(position);
    if (position == end) return;
  }
}

}  // namespace

Path svgCoordinateAxesPath(const std::optional<Rectangle>& viewingRectangle) {
  const Rectangle r = viewingRectangle.value_or(defaultViewingRectangle);
  const double minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
  const double width = r.width(), height = r.height();
  const double larger = height >= width ? height : width;

  Path path;
  const bool horizontalAxis = minY <= 0 && maxY >= 0;
  const bool verticalAxis = minX <= 0 && maxX >= 0;
  if (horizontalAxis) addSegment(path, {minX, 0}, {maxX, 0});
  if (verticalAxis) addSegment(path, {0, minY}, {0, maxY});
  // Without finite edges the decade loop never ends and tick positions are NaN.
  if (!r.isFinite()) return path;

  const double unit = std::pow(10.0, decadeExponent(larger));
  const double step = unit / 10;
  // A step that underflows to zero or overflows makes every position NaN.
  if (!(step > 0) || !std::isfinite(step)) return path;
  const double span = 10 * step;
  const double tickLength = 0.05 * larger;
  const double half = 0.5 * tickLength;

  const double yBase = horizontalAxis ? 0 : (minY >= 0 ? minY : maxY);
  const double xBase = verticalAxis ? 0 : (minX >= 0 ? minX : maxX);

  const double xStart = minX - std::fmod(minX, step);
  const double y1 = yBase - half;
  const double y2 = tickLength + y1;
  tickRun(xStart, step, span + xStart, [&](double x) {
    if (r.contains(Point{x, y1}) || r.contains(Point{x, y2})) addSegment(path, {x, y1}, {x, y2});
  });

  const double yStart = minY - std::fmod(minY, step);
  const double x1 = xBase - half;
  const double x2 = tickLength + x1;
  tickRun(yStart, step, span + yStart, [&](double y) {
    if (r.contains(Point{x1, y}) || r.contains(Point{x2, y})) addSegment(path, {x1, y}, {x2, y});
  });
  return path;
}

}  // namespace bvx
