// The path value: construction, appending and removing curves, the cached bounds and the
// rules that keep them, transforms, reversal, distance queries, equality and hashing.
#include "BvxPath/Path.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// The point of a contour at a contour parameter. The curve index is clamped in double
// arithmetic before it becomes an integer, so a parameter that is NaN, infinite or far
// outside [0, 1] gives a NaN or distant point instead of an undefined conversion.
Point pointAtParameter(const Contour& contour, double t) {
  // Without this return n would be 0 and the clamp below would ask the contour for curve -1.
  if (contour.components.empty()) return contour.start;
  const double n = static_cast<double>(contour.components.size());
  const double scaled = n * t;
  double index = std::floor(scaled);
  // Written as a negation so that NaN, which fails every comparison, also lands on curve 0. With
  // three curves, t = 0.5 scales to 1.5 and reads curve 1 at 0.5; t = 1 scales to 3, is clamped to
  // curve 2 and reads it at 1, its end.
  if (!(index >= 0)) index = 0;
  if (index > n - 1) index = n - 1;
  return contour.curve(static_cast<int>(index)).value(scaled - index);
}

}  // namespace

bool isCollapsed(const Contour& contour) { return contour.components.empty() || contour.isPoint(); }

Path::Path(Contour contour) {
  mContours.push_back(std::move(contour));
  measureBounds();
}

Path::Path(std::vector<Contour> contours) : mContours(std::move(contours)) { measureBounds(); }

Path Path::fromPaths(std::span<const Path> paths) {
  Path result;
  std::optional<Rectangle> bounds;
  for (const Path& path : paths) {
    // A path without contours carries the zero rectangle, and taking that into the union would
    // stretch the result to the origin.
    if (path.mContours.empty()) continue;
    result.mContours.insert(result.mContours.end(), path.mContours.begin(), path.mContours.end());
    bounds = bounds ? bounds->unionWith(path.mBounds) : path.mBounds;
  }
  result.mBounds = bounds.value_or(Rectangle::zero);
  return result;
}

Path Path::fromPaths(std::vector<Path>&& paths) {
  Path result;
  std::optional<Rectangle> bounds;
  for (Path& path : paths) {
    if (path.mContours.empty()) continue;
    // The first path with contours hands over its whole vector; later ones have their contours
    // moved in one at a time behind it.
    if (result.mContours.empty()) {
      result.mContours = std::move(path.mContours);
    } else {
      result.mContours.insert(result.mContours.end(),
                              std::make_move_iterator(path.mContours.begin()),
                              std::make_move_iterator(path.mContours.end()));
    }
    // Moving the contours out leaves the path's mBounds untouched, so it can still be read here.
    bounds = bounds ? bounds->unionWith(path.mBounds) : path.mBounds;
  }
  result.mBounds = bounds.value_or(Rectangle::zero);
  return result;
}

Path Path::withMeasuredBounds(std::vector<Contour> contours, const Rectangle& bounds) {
  Path result;
  result.mContours = std::move(contours);
  result.mBounds = bounds;
  return result;
}

Point Path::currentPoint() const {
  return mContours.empty() ? Point::zero : mContours.back().end();
}

std::optional<Contour> Path::currentContour() const {
  if (mContours.empty()) return std::nullopt;
  return mContours.back();
}

std::vector<Contour> Path::openContours() const {
  std::vector<Contour> result;
  for (const Contour& contour : mContours) {
    if (!contour.isClosed()) result.push_back(contour);
  }
  return result;
}

std::vector<Contour> Path::closedContours() const {
  std::vector<Contour> result;
  for (const Contour& contour : mContours) {
    if (contour.isClosed()) result.push_back(contour);
  }
  return result;
}

// The new path measures the chosen contours afresh, so its bounds can be tighter than this path's
// cached ones.
Path Path::openContourPath() const { return Path(openContours()); }

Path Path::closedContourPath() const { return Path(closedContours()); }

