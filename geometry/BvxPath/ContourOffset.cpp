// The per-contour steps of the path offset: four cleaning passes, the offset of a contour
// into pieces (direct curve offsets, halving where the normals disagree, arcs where a
// short curve turns sharply) and the trimming of crossing neighbours.
#include "BvxPath/ContourOffset.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "BvxPath/ThreadScratch.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx::contour_offset {

namespace {

// Halving a piece this many times leaves it far below the spacing of doubles of any
// finite drawing, so its points have collapsed and its tangents are gone. Infinite
// coordinates never collapse: their halves are as long as the whole, and without this
// cap the halving would never end. A piece at the cap is offset directly.
constexpr int maximumHalvings = 64;

// Classifying and splitting a curve normally settles it within three actions; this many
// per curve only runs out when rounding keeps reporting a feature at a piece's very end.
constexpr int simplifyActionsPerCurve = 16;

// The unit tangent, or the zero vector when the curve has no direction there.
Vector unitTangentOrZero(const Curve& curve, double t) {
  return curve.tangentUnitVector(t).value_or(Vector::zero);
}

// Curve::tangentUnitVectorFromDerivative, its common case worked out in place: the offset
// asks for three tangents of every piece it takes, two of them at an end, and the call and
// the evaluation at a parameter not known ahead cost more than half of each.
[[gnu::always_inline]] inline std::optional<Vector> unitTangentFrom(const Curve& derivative,
                                                                    double t) {
  const Point d = derivative.value(t);
  const double squared = d.x * d.x + d.y * d.y;
  if (!std::isnormal(squared)) return Curve::tangentUnitVectorFromDerivative(derivative, t);
  const double k = 1 / std::sqrt(squared);
  return Vector(d.x * k, d.y * k);
}

bool isQuadratic(const Curve& curve) { return curve.c0 && !curve.c1; }
bool isCubic(const Curve& curve) { return curve.c0 && curve.c1; }

// The segments from each end of the input curve to the same end of its offset cross when
// the offset has turned over.
bool turnedOver(const Point& start, const Point& offsetStart, const Point& end,
                const Point& offsetEnd) {
  return Point::intersectionOf(start, offsetStart, end, offsetEnd, true).has_value();
}

Contour::Component lineTo(const Point& point) { return Contour::Component(point); }

// b.isApproximatelyEqual(a.reversed(), tolerance) for two quadratics or two cubics, without
// making the reversed copy: neighbours are compared so at every joint.
bool liesOnReversed(const Curve& b, const Curve& a, double tolerance) {
  const Point& nearEndOfA = isCubic(a) ? *a.c1 : *a.c0;
  return b.p0.isApproximatelyEqual(a.p1, tolerance) &&
         b.c0->isApproximatelyEqual(nearEndOfA, tolerance) &&
         (!isCubic(a) || b.c1->isApproximatelyEqual(*a.c0, tolerance)) &&
         b.p1.isApproximatelyEqual(a.p0, tolerance);
}

// The curve moved by delta along the given unit normals at its ends, as offsetCurve moves it
// along the normals it finds there.
Curve offsetAlongNormals(const Curve& curve, double delta, const Vector& startNormal,
                         const Vector& endNormal);

// Acts on the window's first curve when it needs it, splitting it in two or straightening
// it in place; false when it needs nothing.
bool simplifyFirstCurve(Contour& window) {
  using Case = Curve::CanonicalType::Case;
  const Curve curve = window.curve(0);
  const Curve::CanonicalType type = curve.canonicalType(defaultAbsoluteTolerance);
  switch (type.kind()) {
    case Case::point:
    case Case::linear:
    case Case::quadratic:
    case Case::cubicSimple: return false;
    case Case::cubicSingleInflection:
    case Case::cubicDoubleInflection:
    case Case::cubicCusp: window.splitCurve({0, type.t()}); return true;
    case Case::cubicLoop: window.splitCurve({0, (type.t() + type.u()) * 0.5}); return true;
    case Case::invalid: {
      Contour::Component& component = window.components.front();
      const bool toStart = curve.p1.isNaN();
      // A line that would stay what it is (its end kept, or a NaN start it cannot
      // leave) is as straight as it gets; acting on it again would never end.
      if (!component.c0 && !component.c1 && (!toStart || curve.p0.isNaN())) return false;
      component = lineTo(toStart ? curve.p0 : curve.p1);
      return true;
    }
  }
  return false;
}

// Whether the curve's ends lie apart by more than the length along an axis, with room for
// the rounding of the control polygon's legs and their sum (a few units in the last place
// of each): its measured control polygon is then no shorter. Measuring the polygon takes a
// root for each leg; a long outline's curves are nearly all far longer than the length.
bool endsPlainlyApartBy(const Curve& curve, double length) {
  constexpr double roundingRoom = 1 + 0x1p-40;
  // Far above the smallest normal double: ends this far apart dwarf what the squares of legs
  // too short to square normally lose.
  constexpr double smallestMeasured = 0x1p-400;
  const double along =
      std::fmax(std::fabs(curve.p1.x - curve.p0.x), std::fabs(curve.p1.y - curve.p0.y));
  return along > smallestMeasured && along > length * roundingRoom;
}

// The first curve shorter than the length, -1 for none.
int firstCurveShorterThan(const Contour& contour, double length) {
  for (int i = 0; i < contour.curveCount(); ++i) {
    const Curve curve = contour.curve(i);
    if (endsPlainlyApartBy(curve, length)) continue;
    if (curve.overEstimatedLength() < length) return i;
  }
  return -1;
}

}  // namespace

