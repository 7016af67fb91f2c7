// Small squares beside a large one, inside it, apart from it, as a contour or a hole of the
// large operand, at sizes from 1e-2 to 1e7 and 1e7 away from the origin, through the four
// operations in both orders. Each answer is judged twice: whole, exactly against its
// operands at the kernel's tolerance; and near the small square, against the boundary the
// answer must have there, for the first judgement's allowance, summed over the large
// square's outline, would let a small square vanish unnoticed. A small square wider than
// the tolerance must leave its outline within the tolerance of where it belongs; one
// narrower may vanish, but may leave nothing else behind. Each answer must take the route
// that decides the small square's fate (the thickness rule, or the re-tying of a speck).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "../BooleanTestSupport.h"
#include "KernelJudging.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

// Where the small square lies.
enum class Placement { inside, apart, contourOfTheFirst, holeOfTheFirst };

const char* placementName(Placement placement) {
  switch (placement) {
    case Placement::inside: return "inside";
    case Placement::apart: return "apart";
    case Placement::contourOfTheFirst: return "a contour of the first";
    case Placement::holeOfTheFirst: return "a hole of the first";
  }
  return "?";
}

// The small square's side: a share of the tolerance, or a speck of 1e-6; and the route that
// decides its fate, taken by every answer or only where its outline belongs to the answer.
// Below the tolerance it is probed for thickness and dropped; a little above it, probed and
// kept; a speck gets nowhere, and the re-tying of its operand drops it.
struct SmallSize {
  const char* name;
  double ofTolerance;  // 0 for the speck
  BooleanRoutes route;
  bool routeWhereItBelongsOnly;
};

const SmallSize smallSizes[] = {
    {"half the tolerance", 0.5, BooleanRoute::thicknessProbed | BooleanRoute::emptyDropped, true},
    {"one and a half tolerances", 1.5, BooleanRoute::thicknessProbed, true},
    {"ten tolerances", 10, {}, true},
    {"a speck of 1e-6", 0, BooleanRoute::loopGotNowhere, false},
};

// The answers asked for, each with whether the small square's outline is part of it.
struct AskedAnswer {
  KernelOperation operation;
  bool swapped;  // the operands in the other order
  const char* name;
};

const AskedAnswer askedAnswers[] = {
    {KernelOperation::unionOf, false, "union"},
    {KernelOperation::intersectionOf, false, "intersection"},
    {KernelOperation::aMinusB, false, "first minus second"},
    {KernelOperation::aMinusB, true, "second minus first"},
    {KernelOperation::symmetricDifferenceOf, false, "symmetric difference"},
};

// Whether the small square's outline belongs to the answer, in the order of askedAnswers:
// the large square alone is the first operand, or the first holds it with the small one.
bool outlineBelongs(Placement placement, std::size_t answer) {
  switch (placement) {
    // Union, intersection, large minus small (a hole), small minus large, symmetric difference.
    case Placement::inside: return answer == 1 || answer == 2 || answer == 4;
    case Placement::apart: return answer == 0 || answer == 3 || answer == 4;
    // The second operand lies far from the small square: it is in every answer of the first.
    case Placement::contourOfTheFirst:
    case Placement::holeOfTheFirst: return answer == 0 || answer == 2 || answer == 4;
  }
  return false;
}

struct SmallOperandCase {
  std::string name;
  std::vector<Path> operands;
  Contour small;
  double tolerance;
};

// The large square of side `size` at (offset, offset) and the small square placed as asked.
SmallOperandCase smallOperandCase(Placement placement, const SmallSize& size,
                                  const region_judge::RowPlacement& at) {
  const double s = at.size;
  const double o = at.offset;
  const Contour large = boolean_test::square(o, o, s);
  // About the tolerance the operands set, 1e-5 of the largest extent (of 1 at least): a
  // contour of the first beside the large square widens that operand by a quarter.
  const double extent = placement == Placement::contourOfTheFirst ? 1.25 * s : s;
  const double tolerance = 1e-5 * std::max(1.0, extent);
  const double side = size.ofTolerance > 0 ? size.ofTolerance * tolerance : 1e-6;
  const bool beside = placement == Placement::apart || placement == Placement::contourOfTheFirst;
  const double x = beside ? o + 1.25 * s - side : o + 0.5 * s;
  const Contour small = boolean_test::square(x, o + 0.5 * s, side);
  // A second operand that reaches neither the small square nor its place.
  const Path other(boolean_test::square(o + 0.6 * s, o + 0.1 * s, 0.3 * s));
  SmallOperandCase c{
      std::string("a square of ") + size.name + " " + placementName(placement) + " at " + at.name,
      {},
      small,
      0};
  switch (placement) {
    case Placement::inside:
    case Placement::apart: c.operands = {Path(large), Path(small)}; break;
    case Placement::contourOfTheFirst:
      c.operands = {Path(std::vector<Contour>{large, small}), other};
      break;
    case Placement::holeOfTheFirst:
      c.operands = {Path(std::vector<Contour>{large, small.reversed()}), other};
      break;
  }
  c.tolerance = kernelStrip(c.operands);
  return c;
}

