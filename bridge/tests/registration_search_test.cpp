// Both registration-mark searches against an exact model of a printed mark (the fake
// machine's PrintedMark, asked directly instead of through the machine): marks turned
// a few degrees, scaled near 1 and moved are measured back, and a search that loses an
// edge stops there.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fake_machine/PrintedMark.h"
#include "interaction/RegistrationMarkSearch.h"

namespace nb = NativeModel::Bridge;
using fake_machine::MarkPoint;
using fake_machine::PrintedMark;

namespace {

// The cut calibration's default mark.
RegistrationMark DefaultMark() {
  RegistrationMark mark;
  mark.x = 0.75;
  mark.y = 1.0;
  mark.imageWidth = 6.0;
  mark.imageHeight = 7.5;
  mark.lineWidth = 0.059;
  mark.padding = 0.25;
  return mark;
}

PrintedMark PrintedAt(const RegistrationMark& mark, double degrees, double scaleX, double scaleY, double dx,
                      double dy) {
  return PrintedMark({{mark.x, mark.y}, mark.OuterWidth(), mark.OuterHeight(), mark.lineWidth},
                     {degrees, scaleX, scaleY, {dx, dy}});
}

std::optional<_POINTDOUBLE> Edge(const PrintedMark& printed, const _POINTDOUBLE& from, const _POINTDOUBLE& to) {
  const std::optional<MarkPoint> edge = printed.FirstEdge({from.x, from.y}, {to.x, to.y});
  if (!edge) return std::nullopt;
  return _POINTDOUBLE{edge->x, edge->y};
}

// The sensor exactly: the first place from paper onto ink along the line.
EdgePointProbeFn ExactProbe(const PrintedMark& printed, std::vector<int>* edges = nullptr) {
  return [&printed, edges](const _POINTDOUBLE& from, const _POINTDOUBLE& to, int scanNumber, int, _POINTDOUBLE& point,
                           IInteraction*, float) {
    if (edges != nullptr) edges->push_back(scanNumber);
    const auto edge = Edge(printed, from, to);
    if (edge) point = *edge;
    return edge.has_value();
  };
}

EdgeMeasurementFn ExactMeasurement(const PrintedMark& printed) {
  return [&printed](const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction*, int, bool, int, float,
                    _POINTDOUBLE& point) {
    const auto edge = Edge(printed, from, to);
    if (edge) point = *edge;
    return edge ? nb::kSuccess : nb::kNoFiducials;
  };
}

// Where the search should put the image's corner: `inset` along both sides from the
// frame point (`u`, `u`) of the printed mark.
MarkPoint Along(const PrintedMark& printed, double degrees, double u, double inset) {
  const MarkPoint corner = printed.Place(u, u);
  const double a = degrees * M_PI / 180.0;
  return {corner.x + inset * (std::cos(a) - std::sin(a)), corner.y + inset * (std::sin(a) + std::cos(a))};
}

}  // namespace

// The current search finds the outer edges of the top and left lines and the inner
// edges of the right and bottom ones: the allowance of 0.0625 added to each side makes
// up for that line. The classic search finds the middle of every line.
TEST(RegistrationMarkSearch, BothSearchesRecoverTurnScaleAndShift) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> turn(-2.0, 2.0);
  std::uniform_real_distribution<double> stretch(0.99, 1.01);
  std::uniform_real_distribution<double> shift(-0.1, 0.1);
  const RegistrationMark mark = DefaultMark();
  const double W = mark.OuterWidth();
  const double H = mark.OuterHeight();
  const double m = mark.Border();
  const double lw = mark.lineWidth;
  for (int round = 0; round < 25; ++round) {
    const double degrees = turn(random);
    const double sx = stretch(random);
    const double sy = stretch(random);
    const PrintedMark printed = PrintedAt(mark, degrees, sx, sy, shift(random), shift(random));
    SCOPED_TRACE(testing::Message() << "turned " << degrees << " scaled " << sx << " by " << sy);
    const double expectedScaleX = (sx * (W - lw) + 0.0625 - 2 * m) / (W - 2 * m);
    const double expectedScaleY = (sy * (H - lw) + 0.0625 - 2 * m) / (H - 2 * m);
    // What the image's corner truly is, and how near both searches come to it.
    const MarkPoint imageCorner = printed.Place(m, m);

    RegistrationResult current;
    ASSERT_TRUE(ScanRegistrationMark(mark, nullptr, 1, current, ExactProbe(printed)));
    EXPECT_NEAR(current.angle, degrees, 1e-9);
    EXPECT_NEAR(current.verticalAngle, degrees + 90, 1e-9);
    EXPECT_NEAR(current.scaleX, expectedScaleX, 1e-9);
    EXPECT_NEAR(current.scaleY, expectedScaleY, 1e-9);
    const MarkPoint currentOffset = Along(printed, degrees, 0.0, m);
    EXPECT_NEAR(current.offsetX, currentOffset.x, 1e-9);
    EXPECT_NEAR(current.offsetY, currentOffset.y, 1e-9);
    EXPECT_NEAR(current.scaleX, sx, 2e-3);
    EXPECT_NEAR(current.offsetX, imageCorner.x, 5e-3);
    EXPECT_NEAR(current.offsetY, imageCorner.y, 5e-3);

    nb::PBFiducialOffset classic;
    ASSERT_TRUE(ScanRegistrationMarkClassic(mark, nullptr, 1, classic, 12, ExactMeasurement(printed)));
    EXPECT_NEAR(classic.angle(), degrees, 1e-6);
    EXPECT_NEAR(classic.scale().width(), expectedScaleX, 1e-6);
    EXPECT_NEAR(classic.scale().height(), expectedScaleY, 1e-6);
    const MarkPoint classicOffset = Along(printed, degrees, lw / 2, m);
    EXPECT_NEAR(classic.offset().x(), classicOffset.x, 1e-6);
    EXPECT_NEAR(classic.offset().y(), classicOffset.y, 1e-6);
    // Half the frame line, as the sensor crosses it.
    EXPECT_NEAR(classic.y_shim(), sy * lw / 2 / std::cos(degrees * M_PI / 180), 1e-6);
  }
}