void Path::addCurve(const Curve& curve) {
  const Contour::Component component(curve);
  if (mContours.empty()) {
    mContours.emplace_back(curve.p0, std::vector<Contour::Component>{component});
    mBounds = curve.bounds();
    return;
  }
  Contour& last = mContours.back();
  if (isCollapsed(last)) {
    // The whole contour is replaced, start included, because the curve need not begin at the old
    // point: of two moves in a row only the second survives.
    last = Contour(curve.p0, {component});
  } else if (last.end() == curve.p0) {
    // A zero-length curve at the end is a placeholder left by a move onto the end point.
    const Curve lastCurve = last.curve(last.curveCount() - 1);
    if (lastCurve.canonicalType(defaultAbsoluteTolerance).isPoint()) {
      // The count of curves stays the same: after a line to (5, 0) and a zero-length curve there,
      // a line on to (9, 0) takes the place of the zero-length one.
      last.components.back() = component;
    } else {
      last.components.push_back(component);
    }
  } else {
    // Growing the vector can leave `last` dangling, so the code below asks for mContours.back()
    // again.
    mContours.emplace_back(curve.p0, std::vector<Contour::Component>{component});
  }

  // The union only grows: a replaced lone move leaves its point inside the bounds until
  // they are next measured. Callers compare paths with these bounds, so keep it that way.
  if (mContours.size() == 1 && isCollapsed(mContours.back())) {
    // Assigned rather than united. A later lone move, behind other contours, takes neither branch
    // and leaves the bounds alone until a real curve replaces it.
    mBounds = mContours.back().bounds();
  } else if (!isCollapsed(mContours.back())) {
    // A move to (0, 0) replaced by a line from (10, 10) to (20, 20) gives bounds from (0, 0) to
    // (20, 20), where measuring would start them at (10, 10).
    mBounds = curve.bounds().unionWith(mBounds);
  }
}

std::optional<Curve> Path::removeCurve() {
  if (mContours.empty()) return std::nullopt;
  Contour& last = mContours.back();
  if (last.components.empty()) {
    throw PreconditionError("the last contour of the path has no curve to remove");
  }
  // Copied out before the pop, since a component is only turned into a curve through its contour.
  const Curve removed = last.curve(last.curveCount() - 1);
  last.components.pop_back();
  if (isCollapsed(last)) mContours.pop_back();
  // Bounds can shrink here, which a union could not express, so they are measured from the
  // contours that remain.
  measureBounds();
  return removed;
}

Rectangle Path::bounds(const Transform& transform) const {
  const bool identity = transform.isIdentity();
  std::optional<Rectangle> result;
  for (const Contour& contour : mContours) {
    // Lone moves do not widen the box as long as some contour has extent.
    if (isCollapsed(contour)) continue;
    // The contour is transformed before it is boxed; boxing first and turning the box would give a
    // looser rectangle under a rotation.
    const Rectangle box = identity ? contour.bounds() : contour.transformed(transform).bounds();
    result = result ? result->unionWith(box) : box;
  }
  if (result) return *result;
  // Only collapsed contours, or none: the bounds shrink to the current point with zero size.
  Point point = currentPoint();
  if (transform != Transform::identity) point = point.transformed(transform);
  return Rectangle(point, Size::zero);
}

void Path::transform(const Transform& transform) {
  if (transform == Transform::identity) return;
  for (Contour& contour : mContours) contour.transform(transform);
  measureBounds();
}

Path Path::transformed(const Transform& transform) const {
  Path copy = *this;
  copy.transform(transform);
  return copy;
}

void Path::reverse() {
  // The contours keep their places in the list, so currentPoint() becomes the former start of the
  // last one.
  for (Contour& contour : mContours) contour.reverse();
}

Path Path::reversed() const {
  Path copy = *this;
  copy.reverse();
  return copy;
}

std::optional<Path::NearestContour> Path::nearestContour(const Point& point) const {
  if (mContours.empty()) return std::nullopt;
  NearestContour best{0, 0};
  // Seeded with the first contour's start, which is what {0, 0} names, so the answer is valid even
  // if no contour comes nearer.
  double bestDistance = mContours.front().start.distance(point);
  for (std::size_t i = 0; i < mContours.size(); ++i) {
    const Contour& contour = mContours[i];
    const double t = contour.nearestParameter(point);
    const double d = pointAtParameter(contour, t).distance(point);
    // The strict comparison keeps the earlier contour on a tie and passes over a NaN distance.
    if (d < bestDistance) {
      bestDistance = d;
      best = {static_cast<int>(i), t};
    }
  }
  return best;
}

double Path::distance(const Point& point) const {
  const std::optional<NearestContour> nearest = nearestContour(point);
  // Reached only without contours, where the current point is the origin.
  if (!nearest) return currentPoint().distance(point);
  const Contour& contour = mContours[static_cast<std::size_t>(nearest->contourIndex)];
  return pointAtParameter(contour, nearest->t).distance(point);
}

bool Path::isApproximatelyEqual(const Path& other, double absoluteTolerance) const {
  if (mContours.size() != other.mContours.size()) return false;
  for (std::size_t i = 0; i < mContours.size(); ++i) {
    // Contours are paired by index, so the same contours in another order do not match.
    if (!mContours[i].isApproximatelyEqual(other.mContours[i], absoluteTolerance)) return false;
  }
  return true;
}

void Path::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mContours.size()));
  for (const Contour& contour : mContours) contour.hashInto(hasher);
  // Equality compares the cached bounds as well, so hashing them still gives equal paths equal
  // hashes.
  mBounds.hashInto(hasher);
}

}  // namespace bvx
