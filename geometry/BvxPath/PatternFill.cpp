// Pattern fill: the line and ring generators, the tiling of a pattern over a region and
// the clip of the tiling to the region shrunk by half the kerf.
#include "BvxPath/PatternFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/Numerics.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// The most curves a fill may build before it is clipped. Far more cut lines than any mat
// can take, yet small enough that a kerf that is tiny against the region fails at once
// instead of exhausting memory and time.
constexpr double maximumFillCurves = 1'000'000;
// A kerf closer to zero than this clips to the region itself rather than to its offset.
constexpr double zeroKerfTolerance = 1e-5;
// The concentric pattern starts this many kerfs inside the region, a little more than the
// half kerf of the clip, so that the outermost ring is not cut by it.
constexpr double concentricInset = 0.51;

void requireCurveCount(double curves) {
  if (curves > maximumFillCurves) {
    throw PreconditionError("the fill would need " + plainNumberText(std::ceil(curves)) +
                            " curves, more than the limit of " +
                            plainNumberText(maximumFillCurves) + ": the kerf is too small");
  }
}

std::size_t curveCount(const Path& path) {
  std::size_t count = 0;
  for (const Contour& contour : path.contours()) count += contour.components.size();
  return count;
}

// Appends the line as an open contour of its own: a zero-length line at its start opens a
// new, collapsed contour, which the line then replaces.
void addLine(Path& pattern, const Point& from, const Point& to) {
  pattern.addCurve(Curve(from, from));
  pattern.addCurve(Curve(from, to));
}

// The shared scheme of the line generators: fractions l from s/2 in steps of s = delta /
// extent up to 1 - s/2, each giving the axis offset l·extent, for which `addPair` adds
// two lines. A negative step runs away from the end and gives nothing.
template <class AddPair>
Path linePattern(double extent, double delta, AddPair&& addPair) {
  Path pattern;
  const double step = delta / extent;
  if (!(step > 0)) return pattern;
  requireCurveCount(2 / step);
  const double first = step / 2;
  const double last = 1 - step / 2;
  for (double k = 0;; ++k) {
    const double fraction = std::fma(k, step, first);
    if (!(fraction <= last)) break;
    addPair(pattern, fraction * extent);
  }
  return pattern;
}

// The integer of a tile index bound; NaN, infinite and out-of-range values throw.
std::int64_t tileIndex(double value) { return integerFromDouble<std::int64_t>(value); }

// False for a region not wider and taller than half the kerf, or a tile without area.
bool fillsAnything(const Path& region, const Path& tile, double kerf) {
  const Rectangle& r = region.bounds();
  return r.width() - 0.5 * kerf > 0 && r.height() - 0.5 * kerf > 0 && tile.bounds().area() > 0;
}

Path clippedHalfAKerfInside(const Path& lines, const Path& region, double kerf) {
  const Path clipRegion = isApproximatelyEqual(kerf, 0, zeroKerfTolerance)
                              ? region
                              : offset(region, -0.5 * kerf, Contour::Join::round);
  return clipped(lines, clipRegion, false);
}

}  // namespace

std::string_view rawValue(Pattern pattern) {
  switch (pattern) {
    case Pattern::horizontalLines: return "horizontalLines";
    case Pattern::verticalLines: return "verticalLines";
    case Pattern::grid: return "grid";
    case Pattern::forwardSlash: return "forwardSlash";
    case Pattern::backwardSlash: return "backwardSlash";
    case Pattern::crossHatch: return "crossHatch";
    case Pattern::concentric: return "concentric";
  }
  return {};
}

std::optional<Pattern> patternFromRawValue(std::string_view text) {
  for (Pattern pattern : allPatterns) {
    if (rawValue(pattern) == text) return pattern;
  }
  return std::nullopt;
}

namespace pattern_fill {

Path generateHorizontalPattern(const Rectangle& b, double delta) {
  return linePattern(b.height() * 0.5, delta, [&b](Path& pattern, double o) {
    addLine(pattern, Point(b.minX(), b.midY() - o), Point(b.maxX(), b.midY() - o));
    addLine(pattern, Point(b.minX(), b.midY() + o), Point(b.maxX(), b.midY() + o));
  });
}

Path generateVerticalPattern(const Rectangle& b, double delta) {
  return linePattern(b.width() * 0.5, delta, [&b](Path& pattern, double o) {
    addLine(pattern, Point(b.midX() - o, b.minY()), Point(b.midX() - o, b.maxY()));
    addLine(pattern, Point(b.midX() + o, b.minY()), Point(b.midX() + o, b.maxY()));
  });
}

Path generateForwardSlashPattern(const Rectangle& b, double delta) {
  return linePattern(b.maxDimension(), delta, [&b](Path& pattern, double o) {
    addLine(pattern, Point(b.minX(), b.maxY() - o), Point(b.maxX() - o, b.minY()));
    addLine(pattern, Point(b.minX() + o, b.maxY()), Point(b.maxX(), b.minY() + o));
  });
}

Path generateBackwardSlashPattern(const Rectangle& b, double delta) {
  return linePattern(b.maxDimension(), delta, [&b](Path& pattern, double o) {
    addLine(pattern, Point(b.minX() + o, b.minY()), Point(b.maxX(), b.maxY() - o));
    addLine(pattern, Point(b.minX(), b.minY() + o), Point(b.maxX() - o, b.maxY()));
  });
}

Path generateConcentricPattern(const Path& path, double delta, Contour::Join join) {
  // Each ring shrinks the smaller side by about two steps.
  const double rings = path.bounds().minDimension() / (2 * delta);
  requireCurveCount(rings * static_cast<double>(curveCount(path)));
  std::vector<Path> result{path};
  double curves = static_cast<double>(curveCount(path));
  Path previous = path;
  Path next = offset(previous, -delta, join);
  while (previous.bounds().area() > next.bounds().area() && next.bounds().area() > 0) {
    curves += static_cast<double>(curveCount(next));
    requireCurveCount(curves);
    result.push_back(next);
    previous = std::move(next);
    next = offset(previous, -delta, join);
  }
  return Path::fromPaths(result);
}

}  // namespace pattern_fill

