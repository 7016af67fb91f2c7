// The working types of the curve-curve intersection search: the debug collector a caller
// may lend to one search, the pieces under examination and the state of one search.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "BvxPath/Curve.h"
#include "BvxPath/Intersection.h"
#include "BvxPath/ParameterRange.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// Recorded parameters lie in [0, 1]; NaN lands on the end.
inline double clampedRecordedParameter(double t) {
  if (!(t <= 1)) return 1;
  return t < 0 ? 0 : t;
}

// Records every pair of pieces the search visits. Owned by the caller; one collector must
// not serve two searches at the same time.
class Curve::IntersectionDebug {
 public:
  std::vector<Curve> splitCurves;
};

// A piece of the curve a search started from. Its box stays exact without solving again:
// the starting curve's extrema that fall in the piece's range are the piece's extrema.
struct Curve::SearchingCurve {
  struct Extremum {
    double t = 0;
    Point p;
  };
  using Extrema = std::shared_ptr<const std::vector<Extremum>>;

  Curve curve;
  Rectangle bounds;
  ParameterRange range;
  // Shared unchanged by all pieces of one search.
  Extrema extrema;

  // Absent arguments are computed: the exact bounds, the whole range 0 ... 1, and the
  // curve's extrema with their points.
  explicit SearchingCurve(const Curve& curve, std::optional<Rectangle> bounds = std::nullopt,
                          std::optional<ParameterRange> range = std::nullopt,
                          Extrema extrema = nullptr);

  // The pieces before and after the fraction x of this piece's range.
  std::pair<SearchingCurve, SearchingCurve> split(double x) const;
};

// A whole curve's extrema with their points and its exact box, as a subdivision search
// starts from them: a contour search pairs one curve with several others, and the first
// search of a curve that needs them measures them here for the next. Made unmeasured; the
// extrema's room is not cleared, as a search asks for the measures of few curves.
struct Curve::StartMeasures {
  // Measures the curve, once.
  void measure(const Curve& curve);
  const SearchingCurve::Extremum* extrema() const {
    return reinterpret_cast<const SearchingCurve::Extremum*>(room);
  }

  bool measured = false;
  std::size_t count = 0;
  Rectangle bounds;
  alignas(SearchingCurve::Extremum) unsigned char room[maximumExtrema *
                                                       sizeof(SearchingCurve::Extremum)];
};

// The end point two neighbouring curves of a contour share exactly: the end of curve A
// (else its start), and the start of curve B (else its end).
struct Curve::SharedEnd {
  Point vertex;
  bool endOfA;
  bool endOfB;
};

struct Curve::Context {
  double absoluteTolerance = 0;
  IntersectionDebug* debug = nullptr;
  // Raw hits, before they are sorted and grouped.
  std::vector<Intersection> intersections;
  // Set for neighbours whose meetings at their shared end are of no interest.
  std::optional<SharedEnd> sharedEnd;
};

}  // namespace bvx