TEST(RegistrationMarkSearch, CurrentSearchMeasuresEachEdgeInItsOrder) {
  const RegistrationMark mark = DefaultMark();
  const PrintedMark printed = PrintedAt(mark, 0.0, 1.0, 1.0, 0.0, 0.0);
  std::vector<int> edges;
  RegistrationResult result;
  ASSERT_TRUE(ScanRegistrationMark(mark, nullptr, 1, result, ExactProbe(printed, &edges)));
  EXPECT_EQ(edges, (std::vector<int>{1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8}));
  // The aligned mark where it was meant to be: no turn, the image where it was printed.
  EXPECT_NEAR(result.angle, 0.0, 1e-12);
  EXPECT_NEAR(result.verticalAngle, 90.0, 1e-12);
  EXPECT_NEAR(result.offsetX, mark.x + mark.Border(), 1e-12);
  EXPECT_NEAR(result.offsetY, mark.y + mark.Border(), 1e-12);
  EXPECT_DOUBLE_EQ(result.clientRect.size.width, mark.OuterWidth());
  EXPECT_DOUBLE_EQ(result.idealPoints[0].x, mark.x + 0.5);
  EXPECT_DOUBLE_EQ(result.idealPoints[0].y, mark.y);
  EXPECT_NEAR(result.foundPoints[0].y, mark.y, 1e-12);
  // The second pass of the right side stops at the line's inner edge.
  EXPECT_NEAR(result.foundPoints[4].x, mark.x + mark.OuterWidth() - mark.lineWidth, 1e-12);
}

TEST(RegistrationMarkSearch, ProbeFailingAtEdgeThreeKeepsTheFirstTwoAndStops) {
  const RegistrationMark mark = DefaultMark();
  const PrintedMark printed = PrintedAt(mark, 1.0, 1.0, 1.0, 0.05, -0.05);
  const EdgePointProbeFn exact = ExactProbe(printed);
  std::vector<int> asked;
  const EdgePointProbeFn failsAtThree = [&](const _POINTDOUBLE& from, const _POINTDOUBLE& to, int scanNumber,
                                            int repeat, _POINTDOUBLE& point, IInteraction* job, float lane) {
    asked.push_back(scanNumber);
    return scanNumber != 3 && exact(from, to, scanNumber, repeat, point, job, lane);
  };
  RegistrationResult result;
  EXPECT_FALSE(ScanRegistrationMark(mark, nullptr, 1, result, failsAtThree));
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  nb::PBFiducialOffset offset;
  CopyRegistrationResult(result, offset);
  EXPECT_NE(offset.sensor_found_point_1().y(), 0.0);
  EXPECT_NE(offset.sensor_found_point_2().x(), 0.0);
  EXPECT_EQ(offset.sensor_found_point_3().x(), 0.0);
  EXPECT_EQ(offset.sensor_found_point_8().y(), 0.0);
  EXPECT_FALSE(offset.has_sensor_found_point_1b());
}

TEST(RegistrationMarkSearch, EdgesThatGiveNoCornerEndTheCurrentSearchBeforeEdgeFive) {
  // A sensor that reports the same point for every edge: the top and left lines are no
  // lines, and nothing tells where the other sides are.
  const RegistrationMark mark = DefaultMark();
  std::vector<int> asked;
  const EdgePointProbeFn stuck = [&asked](const _POINTDOUBLE&, const _POINTDOUBLE&, int scanNumber, int,
                                          _POINTDOUBLE& point, IInteraction*, float) {
    asked.push_back(scanNumber);
    point = {3.0, 3.0};
    return true;
  };
  RegistrationResult result;
  EXPECT_FALSE(ScanRegistrationMark(mark, nullptr, 1, result, stuck));
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RegistrationMarkSearch, ClassicSearchStopsAtAMissedEdgeWithWhatItFound) {
  const RegistrationMark mark = DefaultMark();
  const PrintedMark printed = PrintedAt(mark, 0.0, 1.0, 1.0, 0.0, 0.0);
  const EdgeMeasurementFn exact = ExactMeasurement(printed);
  std::vector<std::pair<int, bool>> asked;
  const EdgeMeasurementFn missesFourth = [&](const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* job,
                                             int edge, bool backwards, int repeat, float lane, _POINTDOUBLE& point) {
    asked.emplace_back(edge, backwards);
    if (edge == 4) return static_cast<int>(nb::kNoFiducials);
    return exact(from, to, job, edge, backwards, repeat, lane, point);
  };
  nb::PBFiducialOffset offset;
  EXPECT_FALSE(ScanRegistrationMarkClassic(mark, nullptr, 1, offset, 12, missesFourth));
  EXPECT_EQ(asked,
            (std::vector<std::pair<int, bool>>{{1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {4, false}}));
  EXPECT_NEAR(offset.sensor_found_point_1().y(), mark.y, 1e-12);
  EXPECT_NEAR(offset.sensor_found_point_1b().y(), mark.y + mark.lineWidth, 1e-12);
  EXPECT_FLOAT_EQ(offset.y_shim(), static_cast<float>(mark.lineWidth / 2));
  EXPECT_DOUBLE_EQ(offset.fiducial_reported_by_client().size().height(), mark.OuterHeight());
  EXPECT_FALSE(offset.has_sensor_found_point_4());
  EXPECT_TRUE(offset.has_ideal_point_4());
}