Path fill(const Path& region, const Path& tile, double kerf, bool mirror) {
  const Rectangle& r = region.bounds();
  const Rectangle& t = tile.bounds();
  if (!fillsAnything(region, tile, kerf)) return Path();
  const std::int64_t c0 = tileIndex(std::floor((r.minX() - t.minX()) / t.width()));
  const std::int64_t c1 = std::max(c0, tileIndex(std::ceil((r.maxX() - t.maxX()) / t.width())));
  const std::int64_t r0 = tileIndex(std::floor((r.minY() - t.minY()) / t.height()));
  const std::int64_t r1 = std::max(r0, tileIndex(std::ceil((r.maxY() - t.maxY()) / t.height())));
  // Counted in doubles: the index differences need not fit an integer.
  const double columns = static_cast<double>(c1) - static_cast<double>(c0) + 1;
  const double rows = static_cast<double>(r1) - static_cast<double>(r0) + 1;
  const double tileCurves = static_cast<double>(std::max<std::size_t>(1, curveCount(tile)));
  requireCurveCount(columns * rows * tileCurves);

  std::vector<Path> copies;
  copies.reserve(static_cast<std::size_t>(columns * rows));
  for (std::int64_t j = r0; j <= r1; ++j) {
    for (std::int64_t i = c0; i <= c1; ++i) {
      const double flipX = mirror && i % 2 != 0 ? -1 : 1;
      const double flipY = mirror && j % 2 != 0 ? -1 : 1;
      const Transform placement = Transform::translation(-t.midX(), -t.midY())
                                      .scaledBy(flipX, flipY)
                                      .translatedBy(t.midX(), t.midY())
                                      .translatedBy(static_cast<double>(i) * t.width(),
                                                    static_cast<double>(j) * t.height());
      copies.push_back(tile.transformed(placement));
    }
  }
  return clippedHalfAKerfInside(Path::fromPaths(copies), region, kerf);
}

Path fill(const Path& region, Pattern pattern, double kerf) {
  if (kerf == 0 || std::isnan(kerf)) {
    throw PreconditionError("a built-in fill pattern needs a kerf other than zero, not " +
                            plainNumberText(kerf));
  }
  using namespace pattern_fill;
  const Rectangle& b = region.bounds();
  const auto squared = [&b] {
    const double f = (b.maxDimension() - b.minDimension()) / 2;
    return b.width() <= b.height() ? b.outsetBy(f, 0) : b.outsetBy(0, f);
  };
  Path tile;
  switch (pattern) {
    case Pattern::horizontalLines: tile = generateHorizontalPattern(b, kerf); break;
    case Pattern::verticalLines: tile = generateVerticalPattern(b, kerf); break;
    case Pattern::grid:
      tile = Path::fromPaths(
          std::vector<Path>{generateHorizontalPattern(b, kerf), generateVerticalPattern(b, kerf)});
      break;
    case Pattern::forwardSlash: tile = generateForwardSlashPattern(squared(), kerf); break;
    case Pattern::backwardSlash: tile = generateBackwardSlashPattern(squared(), kerf); break;
    case Pattern::crossHatch:
      tile = Path::fromPaths(std::vector<Path>{generateForwardSlashPattern(squared(), kerf),
                                               generateBackwardSlashPattern(squared(), kerf)});
      break;
    case Pattern::concentric: {
      const Path inner = offset(region, -concentricInset * kerf, Contour::Join::round);
      const Path rings = generateConcentricPattern(inner, kerf, Contour::Join::round);
      tile = Path::fromPaths(std::vector<Path>{Path::rectangle(b), rings});
      break;
    }
  }
  // Every built-in pattern already spans the region's bounds, so it is clipped as it is.
  // Tiled, the line patterns, whose outermost lines stop inside the bounds, would be
  // repeated at their own height or width and lay a line twice wherever a copy meets
  // the next one.
  if (!fillsAnything(region, tile, kerf)) return Path();
  return clippedHalfAKerfInside(tile, region, kerf);
}

}  // namespace bvx
