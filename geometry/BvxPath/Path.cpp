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
  if (contour.components.empty()) return contour.start;
  const double n = static_cast<double>(contour.components.size());
  const double scaled = n * t;
  double index = std::floor(scaled);
  if (!(index >= 0)) index = 0;
  if (index > n - 1) index = n - 1;
  return contour.curve(static_cast<int>(index)).value(scaled - index);
}

}  // namespace

bool isCollapsed(const Contour& contour) {
  return contour.components.empty() || contour.isPoint();
}

Path::Path(Contour contour) {
  contours_.push_back(std::move(contour));
  measureBounds();
}

Path::Path(std::vector<Contour> contours) : contours_(std::move(contours)) { measureBounds(); }

Path Path::fromPaths(std::span<const Path> paths) {
  Path result;
  std::optional<Rectangle> bounds;
  for (const Path& path : paths) {
    if (path.contours_.empty()) continue;
    result.contours_.insert(result.contours_.end(), path.contours_.begin(), path.contours_.end());
    bounds = bounds ? bounds->unionWith(path.bounds_) : path.bounds_;
  }
  result.bounds_ = bounds.value_or(Rectangle::zero);
  return result;
}

Path Path::fromPaths(std::vector<Path>&& paths) {
  Path result;
  std::optional<Rectangle> bounds;
  for (Path& path : paths) {
    if (path.contours_.empty()) continue;
    if (result.contours_.empty()) {
      result.contours_ = std::move(path.contours_);
    } else {
      result.contours_.insert(result.contours_.end(),
                              std::make_move_iterator(path.contours_.begin()),
                              std::make_move_iterator(path.contours_.end()));
    }
    bounds = bounds ? bounds->unionWith(path.bounds_) : path.bounds_;
  }
  result.bounds_ = bounds.value_or(Rectangle::zero);
  return result;
}

Path Path::withMeasuredBounds(std::vector<Contour> contours, const Rectangle& bounds) {
  Path result;
  result.contours_ = std::move(contours);
  result.bounds_ = bounds;
  return result;
}

Point Path::currentPoint() const {
  return contours_.empty() ? Point::zero : contours_.back().end();
}

std::optional<Contour> Path::currentContour() const {
  if (contours_.empty()) return std::nullopt;
  return contours_.back();
}

std::vector<Contour> Path::openContours() const {
  std::vector<Contour> result;
  for (const Contour& contour : contours_) {
    if (!contour.isClosed()) result.push_back(contour);
  }
  return result;
}

std::vector<Contour> Path::closedContours() const {
  std::vector<Contour> result;
  for (const Contour& contour : contours_) {
    if (contour.isClosed()) result.push_back(contour);
  }
  return result;
}

Path Path::openContourPath() const { return Path(openContours()); }

Path Path::closedContourPath() const { return Path(closedContours()); }

void Path::addCurve(const Curve& curve) {
  const Contour::Component component(curve);
  if (contours_.empty()) {
    contours_.emplace_back(curve.p0, std::vector<Contour::Component>{component});
    bounds_ = curve.bounds();
    return;
  }
  Contour& last = contours_.back();
  if (isCollapsed(last)) {
    last = Contour(curve.p0, {component});
  } else if (last.end() == curve.p0) {
    // A zero-length curve at the end is a placeholder left by a move onto the end point.
    const Curve lastCurve = last.curve(last.curveCount() - 1);
    if (lastCurve.canonicalType(defaultAbsoluteTolerance).isPoint()) {
      last.components.back() = component;
    } else {
      last.components.push_back(component);
    }
  } else {
    contours_.emplace_back(curve.p0, std::vector<Contour::Component>{component});
  }

  // The union only grows: a replaced lone move leaves its point inside the bounds until
  // they are next measured. Callers compare paths with these bounds, so keep it that way.
  if (contours_.size() == 1 && isCollapsed(contours_.back())) {
    bounds_ = contours_.back().bounds();
  } else if (!isCollapsed(contours_.back())) {
    bounds_ = curve.bounds().unionWith(bounds_);
  }
}

std::optional<Curve> Path::removeCurve() {
  if (contours_.empty()) return std::nullopt;
  Contour& last = contours_.back();
  if (last.components.empty()) {
    throw PreconditionError("the last contour of the path has no curve to remove");
  }
  const Curve removed = last.curve(last.curveCount() - 1);
  last.components.pop_back();
  if (isCollapsed(last)) contours_.pop_back();
  measureBounds();
  return removed;
}

Rectangle Path::bounds(const Transform& transform) const {
  const bool identity = transform.isIdentity();
  std::optional<Rectangle> result;
  for (const Contour& contour : contours_) {
    if (isCollapsed(contour)) continue;
    const Rectangle box = identity ? contour.bounds() : contour.transformed(transform).bounds();
    result = result ? result->unionWith(box) : box;
  }
  if (result) return *result;
  Point point = currentPoint();
  if (transform != Transform::identity) point = point.transformed(transform);
  return Rectangle(point, Size::zero);
}

void Path::transform(const Transform& transform) {
  if (transform == Transform::identity) return;
  for (Contour& contour : contours_) contour.transform(transform);
  measureBounds();
}

Path Path::transformed(const Transform& transform) const {
  Path copy = *this;
  copy.transform(transform);
  return copy;
}

void Path::reverse() {
  for (Contour& contour : contours_) contour.reverse();
}

Path Path::reversed() const {
  Path copy = *this;
  copy.reverse();
  return copy;
}

std::optional<Path::NearestContour> Path::nearestContour(const Point& point) const {
  if (contours_.empty()) return std::nullopt;
  NearestContour best{0, 0};
  double bestDistance = contours_.front().start.distance(point);
  for (std::size_t i = 0; i < contours_.size(); ++i) {
    const Contour& contour = contours_[i];
    const double t = contour.nearestParameter(point);
    const double d = pointAtParameter(contour, t).distance(point);
    if (d < bestDistance) {
      bestDistance = d;
      best = {static_cast<int>(i), t};
    }
  }
  return best;
}

double Path::distance(const Point& point) const {
  const std::optional<NearestContour> nearest = nearestContour(point);
  if (!nearest) return currentPoint().distance(point);
  const Contour& contour = contours_[static_cast<std::size_t>(nearest->contourIndex)];
  return pointAtParameter(contour, nearest->t).distance(point);
}

bool Path::isApproximatelyEqual(const Path& other, double absoluteTolerance) const {
  if (contours_.size() != other.contours_.size()) return false;
  for (std::size_t i = 0; i < contours_.size(); ++i) {
    if (!contours_[i].isApproximatelyEqual(other.contours_[i], absoluteTolerance)) return false;
  }
  return true;
}

void Path::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(contours_.size()));
  for (const Contour& contour : contours_) contour.hashInto(hasher);
  bounds_.hashInto(hasher);
}

}  // namespace bvx
