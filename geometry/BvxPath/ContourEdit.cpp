// Editing a contour in its own terms: transforming, reversing, cutting it in two at one
// place, cutting one curve in two, and merging a curve with its neighbour.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "BvxPath/Contour.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// A cut parameter is kept strictly inside (0, 1), so a cut never yields an empty part.
constexpr double lowestCut = std::numeric_limits<double>::denorm_min();  // 5e-324
constexpr double highestCut = 0x1.fffffffffffffp-1;                      // 1 − 2^-53

double clampCut(double t) {
  // The NaN test has to come first: std::min and std::max both return their first argument when a
  // comparison with NaN fails, so a NaN would pass through the two bounds unchanged. It ends up at
  // the upper cut, 1 − 2^-53.
  const double upper = std::isnan(t) ? highestCut : std::min(t, highestCut);
  return std::max(upper, lowestCut);
}

void requireCurveIndex(const Contour& contour, int index) {
  // With no curves the count is 0, so an empty contour rejects every index.
  if (index < 0 || index >= contour.curveCount()) {
    throw PreconditionError("curve index " + std::to_string(index) + " outside 0 ..< " +
                            std::to_string(contour.curveCount()));
  }
}

}  // namespace

void Contour::Component::transform(const Transform& transform) {
  if (transform.isIdentity()) return;
  if (c0) c0->transform(transform);
  if (c1) c1->transform(transform);
  p.transform(transform);
}

Contour::Component Contour::Component::transformed(const Transform& transform) const {
  Component copy = *this;
  copy.transform(transform);
  return copy;
}

// A component stores no start of its own, only its controls and end, so moving the start and then
// each component moves every joint exactly once.
void Contour::transform(const Transform& transform) {
  if (transform.isIdentity()) return;
  start.transform(transform);
  for (Component& component : components) component.transform(transform);
}

Contour Contour::transformed(const Transform& transform) const {
  Contour copy = *this;
  copy.transform(transform);
  return copy;
}

// Stored ends must shift by one place as the order turns round. With start A and ends B, C, D, the
// reversed list reads D, C, B and is rewritten to C, B, A, with D as the new start.
void Contour::reverse() {
  const Point oldStart = start;
  const Point oldEnd = end();
  std::reverse(components.begin(), components.end());
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& component = components[i];
    if (component.c0 && component.c1) std::swap(component.c0, component.c1);
    // Reads the next component's end before the loop overwrites it, so the pass must run upwards.
    if (i + 1 < components.size()) component.p = components[i + 1].p;
  }
  start = oldEnd;
  if (!components.empty()) components.back().p = oldStart;
}

Contour Contour::reversed() const {
  Contour copy = *this;
  copy.reverse();
  return copy;
}

// A parameter at or beyond an end of the curve cuts at the joint and hands the curve over whole,
// so at the contour's own ends one of the two parts has no curves.
Contour::SplitResult Contour::split(const CurvePosition& position) const {
  const int i = position.curveIndex;
  requireCurveIndex(*this, i);
  const std::size_t index = static_cast<std::size_t>(i);
  const double x = position.curveParameter;

  std::vector<Component> before(components.begin(), components.begin() + i);
  std::vector<Component> after;
  double cut = x;
  if (x <= 0) {
    after.push_back(components[index]);
    cut = 0;
  } else if (x >= 1) {
    before.push_back(components[index]);
    cut = 1;
  } else {
    // Also a NaN parameter, which the curve split answers in its own way.
    const auto [first, second] = curve(i).split(x);
    before.emplace_back(first);
    after.emplace_back(second);
  }
  after.insert(after.end(), components.begin() + i + 1, components.end());

  Contour a(start, std::move(before));
  // b continues exactly where a ends, whatever the second half's own start computed to.
  Contour b(a.end(), std::move(after));
  // The contour parameter gives each curve an equal share: curve 2 of 4 cut at 0.5 reports (0.5 +
  // 2) / 4 = 0.625.
  return {std::move(a), std::move(b), (cut + i) / static_cast<double>(components.size())};
}

Contour::SplitResult Contour::split(double t) const {
  if (components.empty()) {
    throw PreconditionError("a contour without curves cannot be split");
  }
  const double clamped = clampCut(t);
  SplitResult result = split(curveParameterization(clamped));
  // Replaces the value rebuilt from curve index and curve parameter, which rounding may have moved
  // off the requested cut.
  result.t = clamped;
  return result;
}

void Contour::splitCurve(const CurvePosition& position) {
  requireCurveIndex(*this, position.curveIndex);
  const auto [first, second] = curve(position.curveIndex).split(clampCut(position.curveParameter));
  const auto at = components.begin() + position.curveIndex;
  *at = Component(first);
  // Curves after the cut one move up by an index, so positions held by a caller no longer match.
  components.insert(at + 1, Component(second));
}

void Contour::combineCurves(const CurvePosition& position) {
  const int n = curveCount();
  if (n == 0) return;
  CurvePosition clamped = position;
  if (position.curveIndex >= n) {
    clamped = {n - 1, 1.0};
  } else if (position.curveIndex < 0) {
    clamped = {0, 0.0};
  }
  const int e = clamped.curveIndex;
  // The largest finite tolerance makes every contour with finite ends count as closed.
  const std::optional<CurvePosition> neighbor =
      curveNeighbor(clamped, std::numeric_limits<double>::max());
  if (!neighbor) {
    components.erase(components.begin() + e);
    return;
  }
  const int k = neighbor->curveIndex;
  // Built before any component changes, since both curves are read from the current list.
  const Curve merged = curve(e).combined(curve(k));
  const int lo = std::min(e, k);
  const int hi = std::max(e, k);
  components[static_cast<std::size_t>(lo)] = Component(merged);
  // When the pair spans the seam, as curves 3 and 0 of 4, the merged curve takes slot 0 and the
  // start moves back to where curve 3 began, which is where curve 2 ends.
  if (lo == 0) start = merged.p0;
  // Erasing the higher slot leaves the merged curve's index valid.
  components.erase(components.begin() + hi);
}

Contour Contour::combiningCurves(const CurvePosition& position) const {
  Contour copy = *this;
  copy.combineCurves(position);
  return copy;
}

}  // namespace bvx
