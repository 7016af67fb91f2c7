// One row for each route of the area operations (the route table of BvxPath/README.md):
// operands made to take that route, through the operation that takes it, held to the route
// and judged exactly. The other tables hold whole classes of input to the engine they test;
// this one shows that every route is taken, and answers soundly, where it is meant to be.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "KernelJudging.h"
#include "region_judge/ShapeTexts.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

using region_judge::SquareText;

struct RoutedRow {
  BooleanRoute route;  // the route the row is there for
  region_judge::TableRow row;
  KernelOperation operation;
  ExpectedRoute expected;
};

void PrintTo(const RoutedRow& row, std::ostream* out) {
  *out << routeName(row.route) << ": " << row.row.name;
}

std::string number(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string point(double x, double y) { return number(x) + " " + number(y); }

// A circle of `count` quadratics around (cx, cy), each bulging out between two vertices of
// the inscribed polygon: a lone contour of many curves, none of them straight.
std::string quadraticCircle(int count, double cx, double cy, double radius) {
  const auto at = [&](double turn, double r) {
    const double angle = 2 * std::numbers::pi * turn / count;
    return point(cx + r * std::cos(angle), cy + r * std::sin(angle));
  };
  const double bulge = radius / std::cos(std::numbers::pi / count);
  std::string text = "M " + at(0, radius);
  for (int k = 0; k < count; ++k) {
    text += " Q " + at(k + 0.5, bulge) + " " + (k + 1 == count ? at(0, radius) : at(k + 1, radius));
  }
  return text + " Z";
}

// A circle of four cubics that ends exactly where it starts: a short closed outline of
// cubics, as most curved operands are.
std::string exactCubicCircle(double cx, double cy, double r) {
  const double k = 0.5522847498307936 * r;
  return "M " + point(cx + r, cy) + " C " + point(cx + r, cy + k) + " " + point(cx + k, cy + r) +
         " " + point(cx, cy + r) + " C " + point(cx - k, cy + r) + " " + point(cx - r, cy + k) +
         " " + point(cx - r, cy) + " C " + point(cx - r, cy - k) + " " + point(cx - k, cy - r) +
         " " + point(cx, cy - r) + " C " + point(cx + k, cy - r) + " " + point(cx + r, cy - k) +
         " " + point(cx + r, cy) + " Z";
}

// `count` circles of diameter 1 in a row, two units apart: curved, so that the crossing graph
// takes them however many.
std::string rowOfCircles(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += (k == 0 ? "" : " ") + exactCubicCircle(2.0 * k, 0, 0.5);
  return text;
}

// Two combs of `teeth` teeth laid across each other: every tooth crosses every other's.
std::vector<std::string> crossingCombs(int teeth) {
  std::string upright =
      "M " + point(0, -2) + " L " + point(2.0 * teeth, -2) + " L " + point(2.0 * teeth, 0);
  std::string across =
      "M " + point(-2, 0) + " L " + point(-2, 2.0 * teeth) + " L " + point(0, 2.0 * teeth);
  for (int i = teeth - 1; i >= 0; --i) {
    const double left = 2.0 * i;
    upright += " L " + point(left + 1, 0) + " L " + point(left + 1, 2.0 * teeth) + " L " +
               point(left, 2.0 * teeth) + " L " + point(left, 0);
    across += " L " + point(0, left + 1) + " L " + point(2.0 * teeth, left + 1) + " L " +
              point(2.0 * teeth, left) + " L " + point(0, left);
  }
  return {upright + " Z", across + " Z"};
}

// Circles of four cubics around one centre that meet nowhere, but whose quarters' boxes all
// overlap: every pair of them is tested.
std::string concentricRings(int count) {
  std::string text;
  for (int k = 0; k < count; ++k)
    text += (k == 0 ? "" : " ") + exactCubicCircle(0, 0, 100 + 0.5 * k);
  return text;
}

ExpectedRoute through(BooleanRoutes taken, BooleanRoutes avoided = {}) { return {taken, avoided}; }

std::vector<RoutedRow> routedRows() {
  using R = BooleanRoute;
  using K = KernelOperation;
  const std::string a = SquareText(0, 0, 10);
  const std::string b = SquareText(5, 5, 10);
  // SquareText turns counter-clockwise with the y axis up, which the kernel, y down, reads
  // as clockwise; turned the other way, a square is the kernel's counter-clockwise.
  const std::string aKernelWay = SquareText(0, 0, 10, true);
  const std::string bKernelWay = SquareText(5, 5, 10, true);
  const std::vector<std::string> combs = crossingCombs(1000);
  return {
      {R::rescaledOperands,
       {"squares of 1e300 crossing",
        {SquareText(1e300, 1e300, 1e300), SquareText(1.5e300, 1.5e300, 1e300)}},
       K::unionOf,
       through(R::rescaledOperands | R::crossingGraph, R::raisedTolerance)},
      // The collapsed contour sets the coordinates' range and no extent: the squares fall far
      // below the least tolerance the range allows, and may vanish.
      {R::raisedTolerance,
       {"squares of 10 crossing, and a point at 1e300", {a + " M 1e300 1e300 L 1e300 1e300 Z", b}},
       K::unionOf,
       through(R::rescaledOperands | R::raisedTolerance)},
      {R::polygonSweep,
       {"a circle of 64 sides and a square",
        {region_judge::RegularPolygon(64, 30, 30, 30, 0), SquareText(20, 20, 40)}},
       K::intersectionOf,
       throughPolygonSweep},
      {R::crossingGraph, {"squares crossing", {a, b}}, K::unionOf, throughCrossingGraph},
      {R::selfAtOwnTolerance,
       {"a square of 5 minus one of 1000", {SquareText(0, 0, 5), SquareText(2, 2, 1000)}},
       K::aMinusB,
       through(R::crossingGraph | R::selfAtOwnTolerance)},
      {R::loneLoop,
       {"squares crossing, each the kernel's way round", {aKernelWay, bKernelWay}},
       K::unionOf,
       through(R::loneLoop, R::loopTurnedAhead | R::operandTree)},
      {R::loopTurnedAhead,
       {"squares crossing, each the other way round", {a, b}},
       K::unionOf,
       through(R::loopTurnedAhead, R::operandTree)},
      {R::plainLoop,
       {"circles of four cubics crossing",
        {exactCubicCircle(10, 10, 10), exactCubicCircle(20, 10, 10)}},
       K::unionOf,
       through(R::crossingGraph | R::plainLoop, R::loneLoop | R::operandTree)},
      {R::operandTree,
       {"a frame and a square across its hole",
        {SquareText(0, 0, 30) + " " + SquareText(10, 10, 10, true), SquareText(5, 12, 20)}},
       K::intersectionOf,
       through(R::operandTree | R::graphWalked)},
      {R::loopsApart,
       {"squares apart", {a, SquareText(20, 0, 10)}},
       K::unionOf,
       through(R::crossingGraph | R::loopsApart, R::graphWalked)},
      {R::graphWalked, {"squares crossing", {a, b}}, K::intersectionOf, through(R::graphWalked)},
      {R::nodesFiled,
       {"stars {7/3} and {8/3}",
        {region_judge::PlacedPathText(region_judge::StarPolygon(7, 3, 0.2), 60, 0, 0),
         region_judge::PlacedPathText(region_judge::StarPolygon(8, 3, 0.5), 60, 15, 10)}},
       K::unionOf,
       through(R::graphWalked | R::nodesFiled)},
      {R::bundleOrdered,
       {"circles touching at a point",
        {exactCubicCircle(10, 10, 10), exactCubicCircle(30, 10, 10)}},
       K::unionOf,
       through(R::graphWalked | R::bundleOrdered)},
      {R::zeroAreaPairsRemoved,
       {"squares sharing an edge", {a, SquareText(10, 0, 10)}},
       K::unionOf,
       through(R::graphWalked | R::zeroAreaPairsRemoved)},
      {R::loneContourSearch,
       {"squares crossing", {a, b}},
       K::symmetricDifferenceOf,
       through(R::loneContourSearch | R::contourTreeSearch)},
      {R::contourTreeSearch,
       {"a frame and a square across its hole",
        {SquareText(0, 0, 30) + " " + SquareText(10, 10, 10, true), SquareText(5, 12, 20)}},
       K::unionOf,
       through(R::contourTreeSearch)},
      {R::sweptSelfSearch,
       {"a circle of 80 quadratics and a square",
        {quadraticCircle(80, 30, 30, 30), SquareText(20, 20, 40)}},
       K::unionOf,
       through(R::crossingGraph | R::sweptSelfSearch, R::polygonSweep)},
      {R::hierarchySearch,
       {"a star {7/3} alone",
        {region_judge::PlacedPathText(region_judge::StarPolygon(7, 3, 0.2), 60, 0, 0)}},
       K::normalization,
       through(R::hierarchySearch | R::graphWalked, R::crossingGraph)},
      {R::knownMeetingFree, {"squares crossing", {a, b}}, K::aMinusB, through(R::knownMeetingFree)},
      // A lone loop of cubics is its own re-tying before any search; two in one operand are
      // searched, each against itself and the other.
      {R::plainlyApartSelf,
       {"two circles of four cubics apart and a square across both",
        {exactCubicCircle(10, 10, 10) + " " + exactCubicCircle(40, 10, 10), SquareText(5, 5, 40)}},
       K::intersectionOf,
       through(R::plainlyApartSelf)},
      {R::levelIndexed,
       {"forty circles in a row and a square across them",
        {rowOfCircles(40), SquareText(10.5, -1, 20)}},
       K::unionOf,
       through(R::operandTree | R::levelIndexed)},
      // The tolerance of both is 1e-4: a square of half that is no wider than it, and one of a
      // hundredth of it gets nowhere.
      {R::loopGotNowhere,
       {"a square and one of a hundredth of the tolerance inside it", {a, SquareText(4, 4, 1e-6)}},
       K::aMinusB,
       through(R::loopGotNowhere, R::emptyDropped)},
      {R::thicknessProbed,
       {"a square and one of half the tolerance inside it", {a, SquareText(4, 4, 5e-5)}},
       K::aMinusB,
       through(R::thicknessProbed | R::emptyDropped)},
      {R::emptyDropped,
       {"a square and one of half the tolerance inside it", {a, SquareText(4, 4, 5e-5)}},
       K::intersectionOf,
       through(R::emptyDropped)},
      {R::cancellingPair,
       {"the same square", {a, a}},
       K::symmetricDifferenceOf,
       through(R::cancellingPair)},
      {R::workLimitRefused,
       {"combs of 1000 teeth across each other", combs},
       K::unionOf,
       through(R::polygonSweep | R::workLimitRefused)},
      {R::workLimitRefused,
       {"2000 concentric rings of cubics and a square",
        {concentricRings(2000), SquareText(0, 0, 1)}},
       K::unionOf,
       through(R::crossingGraph | R::workLimitRefused)},
  };
}

class JudgedBooleanRoutes : public ::testing::TestWithParam<RoutedRow> {};

TEST_P(JudgedBooleanRoutes, RouteTakenAndAnswerJudged) {
  const RoutedRow& routed = GetParam();
  const KernelJudgement judgement =
      judgeKernelOperation(routed.row, routed.operation, routed.expected);
  EXPECT_TRUE(judgement.passed) << judgement.failure;
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedBooleanRoutes, ::testing::ValuesIn(routedRows()),
                         [](const ::testing::TestParamInfo<RoutedRow>& info) {
                           return region_judge::TestNameOf(region_judge::TableRow{
                               std::string(routeName(info.param.route)) + " " + info.param.row.name,
                               {}});
                         });

// The routes no row of a judged table can take, each with why: every other route has a row
// above that expects it.
struct UnjudgedRoute {
  BooleanRoute route;
  const char* why;
};

const UnjudgedRoute unjudgedRoutes[] = {
    {BooleanRoute::sweepGaveUp,
     "only a fault of the polygon sweep, which finds itself inconsistent, takes it"},
    {BooleanRoute::sweptPairsOverflow,
     "a lone contour whose curves' boxes overlap in some four million pairs takes it "
     "(curve_box_sweep_test lowers the bound)"},
    {BooleanRoute::clipApart,
     "clipping answers open pieces, which the region judge does not read "
     "(boolean_clipping_test holds it)"},
    {BooleanRoute::clipCut,
     "clipping answers open pieces, which the region judge does not read "
     "(boolean_clipping_test holds it)"},
};

TEST(JudgedBooleanRoutes, EveryRouteHasARowOrAReason) {
  const std::vector<RoutedRow> rows = routedRows();
  for (int k = 0; k < booleanRouteCount; ++k) {
    const auto route = static_cast<BooleanRoute>(k);
    bool expected = false;
    for (const RoutedRow& row : rows) expected = expected || row.expected.taken.contains(route);
    bool excused = false;
    for (const UnjudgedRoute& unjudged : unjudgedRoutes)
      excused = excused || unjudged.route == route;
    EXPECT_TRUE(expected != excused)
        << routeName(route)
        << (expected ? ": has a row, and a reason for none" : ": has no row and no reason");
  }
}

}  // namespace
}  // namespace bvx::kernel_judged
