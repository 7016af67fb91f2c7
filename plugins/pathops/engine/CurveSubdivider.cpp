// Subdivision follows the adaptive midpoint scheme with a collinearity and an angle
// test; fitting is the classic least-squares fit of digitized curves, run with an
// explicit work list so that long runs cannot exhaust the stack.
#include "CurveSubdivider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Single-precision constants widened to double, used as they stand.
constexpr double kCollinearityEpsilon = 1.000000013351432e-10;
constexpr double kPi = 3.1415963172912598;
constexpr double kTwoPi = 6.2831926345825195;

double FoldedAngle(double a, double b) {
  double d = std::fabs(a - b);
  if (d >= kPi) d = kTwoPi - d;
  return d;
}

using Pair = CurveSubdivider::Pair;

// The pair with its two values exchanged.
Pair Swapped(Pair a) { return Pair{a[1], a[0]}; }

// The cross product of a and b, ax * by - ay * bx.
double Cross(Pair a, Pair b) {
  const Pair products = a * Swapped(b);
  return products[0] - products[1];
}

// Whether the turn from direction u to direction v is surely smaller than atan(tangent)
// (dot > 0 and |cross| < tangent * dot). With tangent at most 0.9 of the angle tolerance
// that leaves a margin far beyond the error of the products here and of the folded atan2
// difference (its constants stray from pi by under 4e-6), so wherever this holds the
// angle test passes exactly as it does with the three atan2 calls, which are then saved.
// Huge, tiny, zero or undefined products are left to the atan2 test.
bool TurnSurelyBelow(Pair u, Pair v, double tangent) {
  constexpr double kSmallestSureDot = 1e-250;
  constexpr double kLargestSureDot = 1e250;
  const Pair products = u * v;
  const double dot = products[0] + products[1];
  const double cross = Cross(u, v);
  return dot > kSmallestSureDot && dot < kLargestSureDot && std::fabs(cross) < tangent * dot;
}

// The direction angle of u.
double Angle(Pair u) { return std::atan2(u[1], u[0]); }

// The folded turns at P2 and P3 of the polyline P1 P2 P3 P4 (whose legs are u, v, w), added.
double TwoTurns(Pair u, Pair v, Pair w) {
  const double a12 = Angle(u);
  const double a23 = Angle(v);
  const double a34 = Angle(w);
  return FoldedAngle(a23, a12) + FoldedAngle(a34, a23);
}

// A cubic cut at its middle by de Casteljau's rule: the first half's inner points, the
// point the halves share, and the second half's inner points.
struct Halves {
  Pair p12, p123, p1234, p234, p34;
};

Halves HalvesOf(Pair p1, Pair p2, Pair p3, Pair p4) {
  const Pair p12 = (p1 + p2) / 2;
  const Pair p23 = (p2 + p3) / 2;
  const Pair p34 = (p3 + p4) / 2;
  const Pair p123 = (p12 + p23) / 2;
  const Pair p234 = (p23 + p34) / 2;
  return {p12, p123, (p123 + p234) / 2, p234, p34};
}

struct Vec {
  double x;
  double y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Normalized(Vec a) {
  const double len = Length(a);
  return len == 0 ? a : Vec{a.x / len, a.y / len};
}

double B0(double u) { return (1 - u) * (1 - u) * (1 - u); }
double B1(double u) { return 3 * u * (1 - u) * (1 - u); }
double B2(double u) { return 3 * u * u * (1 - u); }
double B3(double u) { return u * u * u; }

Vec BezierAt(const Vec* c, double u) { return c[0] * B0(u) + c[1] * B1(u) + c[2] * B2(u) + c[3] * B3(u); }

}  // namespace

void CurveSubdivider::Clear() {
  mSubdivision.clear();
  mFitInput.clear();
  mFitOutput.clear();
}

