// The operand check and the exact power-of-two move of huge operands (see OperandScale.h).
#include "BvxPath/OperandScale.h"

#include <cmath>
#include <string>
#include <vector>

#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// Coordinates up to this magnitude are used as they are. Areas multiply two coordinates
// and the curve predicates up to a few more; 2^128 leaves them every margin, and keeps
// every drawing anyone measures in its own numbers.
constexpr int largestUnscaledExponent = 128;
// Huge operands are moved so that their largest coordinate is about this power of two.
// Coordinates smaller than 2^-1000 of that largest one may then round to zero: they lie
// far below the least tolerance of the operation (smallestTolerance).
constexpr int scaledExponent = 64;

template <class Visit>
void forEachPoint(const Path& path, Visit&& visit) {
  for (const Contour& contour : path.contours()) {
    visit(contour.start);
    for (const Contour::Component& component : contour.components) {
      if (component.c0) visit(*component.c0);
      if (component.c1) visit(*component.c1);
      visit(component.p);
    }
  }
}

// The largest coordinate magnitude of the path; throws at the first that is not finite.
double largestMagnitude(const Path& path, std::size_t operand) {
  double largest = 0;
  forEachPoint(path, [&](const Point& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      throw PreconditionError("path operand " + std::to_string(operand + 1) +
                              " has a coordinate that is not a finite number");
    }
    // Both finite and not negative here, so plain comparisons take the larger as fmax
    // would, without its call.
    const double x = std::fabs(point.x);
    const double y = std::fabs(point.y);
    const double larger = x < y ? y : x;
    if (largest < larger) largest = larger;
  });
  return largest;
}

Point scaled(const Point& point, int exponent) {
  return Point(std::ldexp(point.x, exponent), std::ldexp(point.y, exponent));
}

Path scaledPath(const Path& path, int exponent) {
  std::vector<Contour> contours = path.contours();
  for (Contour& contour : contours) {
    contour.start = scaled(contour.start, exponent);
    for (Contour::Component& component : contour.components) {
      if (component.c0) component.c0 = scaled(*component.c0, exponent);
      if (component.c1) component.c1 = scaled(*component.c1, exponent);
      component.p = scaled(component.p, exponent);
    }
  }
  return Path(std::move(contours));
}

}  // namespace

OperandScale::OperandScale(const Path& self, std::span<const Path> others,
                           std::optional<double> absoluteTolerance) {
  if (absoluteTolerance && !std::isfinite(*absoluteTolerance)) {
    throw PreconditionError("the tolerance of a path operation must be a finite number");
  }
  double largest = largestMagnitude(self, 0);
  for (std::size_t k = 0; k < others.size(); ++k) {
    largest = std::fmax(largest, largestMagnitude(others[k], k + 1));
  }
  mLargest = largest;
  int exponent = 0;
  std::frexp(largest, &exponent);
  if (exponent > largestUnscaledExponent) mExponent = scaledExponent - exponent;
}

Path OperandScale::down(const Path& path) const {
  return isIdentity() ? path : scaledPath(path, mExponent);
}

std::optional<double> OperandScale::down(std::optional<double> absoluteTolerance) const {
  if (!absoluteTolerance || isIdentity()) return absoluteTolerance;
  return std::ldexp(*absoluteTolerance, mExponent);
}

Path OperandScale::up(const Path& path) const {
  return isIdentity() ? path : scaledPath(path, -mExponent);
}

}  // namespace bvx