Contour smoothCurves(const Contour& input, double candidateMaximumLength,
                     double spliceDissimilarity, double neighborSimilarity, OffsetDebug* debug) {
  // A glitch test reaches across the seam only for contours that close within this.
  constexpr double seamTolerance = 1.0;
  Contour contour = input;
  const int n = contour.curveCount();
  for (int j = 0; j < n; ++j) {
    const Curve curve = contour.curve(j);
    if (!(curve.overEstimatedLength() < candidateMaximumLength)) continue;
    int previous = j - 1;
    if (j == 0) {
      if (!contour.isApproximatelyClosed(seamTolerance)) continue;
      previous = n - 1;
    }
    const std::optional<CurvePosition> next = contour.curveNeighbor({j, 1.0}, seamTolerance);
    if (!next) continue;

    const Vector previousEnd = unitTangentOrZero(contour.curve(previous), 1);
    const Vector nextStart = unitTangentOrZero(contour.curve(next->curveIndex), 0);
    const Vector start = unitTangentOrZero(curve, 0);
    const Vector end = unitTangentOrZero(curve, 1);
    const bool smoothStart = previousEnd.isApproximatelyEqual(start, spliceDissimilarity);
    const bool smoothEnd = nextStart.isApproximatelyEqual(end, spliceDissimilarity);
    const bool neighborsAgree = nextStart.isApproximatelyEqual(previousEnd, neighborSimilarity);
    if (!neighborsAgree || smoothStart || smoothEnd) continue;

    if (debug) debug->small.push_back(curve);
    const Point middle = curve.value(0.5);
    contour.components[static_cast<std::size_t>(previous)].p = middle;
    contour.components[static_cast<std::size_t>(j)] = lineTo(middle);
  }
  return contour;
}

Contour straightenCusps(const Contour& input, double minimumFractionOfLength) {
  Contour contour = input;
  Point e = contour.start;
  for (Contour::Component& component : contour.components) {
    const Point p = component.p;
    if (component.c0) {
      const double w =
          Curve(e, component.c0, component.c1, p).overEstimatedLength() * minimumFractionOfLength;
      const Point c0 = *component.c0;
      if (!component.c1) {
        if (c0.distance(e) < w || c0.distance(p) < w) component = lineTo(p);
      } else {
        const Point c1 = *component.c1;
        bool straight = false;
        if (c0.distance(e) < w) {
          if (c1.distance(e) < w) {
            straight = true;
          } else {
            component.c0 = e.offsetBy(Vector(e, c1).normalized().scaled(w));
          }
        }
        if (!straight && c1.distance(p) < w) {
          if (c0.distance(p) < w) {
            straight = true;
          } else {
            component.c1 = p.offsetBy(Vector(p, c0).normalized().scaled(w));
          }
        }
        if (straight) component = lineTo(p);
      }
    }
    e = p;
  }
  return contour;
}

bool hasCurveShorterThan(const Contour& contour, double length) {
  return firstCurveShorterThan(contour, length) >= 0;
}