// Inlined into the subdivision loop: called there once per piece, it would otherwise be a
// call with the piece's values moved out of registers and back.
[[gnu::always_inline]] inline bool CurveSubdivider::EmitIfFlat(const Piece& c, Pair p1234, double tm,
                                                               double toleranceSquared, TaggedPoint*& next) {
  const Pair chord = c.p4 - c.p1;
  const Pair squares = chord * chord;
  const double limit = toleranceSquared * (squares[0] + squares[1]);
  const double d2 = Cross(c.p2 - c.p4, chord);
  const double d3 = Cross(c.p3 - c.p4, chord);
  const bool significant2 = std::fabs(d2) > kCollinearityEpsilon;
  const bool significant3 = std::fabs(d3) > kCollinearityEpsilon;
  // The legs P1P2, P2P3 and P3P4 are made only for the angle tests, after the distance
  // test: most pieces fail that one (they are split further) and never need them.
  if (significant2 && significant3) {
    const double sum = std::fabs(d2) + std::fabs(d3);
    if (!(sum * sum <= limit)) return false;
    const Pair u = c.p2 - c.p1, v = c.p3 - c.p2, w = c.p4 - c.p3;
    // Two turns each below 0.45 of the tolerance keep their sum below it.
    const double eachTangent = 0.45 * kAngleTolerance;
    if ((TurnSurelyBelow(u, v, eachTangent) && TurnSurelyBelow(v, w, eachTangent)) ||
        TwoTurns(u, v, w) < kAngleTolerance) {
      *next++ = {p1234[0], p1234[1], tm, -1};
      return true;
    }
  } else if (significant2 || significant3) {
    // One inner control point off the chord: its distance and the turn between its two
    // legs decide.
    const double d = significant2 ? d2 : d3;
    if (!(d * d <= limit)) return false;
    const Pair before = significant2 ? c.p2 - c.p1 : c.p3 - c.p2;
    const Pair after = significant2 ? c.p3 - c.p2 : c.p4 - c.p3;
    if (TurnSurelyBelow(before, after, 0.9 * kAngleTolerance) ||
        FoldedAngle(Angle(after), Angle(before)) < kAngleTolerance) {
      *next++ = {c.p2[0], c.p2[1], c.t[0], -1};
      *next++ = {c.p3[0], c.p3[1], c.t[1], -1};
      return true;
    }
  } else {
    const Pair m = p1234 - (c.p1 + c.p4) / 2;
    const Pair mm = m * m;
    if (mm[0] + mm[1] <= toleranceSquared) {
      *next++ = {p1234[0], p1234[1], tm, -1};
      return true;
    }
  }
  return false;
}

double CurveSubdivider::DistanceToleranceSquared(double size) {
  const double relative = kRelativeDistanceTolerance * size;
  // An undefined size (an overflowing or undefined cubic) keeps the fixed distance; such a
  // cubic is never flat anyway and ends with its budget.
  return relative * relative < kDistanceToleranceSquared ? relative * relative : kDistanceToleranceSquared;
}

CurveSubdivider::Piece CurveSubdivider::WholePiece(int level, double x1, double y1, double x2, double y2, double x3,
                                                   double y3, double x4, double y4, double t1, double t2) {
  const double size = std::max(std::max({x1, x2, x3, x4}) - std::min({x1, x2, x3, x4}),
                               std::max({y1, y2, y3, y4}) - std::min({y1, y2, y3, y4}));
  mToleranceSquared = DistanceToleranceSquared(size);
  // (Trivial points: the room is not filled before it is written.)
  if (mFlatPoints == nullptr) mFlatPoints.reset(new TaggedPoint[kFlatPointRoom]);
  return Piece{Pair{x1, y1}, Pair{x2, y2}, Pair{x3, y3}, Pair{x4, y4}, Pair{t1, t2}, level};
}

