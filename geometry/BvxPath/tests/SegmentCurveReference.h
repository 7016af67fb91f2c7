// A reference for where a segment and a curve meet, computed apart from the kernel's closed
// forms: the curve's points by its Bernstein form and their distances from the segment's
// line by a cross product, all in long double, from the given doubles as they are. The
// curve tests judge the kernel's crossings by it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "BvxPath/Curve.h"

namespace bvx::test {

struct LongPoint {
  long double x;
  long double y;
};

class SegmentCurveReference {
 public:
  SegmentCurveReference(const Point& p0, const Point& p1, const Curve& curve)
      : mP0(p0),
        mDx(static_cast<long double>(p1.x) - p0.x),
        mDy(static_cast<long double>(p1.y) - p0.y),
        mLength(std::sqrt(mDx * mDx + mDy * mDy)) {
    mPoints[mCount++] = curve.p0;
    for (const std::optional<Point>& control : {curve.c0, curve.c1}) {
      if (control) mPoints[mCount++] = *control;
    }
    mPoints[mCount++] = curve.p1;
  }

  LongPoint onCurve(long double t) const {
    const long double s = 1 - t;
    // The Bernstein weights of the curve's degree.
    long double weights[4];
    if (mCount == 2) {
      weights[0] = s;
      weights[1] = t;
    } else if (mCount == 3) {
      weights[0] = s * s;
      weights[1] = 2 * s * t;
      weights[2] = t * t;
    } else {
      weights[0] = s * s * s;
      weights[1] = 3 * s * s * t;
      weights[2] = 3 * s * t * t;
      weights[3] = t * t * t;
    }
    LongPoint p{0, 0};
    for (std::size_t k = 0; k < mCount; ++k) {
      p.x += weights[k] * mPoints[k].x;
      p.y += weights[k] * mPoints[k].y;
    }
    return p;
  }

  LongPoint onSegment(long double s) const { return {mP0.x + mDx * s, mP0.y + mDy * s}; }

  // The signed distance of the curve's point at t from the segment's line.
  long double height(long double t) const {
    const LongPoint p = onCurve(t);
    return ((p.y - mP0.y) * mDx - (p.x - mP0.x) * mDy) / mLength;
  }

  // The segment parameter of the foot of the curve's point at t on the segment's line.
  long double along(long double t) const {
    const LongPoint p = onCurve(t);
    return ((p.x - mP0.x) * mDx + (p.y - mP0.y) * mDy) / (mLength * mLength);
  }

  // The distance between the segment's point at s and the curve's point at t.
  long double gap(long double s, long double t) const {
    const LongPoint a = onSegment(s);
    const LongPoint b = onCurve(t);
    return std::hypot(a.x - b.x, a.y - b.y);
  }

  // The curve parameters in [0, 1] where the curve crosses the segment itself: the changes
  // of sign of the height between the samples (k / sampleCount and the extra ones), each
  // narrowed by bisection, kept where their foot lies on the segment.
  std::vector<long double> crossings(int sampleCount, std::vector<long double> extra) const {
    std::vector<long double> samples = std::move(extra);
    for (int k = 0; k <= sampleCount; ++k)
      samples.push_back(static_cast<long double>(k) / sampleCount);
    std::sort(samples.begin(), samples.end());
    std::vector<long double> found;
    for (std::size_t k = 0; k + 1 < samples.size(); ++k) {
      long double a = samples[k];
      long double b = samples[k + 1];
      const long double atA = height(a);
      const long double atB = height(b);
      if (!((atA < 0 && atB > 0) || (atA > 0 && atB < 0))) continue;
      for (int step = 0; step < 80; ++step) {
        const long double middle = (a + b) / 2;
        if ((height(middle) < 0) == (atA < 0)) {
          a = middle;
        } else {
          b = middle;
        }
      }
      const long double root = (a + b) / 2;
      const long double foot = along(root);
      if (foot >= 0 && foot <= 1) found.push_back(root);
    }
    return found;
  }

  // Whether the curve stays within `distance` of the segment's line from t to u, by samples.
  bool staysNearTheLine(long double t, long double u, long double distance) const {
    constexpr int steps = 256;
    for (int k = 0; k <= steps; ++k) {
      if (std::fabs(height(t + (u - t) * k / steps)) > distance) return false;
    }
    return true;
  }

 private:
  Point mP0;
  Point mPoints[4];
  std::size_t mCount = 0;
  long double mDx;
  long double mDy;
  long double mLength;
};

}  // namespace bvx::test