Contour coalesceCurves(const Contour& input, double belowLength, OffsetDebug* debug) {
  Contour contour = input;
  for (;;) {
    const int n = contour.curveCount();
    const int shortIndex = firstCurveShorterThan(contour, belowLength);
    if (shortIndex < 0) return contour;

    const auto neighborLength = [&contour](std::optional<CurvePosition> neighbor) {
      return neighbor ? contour.curve(neighbor->curveIndex).overEstimatedLength()
                      : std::numeric_limits<double>::infinity();
    };
    const double previousLength =
        neighborLength(contour.curveNeighbor({shortIndex, 0.0}, std::nullopt));
    const double nextLength =
        neighborLength(contour.curveNeighbor({shortIndex, 1.0}, std::nullopt));
    if (debug) debug->small.push_back(contour.curve(shortIndex));
    contour.combineCurves({shortIndex, previousLength < nextLength ? 0.0 : 1.0});
    if (contour.curveCount() == n || contour.curveCount() == 0) return contour;
  }
}

Contour simplifyCurves(const Contour& input) {
  // The curves are settled in order, each acted on until it needs nothing: an action leaves
  // the curves before it as they are. The pieces of the curve being settled wait in a
  // window of their own, so that a split does not move every curve after it.
  Contour contour(input.start, {});
  contour.components.reserve(input.components.size());
  Contour window(input.start, {});
  int actionsLeft = simplifyActionsPerCurve * (input.curveCount() + 1);
  for (std::size_t next = 0; next < input.components.size(); ++next) {
    window.components.push_back(input.components[next]);
    while (!window.components.empty() && actionsLeft > 0) {
      if (simplifyFirstCurve(window)) {
        --actionsLeft;
        continue;
      }
      contour.components.push_back(window.components.front());
      window.start = window.components.front().p;
      window.components.erase(window.components.begin());
    }
    if (actionsLeft == 0) {
      // Out of actions: the rest stays as it is.
      contour.components.insert(contour.components.end(), window.components.begin(),
                                window.components.end());
      contour.components.insert(contour.components.end(),
                                input.components.begin() + static_cast<std::ptrdiff_t>(next + 1),
                                input.components.end());
      break;
    }
  }
  return contour;
}

Curve offsetCurve(const Curve& curve, double delta) {
  static constexpr double lineSamples[] = {0.0, 1.0};
  static constexpr double quadraticSamples[] = {0.0, 0.5, 1.0};
  static constexpr double cubicSamples[] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
  std::span<const double> samples;
  switch (curve.kind()) {
    case Curve::Kind::linear: samples = lineSamples; break;
    case Curve::Kind::quadratic: samples = quadraticSamples; break;
    case Curve::Kind::cubic: samples = cubicSamples; break;
    case Curve::Kind::invalid: return Curve::nan;
  }
  // The first normal from the start and the first from the end: those between are asked
  // for only when an end has none.
  std::optional<Vector> n0;
  std::size_t first = 0;
  for (; first < samples.size(); ++first) {
    n0 = curve.normalUnitVector(samples[first]);
    if (n0) break;
  }
  std::optional<Vector> n1 = n0;
  for (std::size_t k = samples.size() - 1; n0 && k > first; --k) {
    if (const std::optional<Vector> normal = curve.normalUnitVector(samples[k])) {
      n1 = normal;
      break;
    }
  }
  return offsetAlongNormals(curve, delta, n0.value_or(Vector::zero), n1.value_or(Vector::zero));
}

namespace {

Curve offsetAlongNormals(const Curve& curve, double delta, const Vector& startNormal,
                         const Vector& endNormal) {
  const Point p0 = curve.p0.offsetBy(startNormal.scaled(delta));
  const Point p1 = curve.p1.offsetBy(endNormal.scaled(delta));
  if (!curve.c0) return Curve(p0, p1);

  const double r = p0.distance(p1) / curve.p0.distance(curve.p1);
  const Vector startArm(curve.p0, *curve.c0);
  if (curve.c1) {
    const Vector endArm(curve.p1, *curve.c1);
    return Curve(p0, p0.offsetBy(startArm.scaled(r)), p1.offsetBy(endArm.scaled(r)), p1);
  }
  const Vector endArm(curve.p1, *curve.c0);
  const Point fromStart = p0.offsetBy(startArm.scaled(r));
  const Point fromEnd = p1.offsetBy(endArm.scaled(r));
  return Curve(p0, fromStart.interpolate(fromEnd, 0.5), p1);
}

}  // namespace

