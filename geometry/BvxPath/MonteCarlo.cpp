// Rejection sampling of points inside a path and the sampled set relationship of two
// paths. All points of a are drawn before any point of b, so a seeded generator gives the
// same answer every time.
#include "BvxPath/MonteCarlo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BvxPrimitive/Error.h"

namespace bvx {

bool intersects(Path::SetRelationship relationship) {
  return relationship != Path::SetRelationship::disjointFrom;
}

bool contains(Path::SetRelationship relationship) {
  return relationship == Path::SetRelationship::equalTo ||
         relationship == Path::SetRelationship::strictSupersetOf;
}

bool isContainedBy(Path::SetRelationship relationship) {
  return relationship == Path::SetRelationship::equalTo ||
         relationship == Path::SetRelationship::strictSubsetOf;
}

std::optional<Point> randomContainedPoint(const Path& path, const Path::Hierarchy& hierarchy,
                                          const RandomRectanglePoint& draw) {
  const std::vector<Contour>& contours = path.contours();
  // One closed contour with components is enough to go on, even if it encloses no area; such a
  // path is only given up once the draw limit below runs out.
  if (std::none_of(contours.begin(), contours.end(), [](const Contour& contour) {
        return !contour.components.empty() && contour.isClosed();
      })) {
    return std::nullopt;
  }
  for (int draws = 0; draws < maximumDrawsPerContainedPoint; ++draws) {
    const Point point = draw(path.bounds());
    if (path.contains(point, false, &hierarchy)) return point;
  }
  return std::nullopt;
}

Path::SetRelationship monteCarloSetRelationship(const Path& a, const Path& b, int sampleCount,
                                                const RandomRectanglePoint& draw) {
  // Checked before the empty paths, so a negative count throws even when a or b is empty.
  if (sampleCount < 0) {
    throw PreconditionError("a sample count cannot be negative, got " +
                            std::to_string(sampleCount));
  }
  using Relationship = Path::SetRelationship;
  // Two empty paths therefore come out as disjoint, not as equal.
  if (a.isEmpty() || b.isEmpty()) return Relationship::disjointFrom;
  // Each hierarchy is built once and serves twice: for the rejection sampling in its own path and
  // for testing the other path's samples.
  const Path::Hierarchy aHierarchy = a.boundingHierarchy();
  const Path::Hierarchy bHierarchy = b.boundingHierarchy();

  // An odd count gives the extra sample to b.
  const int half = sampleCount / 2;
  // Both start true and a single sample outside clears them for good. With a count of 1, half is
  // 0, so aInB stays true untested.
  bool aInB = true;
  bool bInA = true;
  bool shared = false;
  for (int k = 0; k < half; ++k) {
    const std::optional<Point> point = randomContainedPoint(a, aHierarchy, draw);
    // One failed point discards the tally so far, even when shared is already set.
    if (!point) return Relationship::disjointFrom;
    if (b.contains(*point, false, &bHierarchy)) {
      shared = true;
    } else {
      aInB = false;
    }
  }
  for (int k = half; k < sampleCount; ++k) {
    const std::optional<Point> point = randomContainedPoint(b, bHierarchy, draw);
    if (!point) return Relationship::disjointFrom;
    if (a.contains(*point, false, &aHierarchy)) {
      shared = true;
    } else {
      bInA = false;
    }
  }

  // Must precede the flag tests: with a count of 0 both flags are still true and would give
  // equalTo.
  if (!shared) return Relationship::disjointFrom;
  if (aInB && bInA) return Relationship::equalTo;
  // For example, of 5 samples, a's 2 lie in b and 1 of b's 3 lies outside a: aInB holds, bInA does
  // not.
  if (aInB) return Relationship::strictSubsetOf;
  if (bInA) return Relationship::strictSupersetOf;
  return Relationship::strictIntersectsWith;
}

}  // namespace bvx