void CurveSubdivider::Subdivide(int level, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4, double t1, double t2) {
  if (level == 0) mBudget = kSubdivisionBudget;
  if (level > kRecursionLimit) return;
  const Piece whole = WholePiece(level, x1, y1, x2, y2, x3, y3, x4, y4, t1, t2);
  if (TaggedPoint* const end = SubdivideWithinBudget(whole)) {
    mSubdivision.insert(mSubdivision.end(), mFlatPoints.get(), end);
  } else {
    SubdivideMostBentFirst(whole);
  }
}

const CurveSubdivider::TaggedPoint* CurveSubdivider::SubdivideWhole(double x1, double y1, double x2, double y2,
                                                                    double x3, double y3, double x4, double y4,
                                                                    const TaggedPoint*& end) {
  mBudget = kSubdivisionBudget;
  const Piece whole = WholePiece(0, x1, y1, x2, y2, x3, y3, x4, y4, 0, 1);
  end = SubdivideWithinBudget(whole);
  if (end != nullptr) return mFlatPoints.get();
  mSubdivision.clear();
  SubdivideMostBentFirst(whole);
  end = mSubdivision.data() + mSubdivision.size();
  return mSubdivision.data();
}

CurveSubdivider::TaggedPoint* CurveSubdivider::SubdivideWithinBudget(const Piece& whole) {
  TaggedPoint* const firstPoint = mFlatPoints.get();
  // Depth first, first halves first: the piece at hand, the budget, the tolerance and
  // where the next point goes stay in registers (kept in members, each was stored and
  // loaded again on every piece); a split piece goes on as its first half, its second
  // half put on a stack of pieces still to go, which holds at most one per level.
  TaggedPoint* next = firstPoint;
  int64_t budget = mBudget;
  const double toleranceSquared = mToleranceSquared;
  const auto levelsToGo = static_cast<size_t>(static_cast<int64_t>(kRecursionLimit) - whole.level + 2);
  if (mPieces.size() < levelsToGo) mPieces.resize(levelsToGo);
  Piece* const bottom = mPieces.data();
  Piece* top = bottom;
  Piece c = whole;
  for (;;) {
    if (c.level <= kRecursionLimit) {
      if (--budget < 0) {
        mBudget = budget;
        return nullptr;
      }
      const auto [p12, p123, p1234, p234, p34] = HalvesOf(c.p1, c.p2, c.p3, c.p4);
      const double tm = (c.t[0] + c.t[1]) / 2;
      if (c.level <= 0 || !EmitIfFlat(c, p1234, tm, toleranceSquared, next)) {
        // The second half keeps the piece's end and its end parameter.
        *top++ = Piece{p1234, p234, p34, c.p4, Pair{tm, c.t[1]}, c.level + 1};
        c = Piece{c.p1, p12, p123, p1234, Pair{c.t[0], tm}, c.level + 1};
        continue;
      }
    }
    if (top == bottom) {
      mBudget = budget;
      return next;
    }
    c = *--top;
  }
}

namespace {

// How far the inner control points of a piece stray from its chord (from its start when
// the piece closes on itself): an upper bound of the distance between the piece and its
// chord, and so of what flattening the piece as it stands would lose.
double Bend(Pair p1, Pair p2, Pair p3, Pair p4) {
  const Pair chord = p4 - p1;
  const Pair squares = chord * chord;
  const double length = std::sqrt(squares[0] + squares[1]);
  double bend;
  if (length > 0) {
    bend = (std::fabs(Cross(p2 - p1, chord)) + std::fabs(Cross(p3 - p1, chord))) / length;
  } else {
    const Pair a = p2 - p1, b = p3 - p1;
    const Pair aa = a * a, bb = b * b;
    bend = std::sqrt(aa[0] + aa[1]) + std::sqrt(bb[0] + bb[1]);
  }
  return std::isnan(bend) ? std::numeric_limits<double>::infinity() : bend;
}

}  // namespace

