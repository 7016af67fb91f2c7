// Path text to draw vectors: the two readers, the emission rule, the blade angles of a
// vector list and the path text echoed to the host.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "DrawVectorText.h"
#include "cutpath/DrawVectorEmission.h"
#include "cutpath/PathTextReaders.h"
#include "cutpath/PathToDrawVectors.h"

namespace nb = NativeModel::Bridge;

namespace {

nb::PBDrawVectors Convert(const std::string& path, int algorithm, int tool, int machineType = NativeModel::ORVIDA_MT) {
  nb::PBDrawVectors vectors;
  double bladeAngle = 0.0;
  bool known = false;
  AppendDrawVectors(path, false, bladeAngle, known, algorithm, tool, 1.0, 0.01, vectors, machineType);
  return vectors;
}

}  // namespace

TEST(PathConversion, ReadsTheHostPathSyntax) {
  struct Case {
    const char* path;
    int algorithm;
    int tool;
    const char* vectors;
  };
  const std::vector<Case> cases = {
      {"M 10 20 L 30 20 Z", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 10 20, L 30 20, L 10 20, M 10 20"},
      // The pen and the stylus touch down at every move.
      {"M 10 20 L 30 20 Z", nb::PTP_FORCE_USE_CURVES, NativeModel::STYLUS_TT,
       "M 10 20, L 10 20, L 30 20, L 10 20, M 10 20"},
      {"M 10 20 M 5 5", nb::PTP_DEFAULT_RULES, NativeModel::PEN_DT_TT, "M 10 20, L 10 20, M 5 5, L 5 5, M 5 5"},
      // Closing where the contour started adds nothing.
      {"M 0 0 L 0 0 Z", nb::PTP_DEFAULT_RULES, NativeModel::DRAG_KNIFE_TT, "M 0 0, L 0 0, M 0 0"},
      {"M 0 0 C 0 10 10 10 10 0", nb::PTP_DEFAULT_RULES, NativeModel::DRAG_KNIFE_TT,
       "M 0 0, C 0 0, C 0 10, C 10 10, C 10 0, M 10 0"},
      {"M 0 0 C 0 10 10 10 10 0", nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET_BEZIER, NativeModel::DRAG_KNIFE_TT,
       "M 0 0, C 0 0, C 0 10, C 10 10, C 10 0, M 10 0"},
      // A curve command may carry several curves; a curve at the start begins at (0, 0).
      {"C 1 1 2 2 3 3 4 4 5 5 6 6", 42, NativeModel::DRAG_KNIFE_TT,
       "C 0 0, C 1 1, C 2 2, C 3 3, C 3 3, C 4 4, C 5 5, C 6 6, M 6 6"},
      {"M 0 0 L 10 10 Z H 5", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT,
       "M 0 0, L 10 10, L 0 0, L 5 0, M 5 0"},
      {"M 1 2 V 7 H -3", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 1 2, L 1 7, L -3 7, M -3 7"},
      // x and y must be separated by white space.
      {"M 1,2", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 1 0, L 2 0, M 2 0"},
      {"M 0 0 L 1 2 3 4", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 0 0, L 1 2, L 3 4, M 3 4"},
      // Relative and other commands are passed over with their numbers.
      {"M 0 0 l 5 5", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 0 0, M 0 0"},
      {"M 0 0 Q 1 2 3 4 L 5 6 A 1 1 0 0 1 9 9", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT,
       "M 0 0, L 5 6, M 5 6"},
      {"M 1e2 -2.5E-1 L .5 -0", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 100 -0.25, L 0.5 0, M 0.5 0"},
      // A number that is not finite counts as 0, whatever its form.
      {"M inf 5 L nan -infinity L 1e999 7", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT,
       "M 0 5, L 0 0, L 0 7, M 0 7"},
      {"", nb::PTP_DEFAULT_RULES, NativeModel::DRAG_KNIFE_TT, "M 0 0"},
      {"   ,, ", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 0 0"},
      // Trailing blanks end the reading; they repeat no command.
      {"M 3 4 L 5 6   ", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT, "M 3 4, L 5 6, M 5 6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VectorsText(Convert(c.path, c.algorithm, c.tool)), c.vectors) << "\"" << c.path << "\"";
  }
}

TEST(PathConversion, FlattensCurvesOntoTheCurveAndEndsExactly) {
  const nb::PBDrawVectors vectors = Convert("M 0 0 C 0 10 10 10 10 0", nb::PTP_FORCE_NO_OFFSET_NO_CURVES, 2);
  ASSERT_GT(vectors.vectors_size(), 4);
  const auto& list = vectors.vectors();
  EXPECT_EQ(VectorsText(vectors).substr(0, 5), "M 0 0");
  for (int i = 1; i + 1 < list.size(); ++i) {
    EXPECT_EQ(list[i].cut_type(), nb::DVT_LINE_TO);
    // The curve is x(t) = 10 t^2 (3 - 2 t) ... close to it means within a small band
    // around the parabola-like arc between y = 0 and its peak 7.5.
    EXPECT_GE(list[i].point().y(), 0.0);
    EXPECT_LE(list[i].point().y(), 7.5 + 0.1);
  }
  EXPECT_EQ(list[list.size() - 2].point().x(), 10.0);
  EXPECT_EQ(list[list.size() - 2].point().y(), 0.0);
  EXPECT_EQ(list[list.size() - 1].cut_type(), nb::DVT_MOVE_TO);
}

// At every size and distance from the origin a flattened curve starts and ends on its
// end points exactly and never leaves its control polygon's box. (Long pieces are split
// below about two points, so a curve a kilometre long already flattens into a million
// points: sizes stop at 1e3 here.)
TEST(PathConversion, FlattenedCurvesStayInsideTheirControlBoxAtEveryScale) {
  std::mt19937_64 random(1234);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const double scale : {1e-2, 1.0, 1e3}) {
    for (const double origin : {0.0, 1e6, -3e7}) {
      for (int round = 0; round < 4; ++round) {
        double p[8];
        for (double& v : p) v = origin + scale * unit(random);
        char text[400];
        std::snprintf(text, sizeof text, "M %.17g %.17g C %.17g %.17g %.17g %.17g %.17g %.17g", p[0], p[1], p[2], p[3],
                      p[4], p[5], p[6], p[7]);
        const PathPointList points = ReadFlattenedPathPoints(text, 0.01);
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front().kind, nb::DVT_MOVE_TO);
        EXPECT_EQ(points.front().x, p[0]);
        EXPECT_EQ(points.back().x, p[6]);
        EXPECT_EQ(points.back().y, p[7]);
        const double minX = std::min({p[0], p[2], p[4], p[6]}), maxX = std::max({p[0], p[2], p[4], p[6]});
        const double minY = std::min({p[1], p[3], p[5], p[7]}), maxY = std::max({p[1], p[3], p[5], p[7]});
        const double slack = 1e-12 * (std::abs(origin) + scale);
        for (const PathPoint& q : points) {
          EXPECT_TRUE(q.x >= minX - slack && q.x <= maxX + slack && q.y >= minY - slack && q.y <= maxY + slack) << text;
        }
      }
    }
  }
}

TEST(PathConversion, ReplacesEarlierVectorsOfTheList) {
  nb::PBDrawVectors vectors;
  double angle = 0.0;
  bool known = false;
  AppendDrawVectors("M 0 0 L 5 0", false, angle, known, 1, 2, 1.0, 0.01, vectors, 11);
  AppendDrawVectors("M 7 7", false, angle, known, 1, 2, 1.0, 0.01, vectors, 11);
  EXPECT_EQ(VectorsText(vectors), "M 7 7, M 7 7");
}

TEST(PathConversion, BladeAnglesFollowTheStraightVectors) {
  // One move and one line with an unknown blade: entry and exit run the same way.
  nb::PBDrawVectors vectors = Convert("M 0 0 L 10 10", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT);
  EXPECT_DOUBLE_EQ(vectors.in_blade_angle(), -45.0);
  EXPECT_DOUBLE_EQ(vectors.blade_angle(), -45.0);
  EXPECT_DOUBLE_EQ(vectors.out_blade_angle(), -45.0);

  // The pen's touch-down repeats the first point: no direction, angle 0.
  vectors = Convert("M 0 0 L 10 10", nb::PTP_FORCE_USE_CURVES, NativeModel::PEN_DT_TT);
  EXPECT_EQ(vectors.in_blade_angle(), 0.0);
  EXPECT_DOUBLE_EQ(vectors.out_blade_angle(), -45.0);

  // Curves and moves after the first vector do not count for the exit angle.
  vectors = Convert("M 0 0 L 0 10 C 5 5 5 5 20 20 M 40 40", nb::PTP_FORCE_USE_CURVES, NativeModel::DRAG_KNIFE_TT);
  EXPECT_DOUBLE_EQ(vectors.out_blade_angle(), -90.0);

  // A known blade keeps its entry angle, and the exit angle goes back to the caller.
  double angle = 33.0;
  bool known = true;
  AppendDrawVectors("M 0 0 L -5 0", false, angle, known, 1, 2, 1.0, 0.01, vectors, 11);
  EXPECT_EQ(vectors.in_blade_angle(), 33.0);
  EXPECT_EQ(vectors.blade_angle(), 33.0);
  EXPECT_DOUBLE_EQ(angle, 180.0);
}

TEST(PathConversion, TheFirstPathOfAMatStartsFromTheMachinesBlade) {
  const nb::PBDrawVectors none;
  nb::PBDrawVectors brelloc;
  nb::PBDrawVectors orvida;
  // A drag knife cutting straight up the mat (travel angle -90 with y down).
  AppendDrawVectorsAfter("M 0 0 L 0 10", false, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET, 2, brelloc, none, 1.0, 0.01,
                         NativeModel::BRELLOC_MT);
  AppendDrawVectorsAfter("M 0 0 L 0 10", false, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET, 2, orvida, none, 1.0, 0.01,
                         NativeModel::ORVIDA_MT);
  // The blade stands at 0 degrees: a swivel from (1, 1) around the shifted start.
  EXPECT_EQ(brelloc.in_blade_angle(), 0.0);
  EXPECT_EQ(RoundedVectorsText(brelloc, 9).substr(0, 5), "M 1 1");
  // The blade takes the first segment's direction: no swivel.
  EXPECT_EQ(VectorsText(orvida), "M 0 1, L 0 11, M 0 11");
  EXPECT_DOUBLE_EQ(orvida.in_blade_angle(), -90.0);

  // Later paths take the previous path's exit angle.
  nb::PBDrawVectors previous;
  previous.add_vectors();
  previous.set_out_blade_angle(-90.0);
  nb::PBDrawVectors next;
  AppendDrawVectorsAfter("M 5 0 L 5 10", false, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET, 2, next, previous, 1.0, 0.01,
                         NativeModel::BRELLOC_MT);
  EXPECT_EQ(VectorsText(next), "M 5 1, L 5 11, M 5 11");
  EXPECT_EQ(next.in_blade_angle(), -90.0);
}

TEST(PathConversion, HostPreviewFillsVectorsAndText) {
  nb::PBCommonBridge envelope;
  envelope.mutable_draw_vectors()->add_vectors();
  PathToDrawVectors("M 10 20 L 30 20 Z", 1.0, nb::PTP_FORCE_USE_CURVES, envelope, 0.01);
  EXPECT_EQ(VectorsText(envelope.draw_vectors()), "M 10 20, L 10 20, L 30 20, L 10 20, M 10 20");
  EXPECT_EQ(envelope.message(), " M 10 20 L 10 20 L 30 20 L 10 20 M 10 20");

  PathToDrawVectors("M 0 0 C 0 10 10 10 10 0", 1.0, nb::PTP_DEFAULT_RULES, envelope, 0.01);
  EXPECT_EQ(envelope.message(), " M 0 0 L 0 0 M 10 0");

  // Moves alone give the drag knife nothing to cut.
  PathToDrawVectors("M 5 5", 1.0, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET, envelope, 0.01);
  EXPECT_EQ(envelope.draw_vectors().vectors_size(), 0);
  EXPECT_EQ(envelope.message(), "");
}

TEST(PathConversion, PathTextWritesSixSignificantDigits) {
  nb::PBDrawVectors vectors;
  const auto add = [&](nb::PBDrawVectorType kind, double x, double y) { AddVector(vectors, kind, x, y); };
  add(nb::DVT_MOVE_TO, 1234567.89, 0.1 + 0.2);
  add(nb::DVT_LINE_IN, -0.000012345678, 100000);
  add(nb::DVT_CURVE_TO, 1, 1);
  add(nb::DVT_LINE_OUT, 2.5, -7);
  add(nb::DVT_END_PATH, 3, 3);
  EXPECT_EQ(DrawVectorsToPathText(vectors), " M 1.23457e+06 0.3 L -1.23457e-05 100000 L 2.5 -7");
}

TEST(PathConversion, OrientationPointLiesAnEighthAlongTheAngle) {
  const PathPoint p = OffsetPointAlongAngle({nb::DVT_MOVE_TO, 0.0, 0.0}, 90.0);
  EXPECT_NEAR(p.x, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(p.y, 0.125);
  const PathPoint q = OffsetPointAlongAngle({nb::DVT_MOVE_TO, 2.0, 3.0}, 180.0);
  EXPECT_DOUBLE_EQ(q.x, 1.875);
  EXPECT_NEAR(q.y, 3.0, 1e-15);
}
