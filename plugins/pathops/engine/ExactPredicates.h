// The sign of the orientation of three points, exact for any finite doubles whose
// products stay finite: a fast floating-point answer when its error bound allows it,
// otherwise the determinant summed exactly from error-free products. Topology in the
// engine (which side of an edge a point lies on, whether two edges cross, in which
// order the sweep holds its edges) is decided by this sign, never by an epsilon.
#pragma once

#include <cmath>

#include "PathEngineRecords.h"

// Coordinates of these magnitudes (or 0) have orientations whose products and
// differences neither overflow nor fall below the normal numbers: asked of such points,
// an orientation gives the same answer whichever way round it is asked.
constexpr double kSmallestExactlyOriented = 0x1p-400;
constexpr double kLargestExactlyOriented = 0x1p400;

inline bool WithinExactOrientationRange(double v) {
  const double magnitude = std::fabs(v);
  return magnitude == 0 || (magnitude >= kSmallestExactlyOriented && magnitude <= kLargestExactlyOriented);
}

// The exact sign, summed from error-free products: what Orient2D falls back on.
int ExactOrient2D(double ax, double ay, double bx, double by, double cx, double cy);

// +1 when c lies to the left of the directed line a->b (counter-clockwise in a y-up
// frame), -1 to the right, 0 exactly on it. The filter is inline: the sweeps ask it
// millions of times, and it decides nearly all of them.
inline int Orient2D(double ax, double ay, double bx, double by, double cx, double cy) {
  // Bound on the error of the plain evaluation relative to the sum of its two products'
  // magnitudes (2^-53 is the unit roundoff).
  constexpr double kUnitRoundoff = 1.1102230246251565e-16;
  constexpr double kOrientErrorBound = (3.0 + 16.0 * kUnitRoundoff) * kUnitRoundoff;
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  double magnitude;
  if (left > 0) {
    if (right <= 0) return sign(det);
    magnitude = left + right;
  } else if (left < 0) {
    if (right >= 0) return sign(det);
    magnitude = -left - right;
  } else {
    return sign(det);
  }
  if (std::fabs(det) >= kOrientErrorBound * magnitude) return sign(det);
  return ExactOrient2D(ax, ay, bx, by, cx, cy);
}

inline int Orient2D(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  return Orient2D(a.x, a.y, b.x, b.y, c.x, c.y);
}

// True only when Orient2D would not answer 0: the plain evaluation clears its error
// bound. One comparison that nearly always goes the same way, for a search that looks
// for the rare points lying on a line among many that do not (Orient2D's own filter
// branches on the signs of its two products, which no predictor guesses).
inline bool SurelyOffLine(double ax, double ay, double bx, double by, double cx, double cy) {
  constexpr double kUnitRoundoff = 1.1102230246251565e-16;
  constexpr double kOrientErrorBound = (3.0 + 16.0 * kUnitRoundoff) * kUnitRoundoff;
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  return std::fabs(left - right) > kOrientErrorBound * (std::fabs(left) + std::fabs(right));
}