// The distance from a point to the nearest of the curves, sampled as chords of eighths.
double distanceToCurves(const Point& point, const std::vector<Curve>& curves) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const Curve& curve : curves) {
    for (int k = 0; k < 8; ++k) {
      const Point a = curve.value(k / 8.0);
      const Point b = curve.value((k + 1) / 8.0);
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length = dx * dx + dy * dy;
      const double along =
          length > 0 ? std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length, 0.0, 1.0)
                     : 0.0;
      nearest =
          std::fmin(nearest, std::hypot(a.x + along * dx - point.x, a.y + along * dy - point.y));
    }
  }
  return nearest;
}

// Whether every sampled point of the curves lies within `reach` of the others.
bool within(const std::vector<Curve>& curves, const std::vector<Curve>& others, double reach) {
  return std::all_of(curves.begin(), curves.end(), [&](const Curve& curve) {
    for (int k = 0; k <= 8; ++k) {
      if (!(distanceToCurves(curve.value(k / 8.0), others) <= reach)) return false;
    }
    return true;
  });
}

std::vector<Curve> curvesOf(const std::vector<Contour>& contours) {
  std::vector<Curve> curves;
  for (const Contour& contour : contours) {
    for (const Curve& curve : contour.curves()) curves.push_back(curve);
  }
  return curves;
}

void expectSmallSquareAnswered(const SmallOperandCase& c, const SmallSize& size,
                               const AskedAnswer& asked, bool outlineExpected) {
  SCOPED_TRACE(std::string(asked.name));
  std::vector<Path> operands = c.operands;
  if (asked.swapped) std::reverse(operands.begin(), operands.end());
  std::vector<std::string> texts;
  for (const Path& operand : operands) texts.push_back(textOfPath(operand));
  const bool routeApplies = outlineExpected || !size.routeWhereItBelongsOnly;
  const ExpectedRoute expected{
      throughCrossingGraph.taken | (routeApplies ? size.route : BooleanRoutes()),
      throughCrossingGraph.avoided};
  const KernelJudgement whole =
      judgeKernelOperation(region_judge::TableRow{c.name, texts}, asked.operation, expected);
  EXPECT_TRUE(whole.passed) << whole.failure;
  const Path answer = kernelAnswer(operands, asked.operation);
  // The answer's contours around the small square: everything else lies a quarter of the
  // large square's side away or more.
  const double side = c.small.bounds().width();
  const Rectangle around =
      c.small.bounds().outsetBy(side + 4 * c.tolerance, side + 4 * c.tolerance);
  std::vector<Contour> near;
  for (const Contour& contour : answer.contours()) {
    if (around.contains(contour.bounds())) near.push_back(contour);
  }
  const std::vector<Curve> nearCurves = curvesOf(near);
  const std::vector<Curve> outline = curvesOf({c.small});
  // A little room for the rounding of coordinates far from the origin.
  const double reach = 1.001 * c.tolerance;
  const std::string answerText = "\nanswer near the small square: " + textOfPath(Path(near)) +
                                 "\nsmall square: " + textOfPath(Path(c.small));
  if (!outlineExpected) {
    EXPECT_TRUE(near.empty()) << "a boundary where none belongs" << answerText;
    return;
  }
  if (side < c.tolerance && near.empty()) return;
  EXPECT_TRUE(within(outline, nearCurves, reach))
      << "the small square's outline is not all there" << answerText;
  EXPECT_TRUE(within(nearCurves, outline, reach))
      << "a boundary off the small square's outline" << answerText;
}

struct SmallOperandRow {
  Placement placement;
  SmallSize size;
};

void PrintTo(const SmallOperandRow& row, std::ostream* out) {
  *out << placementName(row.placement) << ", " << row.size.name;
}

class JudgedSmallOperands : public ::testing::TestWithParam<SmallOperandRow> {};

TEST_P(JudgedSmallOperands, EveryScale) {
  for (const region_judge::RowPlacement& at : region_judge::EveryScale()) {
    const SmallOperandCase c = smallOperandCase(GetParam().placement, GetParam().size, at);
    SCOPED_TRACE(c.name);
    for (std::size_t k = 0; k < std::size(askedAnswers); ++k) {
      expectSmallSquareAnswered(c, GetParam().size, askedAnswers[k],
                                outlineBelongs(GetParam().placement, k));
    }
  }
}

std::vector<SmallOperandRow> smallOperandRows() {
  std::vector<SmallOperandRow> rows;
  for (const Placement placement : {Placement::inside, Placement::apart,
                                    Placement::contourOfTheFirst, Placement::holeOfTheFirst}) {
    for (const SmallSize& size : smallSizes) rows.push_back({placement, size});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Squares, JudgedSmallOperands, ::testing::ValuesIn(smallOperandRows()),
    [](const ::testing::TestParamInfo<SmallOperandRow>& info) {
      return region_judge::TestNameOf(region_judge::TableRow{
          std::string(placementName(info.param.placement)) + " " + info.param.size.name, {}});
    });

}  // namespace
}  // namespace bvx::kernel_judged
