// The halving of a curved piece into straight ones, shared by the flattening and by the
// count of its points that comes before a flattening that could be too large: both must
// take the same decisions (same midpoints, same ratio, same comparison) to agree.
//
// A piece is halved while its control polygon is longer than its chord by more than the
// flatness ratio. A chord of length 0 gives an infinite or NaN ratio: such a piece is not
// halved. A curve of coordinates spread over the whole range of doubles is halved a
// thousand times and more: beyond a few dozen halvings the pieces wait on a list of their
// own rather than on the call stack.
#pragma once

#include <cmath>
#include <vector>

#include "BvxPrimitive/Point.h"

namespace bvx::curve_halving {

// Doubles span 2^-1074 to 2^1024, so a piece that keeps shrinking reaches a single point in
// about 2100 halvings. One halved more often than that has stopped shrinking, its midpoints
// rounding back onto its ends, and would be halved forever: it is taken as it is.
inline constexpr int deepestHalving = 2100;

inline Point midpoint(const Point& a, const Point& b) {
  return {a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5};
}

// Pieces down to this depth are halved on the call stack, as fast as halving gets; deeper
// ones, which only curves of extreme proportions reach, on a list of their own.
inline constexpr int stackedHalvings = 48;

template <class Emit>
bool halveQuadraticListed(const Point& a, const Point& c, const Point& b, double flatness,
                          int depth, Emit& emit) {
  struct Piece {
    Point a, c, b;
    int depth;
  };
  std::vector<Piece> pending{{a, c, b, depth}};
  while (!pending.empty()) {
    const Piece piece = pending.back();
    pending.pop_back();
    const double ratio =
        (piece.a.distance(piece.c) + piece.c.distance(piece.b)) / piece.a.distance(piece.b);
    if (ratio > flatness && std::isfinite(ratio) && piece.depth < deepestHalving) {
      const Point q0 = midpoint(piece.a, piece.c);
      const Point q1 = midpoint(piece.c, piece.b);
      const Point m = midpoint(q0, q1);
      // The second half waits below the first.
      pending.push_back({m, q1, piece.b, piece.depth + 1});
      pending.push_back({piece.a, q0, m, piece.depth + 1});
      continue;
    }
    if (!emit(piece.b)) return false;
  }
  return true;
}

template <class Emit>
bool halveQuadraticFrom(const Point& a, const Point& c, const Point& b, double flatness, int depth,
                        Emit& emit) {
  if (depth >= stackedHalvings) return halveQuadraticListed(a, c, b, flatness, depth, emit);
  const double ratio = (a.distance(c) + c.distance(b)) / a.distance(b);
  if (ratio > flatness && std::isfinite(ratio)) {
    const Point q0 = midpoint(a, c);
    const Point q1 = midpoint(c, b);
    const Point m = midpoint(q0, q1);
    return halveQuadraticFrom(a, q0, m, flatness, depth + 1, emit) &&
           halveQuadraticFrom(m, q1, b, flatness, depth + 1, emit);
  }
  return emit(b);
}

template <class Emit>
bool halveCubicListed(const Point& a, const Point& c, const Point& d, const Point& b,
                      double flatness, int depth, Emit& emit) {
  struct Piece {
    Point a, c, d, b;
    int depth;
  };
  std::vector<Piece> pending{{a, c, d, b, depth}};
  while (!pending.empty()) {
    const Piece piece = pending.back();
    pending.pop_back();
    const double ratio =
        (piece.a.distance(piece.c) + piece.c.distance(piece.d) + piece.d.distance(piece.b)) /
        piece.a.distance(piece.b);
    if (ratio > flatness && std::isfinite(ratio) && piece.depth < deepestHalving) {
      const Point e0 = midpoint(piece.a, piece.c);
      const Point e1 = midpoint(piece.c, piece.d);
      const Point e2 = midpoint(piece.d, piece.b);
      const Point g0 = midpoint(e0, e1);
      const Point g1 = midpoint(e1, e2);
      const Point m = midpoint(g0, g1);
      pending.push_back({m, g1, e2, piece.b, piece.depth + 1});
      pending.push_back({piece.a, e0, g0, m, piece.depth + 1});
      continue;
    }
    if (!emit(piece.b)) return false;
  }
  return true;
}

template <class Emit>
bool halveCubicFrom(const Point& a, const Point& c, const Point& d, const Point& b, double flatness,
                    int depth, Emit& emit) {
  if (depth >= stackedHalvings) return halveCubicListed(a, c, d, b, flatness, depth, emit);
  const double ratio = (a.distance(c) + c.distance(d) + d.distance(b)) / a.distance(b);
  if (ratio > flatness && std::isfinite(ratio)) {
    const Point e0 = midpoint(a, c);
    const Point e1 = midpoint(c, d);
    const Point e2 = midpoint(d, b);
    const Point g0 = midpoint(e0, e1);
    const Point g1 = midpoint(e1, e2);
    const Point m = midpoint(g0, g1);
    return halveCubicFrom(a, e0, g0, m, flatness, depth + 1, emit) &&
           halveCubicFrom(m, g1, e2, b, flatness, depth + 1, emit);
  }
  return emit(b);
}

// Calls emit(point) for the end of every straight piece of the quadratic from a to b, in
// order (the start is not emitted). Stops as soon as emit returns false, and returns false
// then.
template <class Emit>
bool halveQuadratic(const Point& a, const Point& c, const Point& b, double flatness, Emit&& emit) {
  return halveQuadraticFrom(a, c, b, flatness, 0, emit);
}

// The same for the cubic from a to b with control points c and d.
template <class Emit>
bool halveCubic(const Point& a, const Point& c, const Point& d, const Point& b, double flatness,
                Emit&& emit) {
  return halveCubicFrom(a, c, d, b, flatness, 0, emit);
}

}  // namespace bvx::curve_halving