void CurveSubdivider::SubdivideMostBentFirst(const Piece& whole) {
  // The most bent piece on top; among equally bent ones the shallowest, so that pieces
  // whose bend cannot be told (overflowing or undefined numbers) are split evenly.
  const auto lessBent = [](const BentPiece& a, const BentPiece& b) {
    return a.bend < b.bend || (a.bend == b.bend && a.piece.level > b.piece.level);
  };
  mBent.clear();
  mPlaced.clear();
  mBent.push_back({whole, Bend(whole.p1, whole.p2, whole.p3, whole.p4)});
  int64_t budget = kSubdivisionBudget;
  while (!mBent.empty()) {
    std::pop_heap(mBent.begin(), mBent.end(), lessBent);
    const Piece c = mBent.back().piece;
    mBent.pop_back();
    if (c.level > kRecursionLimit) continue;
    const auto [p12, p123, p1234, p234, p34] = HalvesOf(c.p1, c.p2, c.p3, c.p4);
    const double tm = (c.t[0] + c.t[1]) / 2;
    // With the budget spent, every piece left stands for its midpoint: the pieces left
    // are the least bent, so this loses least where it must lose.
    if (--budget < 0) {
      mPlaced.push_back({c.t[0], {p1234[0], p1234[1], tm, -1}});
      continue;
    }
    TaggedPoint* next = mFlatPoints.get();
    if (c.level > 0 && EmitIfFlat(c, p1234, tm, mToleranceSquared, next)) {
      for (const TaggedPoint* p = mFlatPoints.get(); p != next; ++p) mPlaced.push_back({c.t[0], *p});
      continue;
    }
    const Piece first{c.p1, p12, p123, p1234, Pair{c.t[0], tm}, c.level + 1};
    const Piece second{p1234, p234, p34, c.p4, Pair{tm, c.t[1]}, c.level + 1};
    for (const Piece& half : {first, second}) {
      mBent.push_back({half, Bend(half.p1, half.p2, half.p3, half.p4)});
      std::push_heap(mBent.begin(), mBent.end(), lessBent);
    }
  }
  // Pieces cover disjoint parameter intervals, so their starts order them along the cubic;
  // the points of one piece keep the order it gave them.
  std::stable_sort(mPlaced.begin(), mPlaced.end(),
                   [](const PlacedPoint& a, const PlacedPoint& b) { return a.start < b.start; });
  for (const PlacedPoint& p : mPlaced) mSubdivision.push_back(p.point);
}

struct CurveSubdivider::FitRun {
  size_t first;
  size_t last;
  Point leftTangent;
  Point rightTangent;
};

void CurveSubdivider::AppendStraight(size_t first, size_t last) {
  mFitOutput.push_back(mFitInput[first]);
  mFitOutput.push_back(mFitInput[last]);
  mFitOutput.push_back(mFitInput[last]);
  mFitOutput.push_back(mFitInput[last]);
}

void CurveSubdivider::FitCubics(double error) {
  const size_t n = mFitInput.size();
  if (n < 2) return;
  auto vec = [&](size_t i) { return Vec{mFitInput[i].x, mFitInput[i].y}; };
  const Vec left = Normalized(vec(1) - vec(0));
  const Vec right = Normalized(vec(n - 2) - vec(n - 1));
  std::vector<FitRun> pending{{0, n - 1, {left.x, left.y}, {right.x, right.y}}};
  while (!pending.empty()) {
    const FitRun run = pending.back();
    pending.pop_back();
    FitRunOrSplit(run, error, pending);
  }
}