namespace {

// The arc offsetArc makes, with its centre.
struct OffsetArc {
  Contour arc;
  Point center;
};

OffsetArc offsetArcAbout(const Point& p0, const Vector& n0, const Point& p1, const Vector& n1,
                         double delta) {
  const Point a0 = p0.offsetBy(n0.scaled(delta));
  const Point a1 = p1.offsetBy(n1.scaled(delta));
  const Point center = Point::intersectionOf(p0, p0.offsetBy(n0), p1, p1.offsetBy(n1), false)
                           .value_or(p0.interpolate(p1, 0.5));
  return {Contour::arc(center, a0, a1, Contour::JoinDirection::shortest), center};
}

}  // namespace

std::vector<OffsetPiece> offsetArc(const Point& p0, const Vector& n0, const Point& p1,
                                   const Vector& n1, double delta) {
  const OffsetArc made = offsetArcAbout(p0, n0, p1, n1, delta);
  std::vector<OffsetPiece> pieces;
  pieces.reserve(made.arc.components.size());
  for (const Curve& curve : made.arc.curves()) pieces.push_back({curve, made.center});
  return pieces;
}

std::vector<OffsetPiece> offsetContour(const Contour& contour, double delta,
                                       double normalSimilarityThreshold,
                                       double arcApproximationSimilarityThreshold,
                                       double arcApproximationLengthThreshold,
                                       OffsetDebug* /*debug*/) {
  struct Work {
    Curve curve;
    int halvings;
  };
  std::vector<Work> stack;
  stack.reserve(contour.components.size());
  for (int k = contour.curveCount() - 1; k >= 0; --k) stack.push_back({contour.curve(k), 0});

  std::vector<OffsetPiece> pieces = scratch::taken<OffsetPiece, OffsetPiecesList>();
  pieces.reserve(contour.components.size());
  const auto halve = [&stack](const Work& work) {
    const auto [first, second] = work.curve.split(0.5);
    stack.push_back({second, work.halvings + 1});
    stack.push_back({first, work.halvings + 1});
  };
  // With `ownTangents`, the unit tangents at the ends, t0 and t1, are the curve's own, whose
  // turns are the normals offsetCurve would measure there again.
  const auto offsetDirectly = [&pieces, delta](const Curve& curve, bool ownTangents,
                                               const Vector& t0, const Vector& t1) {
    const Curve offset =
        ownTangents && curve.kind() != Curve::Kind::invalid
            ? offsetAlongNormals(curve, delta, Vector(-t0.y, t0.x), Vector(-t1.y, t1.x))
            : offsetCurve(curve, delta);
    if (turnedOver(curve.p0, offset.p0, curve.p1, offset.p1)) {
      pieces.push_back({Curve(offset.p0, offset.p1), curve.p1});
    } else {
      pieces.push_back({offset, curve.p1});
    }
  };

  while (!stack.empty()) {
    const Work work = stack.back();
    stack.pop_back();
    const Curve& c = work.curve;

    const Curve derivative = c.derivative();
    std::optional<Vector> t0 = unitTangentFrom(derivative, 0);
    std::optional<Vector> t1 = unitTangentFrom(derivative, 1);
    const bool ownTangents = t0 && t1;
    // Where the curve has no direction, its second derivative's gives it.
    if (!t0) t0 = derivative.tangentUnitVector(0);
    if (!t1) {
      if (const std::optional<Vector> second = derivative.tangentUnitVector(1)) {
        t1 = second->scaled(-1);
      }
    }
    if (!t0 || !t1) {
      pieces.push_back({offsetCurve(c, delta), c.p1});
      continue;
    }
    if (work.halvings >= maximumHalvings) {
      offsetDirectly(c, ownTangents, *t0, *t1);
      continue;
    }
    // The middle tangent can only lower the similarity, s, below that of the ends: where
    // the ends alone keep the curve from being offset in one piece and it is long enough
    // to be halved, it is halved whatever the middle, which most halvings are.
    const double endSimilarity = t1->dot(*t0);
    // Measured once, when first asked for.
    std::optional<bool> longer;
    const auto beyondArcReach = [&] {
      if (!longer) longer = c.overEstimatedLength() > arcApproximationLengthThreshold;
      return *longer;
    };
    const bool halvedAnyway = endSimilarity < arcApproximationSimilarityThreshold ||
                              (endSimilarity < normalSimilarityThreshold && beyondArcReach());
    if (halvedAnyway) {
      halve(work);
      continue;
    }
    const Vector tm = unitTangentFrom(derivative, 0.5).value_or(*t0);
    const double middleSimilarity = tm.dot(*t0);
    const double s = endSimilarity < middleSimilarity ? endSimilarity : middleSimilarity;

    if (s >= normalSimilarityThreshold) {
      offsetDirectly(c, ownTangents, *t0, *t1);
    } else if (s < arcApproximationSimilarityThreshold) {
      halve(work);
    } else if (beyondArcReach()) {
      // An invalid curve measures NaN and is not halved: it has no shape to follow.
      halve(work);
    } else {
      const Vector n0(-t0->y, t0->x);
      const Vector n1(-t1->y, t1->x);
      // The arc's curves go to the pieces as offsetArc would hand them over.
      const OffsetArc made = offsetArcAbout(c.p0, n0, c.p1, n1, delta);
      const Contour& arc = made.arc;
      if (arc.components.empty()) continue;
      const Point arcStart = arc.start;
      const Point arcEnd = arc.components.back().p;
      if (turnedOver(c.p0, arcStart, c.p1, arcEnd)) {
        pieces.push_back({Curve(arcStart, arcEnd), made.center});
      } else {
        for (const Curve& curve : arc.curves()) pieces.push_back({curve, made.center});
      }
    }
  }
  return pieces;
}

