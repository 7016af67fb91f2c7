// Shared operations on the fills' integer paths.
#include "IntPaths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pathops::fills {

// Truncates before testing, so 2147483647.9 passes as 2147483647 while 2147483648.0 throws. The
// test has to come before the cast, because converting an out-of-range double to int is undefined.
int TruncateToInt(double value) {
  const double truncated = std::trunc(value);
  // Both bounds are exact in double; NaN fails both comparisons.
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) {
    throw std::range_error("Coordinate outside allowed range");
  }
  return static_cast<int>(truncated);
}

// The limits are inclusive: 32767 passes and 32768 throws, which is 327.67 path units at the fill
// scale. Z is not tested.
void RequireClipperRange(const IntPaths& paths) {
  for (const IntPath& path : paths) {
    for (const IntPoint& p : path) {
      if (p.X > kClipperRange || p.Y > kClipperRange || -p.X > kClipperRange || -p.Y > kClipperRange) {
        throw std::range_error("Coordinate outside allowed range");
      }
    }
  }
}

_RECTDOUBLE GetPathsBounds(const IntPaths& paths) {
  if (!HasPoints(paths)) return _RECTDOUBLE();
  // The extremes start inverted so that the first point replaces all four. The early return above
  // keeps these start values from ever becoming the result.
  int minX = std::numeric_limits<int>::max();
  int minY = minX;
  int maxX = std::numeric_limits<int>::min();
  int maxY = maxX;
  for (const IntPath& path : paths) {
    for (const IntPoint& p : path) {
      minX = std::min(minX, p.X);
      minY = std::min(minY, p.Y);
      maxX = std::max(maxX, p.X);
      maxY = std::max(maxY, p.Y);
    }
  }
  return _RECTDOUBLE(_POINTDOUBLE{double(minX), double(minY)}, _POINTDOUBLE{double(maxX), double(maxY)});
}

IntPaths TransformIntPaths(const IntPaths& paths, const _MATRIXDOUBLE& m) {
  IntPaths result;
  result.reserve(paths.size());
  for (const IntPath& path : paths) {
    IntPath& out = result.emplace_back();
    out.reserve(path.size());
    for (const IntPoint& p : path) {
      const double x = p.X;
      const double y = p.Y;
      // Truncation goes toward zero, so 1.9 becomes 1 and -1.9 becomes -1. Each pass can lose part
      // of a unit, so repeated transforms add up their losses.
      out.emplace_back(TruncateToInt((m.a * x + m.c * y) + m.e), TruncateToInt((m.b * x + m.d * y) + m.f), p.Z);
    }
  }
  return result;
}

void SetAllZ(IntPaths& paths, int z) {
  for (IntPath& path : paths) {
    for (IntPoint& p : path) p.Z = z;
  }
}

bool HasPoints(const IntPaths& paths) {
  return std::any_of(paths.begin(), paths.end(), [](const IntPath& path) { return !path.empty(); });
}

namespace {

// ANDing with kOutlineZ, whose bits are all set, leaves the other index intact: 6 & -1 is 6. A
// one-point path counts as its own second point.
int LineKey(const IntPath& path) {
  if (path.empty()) return kOutlineZ;
  return path.front().Z & path[std::min<size_t>(1, path.size() - 1)].Z;
}

}  // namespace

bool LineOrderBefore(const IntPath& a, const IntPath& b) {
  const int keyA = LineKey(a);
  const int keyB = LineKey(b);
  if (keyA != keyB) return keyA < keyB;
  // Keeps front() below from being called on an empty path. Two empty paths compare equal, as
  // std::sort requires.
  if (a.empty() || b.empty()) return a.size() < b.size();
  if (a.front().X != b.front().X) return a.front().X < b.front().X;
  return a.front().Y < b.front().Y;
}

double PointDistance(const IntPoint& p, const IntPoint& q) {
  // The subtraction is done in 64 bits because the difference of two ints can overflow an int.
  const double dx = static_cast<double>(static_cast<long long>(p.X) - q.X);
  const double dy = static_cast<double>(static_cast<long long>(p.Y) - q.Y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace pathops::fills