void CurveSubdivider::FitRunOrSplit(const FitRun& run, double error, std::vector<FitRun>& pending) {
  const size_t first = run.first, last = run.last;
  if (last == first + 1) {
    AppendStraight(first, last);
    return;
  }
  auto p = [&](size_t i) { return Vec{mFitInput[i].x, mFitInput[i].y}; };
  const size_t count = last - first + 1;
  std::vector<double> u(count);
  u[0] = 0;
  for (size_t k = 1; k < count; ++k) u[k] = u[k - 1] + Length(p(first + k) - p(first + k - 1));
  const double total = u[count - 1];
  if (!(total > 0)) {
    // Coinciding points have no chord-length parameters: the run is a straight piece.
    AppendStraight(first, last);
    return;
  }
  for (size_t k = 1; k < count; ++k) u[k] /= total;

  const Vec t1 = Normalized({run.leftTangent.x, run.leftTangent.y});
  const Vec t2 = Normalized({run.rightTangent.x, run.rightTangent.y});
  const Vec start = p(first), end = p(last);
  Vec cubic[4];
  auto fitControls = [&]() {
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (size_t k = 0; k < count; ++k) {
      const Vec a1 = t1 * B1(u[k]);
      const Vec a2 = t2 * B2(u[k]);
      c11 += Dot(a1, a1);
      c12 += Dot(a1, a2);
      c22 += Dot(a2, a2);
      const Vec r = p(first + k) - (start * (B0(u[k]) + B1(u[k])) + end * (B2(u[k]) + B3(u[k])));
      x1 += Dot(a1, r);
      x2 += Dot(a2, r);
    }
    const double det = c11 * c22 - c12 * c12;
    double alphaLeft = 0, alphaRight = 0;
    if (det != 0) {
      alphaLeft = (c22 * x1 - x2 * c12) / det;
      alphaRight = (c11 * x2 - x1 * c12) / det;
    }
    const double segment = Length(end - start);
    if (alphaLeft < 1e-6 * segment || alphaRight < 1e-6 * segment) alphaLeft = alphaRight = segment / 3;
    cubic[0] = start;
    cubic[1] = start + t1 * alphaLeft;
    cubic[2] = end + t2 * alphaRight;
    cubic[3] = end;
  };
  size_t split = first + 1;
  auto maxError = [&]() {
    double worst = 0;
    split = first + 1;
    for (size_t i = first + 1; i < last; ++i) {
      const Vec d = p(i) - BezierAt(cubic, u[i - first]);
      const double e = Dot(d, d);
      if (e >= worst) {
        worst = e;
        split = i;
      }
    }
    return worst;
  };
  auto emit = [&]() {
    for (const Vec& c : cubic) mFitOutput.push_back({c.x, c.y});
  };

  fitControls();
  double worst = maxError();
  if (worst < error) {
    emit();
    return;
  }
  if (worst < error * error) {
    for (int iteration = 0; iteration < 4; ++iteration) {
      for (size_t k = 0; k < count; ++k) {
        // One Newton step towards the nearest point of the cubic.
        const double s = u[k];
        const Vec q = BezierAt(cubic, s);
        const Vec d1[3] = {(cubic[1] - cubic[0]) * 3, (cubic[2] - cubic[1]) * 3, (cubic[3] - cubic[2]) * 3};
        const Vec d2[2] = {(d1[1] - d1[0]) * 2, (d1[2] - d1[1]) * 2};
        const Vec q1 = d1[0] * ((1 - s) * (1 - s)) + d1[1] * (2 * s * (1 - s)) + d1[2] * (s * s);
        const Vec q2 = d2[0] * (1 - s) + d2[1] * s;
        const Vec diff = q - p(first + k);
        const double numerator = Dot(diff, q1);
        const double denominator = Dot(q1, q1) + Dot(diff, q2);
        if (denominator != 0) u[k] = s - numerator / denominator;
      }
      fitControls();
      worst = maxError();
      if (worst < error) {
        emit();
        return;
      }
    }
  }
  const Vec centre = Normalized(((p(split - 1) - p(split)) + (p(split) - p(split + 1))) * 0.5);
  // The work list is a stack: push the second half first so the first is fitted first.
  pending.push_back({split, last, {-centre.x, -centre.y}, run.rightTangent});
  pending.push_back({first, split, run.leftTangent, {centre.x, centre.y}});
}