// Neighbouring pieces whose ends lie within this fraction of the tolerance are joined:
// their offset ends differ by the rounding of the normals of one input vertex alone.
constexpr double joinedReach = 0x1p-20;

std::vector<OffsetPiece> trim(std::vector<OffsetPiece> pieces, bool compareFirstLast,
                              double absoluteTolerance, OffsetDebug* debug,
                              std::vector<bool>* apartAtEnd) {
  const std::size_t n = pieces.size();
  if (apartAtEnd) apartAtEnd->assign(n, false);
  std::vector<Intersection> crossings;
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    if (last && !compareFirstLast) break;
    const std::size_t j = last ? 0 : i + 1;
    // A lone piece is its own neighbour; cutting it against itself would only lose it.
    if (j == i) continue;
    const Curve& a = pieces[i].curve;
    const Curve& b = pieces[j].curve;
    if (a.kind() == Curve::Kind::invalid || b.kind() == Curve::Kind::invalid) continue;
    const bool sameKind = (isQuadratic(a) && isQuadratic(b)) || (isCubic(a) && isCubic(b));
    if (sameKind &&
        (b.isApproximatelyEqual(a, absoluteTolerance) || liesOnReversed(b, a, absoluteTolerance))) {
      continue;
    }
    // Neighbours joined, exactly or but for the rounding of their offset ends, whose control
    // points the joint keeps apart meet only there, where cutting them back would leave both
    // as they are, or cut off ends far below the tolerance: the search would only narrow down
    // on the joint of two curves, many halvings deep, and cut two lines (the turned-over
    // pieces of a fold come in runs of them) a rounding short of their ends. Shown apart, the
    // joint is passed over by the winding pass's search of the joined outline too. The
    // collector still gets the empty ends a cut at the joint leaves.
    if (a.meetsNextOnlyBesideJoint(b, joinedReach * absoluteTolerance)) {
      if (apartAtEnd) (*apartAtEnd)[i] = true;
      if (debug) {
        debug->trimmed.push_back(a.split(1).second);
        debug->trimmed.push_back(b.split(0).first);
      }
      continue;
    }
    crossings.clear();
    a.intersections(b, absoluteTolerance, crossings);
    if (crossings.empty()) continue;
    const auto [t, u] = crossings.front();
    const auto [aKept, aCut] = a.split(t);
    const auto [bCut, bKept] = b.split(u);
    pieces[i].curve = aKept;
    pieces[j].curve = bKept;
    if (debug) {
      debug->trimmed.push_back(aCut);
      debug->trimmed.push_back(bCut);
    }
  }
  return pieces;
}

}  // namespace bvx::contour_offset
