// The mat-cut execution plan: tools by line type, vectors numbered across the mat,
// pass counts and progress totals, metrics and sorting distances, and plans of random
// mats in which every contour appears exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "ArtTypes.h"
#include "cutpath/MatCutExecutionPlan.h"
#include "cutpath/MatPathOrdering.h"

namespace nb = NativeModel::Bridge;

namespace {

// A pass count of 0 leaves the multipass setting unwritten, so a test can tell a tool that asked
// for one pass from a tool that asked for none. The returned pointer belongs to tools and serves
// only to chain further settings.
nb::PBToolInfo* AddTool(nb::PBBridgeSelectedTools& tools, int tool, int line, int passes = 0) {
  nb::PBToolInfo* info = tools.add_tools();
  info->set_tool(static_cast<NativeModel::PBToolType>(tool));
  info->set_line(static_cast<NativeModel::PBArtType>(line));
  if (passes > 0) info->mutable_tool_from_api()->mutable_precisionmode()->set_multipass(passes);
  return info;
}

// The fiducial id -1 means that the path sits on no registration mark, so the mats here need no
// mark data.
nb::PBMatPathData* AddPath(nb::PBMatPathData& mat, const std::string& id, int line, const std::string& text) {
  nb::PBMatPathData* path = mat.add_image_data();
  path->set_path_id(id);
  path->set_fiducial_id(-1);
  path->set_actual_path_type(static_cast<NativeModel::PBArtType>(line));
  path->set_path_data(text);
  return path;
}

struct Planned {
  int result = 0;
  nb::PBMatCutExecutionPlan plan;
  nb::PBProgress progress;
  double bladeAngle = 0.0;
};

// The mat is taken by value, so one mat can be planned several times from the same starting state.
// A test that has to see what the planner does to the mat itself must call
// GenerateMatCutExecutionPlan directly.
Planned Plan(const nb::PBBridgeSelectedTools& tools, nb::PBMatPathData mat, int machine = 11, bool restart = false) {
  Planned planned;
  planned.result = GenerateMatCutExecutionPlan({}, tools, restart, machine, nullptr, mat, planned.bladeAngle,
                                               planned.progress, planned.plan, true, false, 144);
  return planned;
}

}  // namespace

TEST(MatCutPlan, EmptyMatGivesAnEmptyPlan) {
  // With no paths, an empty tool list is no error, and the plan still gets its id of eight
  // characters. The same empty list fails as soon as the mat holds a path.
  const Planned planned = Plan({}, {});
  EXPECT_EQ(planned.result, nb::kSuccess);
  EXPECT_EQ(planned.plan.id().size(), 8u);
  EXPECT_EQ(planned.plan.mat_path_data().image_data_size(), 0);
  EXPECT_EQ(planned.plan.sorting_distances().move_distances_size(), 0);
  EXPECT_EQ(planned.plan.sorting_distances().cumulative_cut_area_pt(), 0.0);
  EXPECT_EQ(planned.plan.grouped_executions_size(), 0);
}

TEST(MatCutPlan, LineTypeWithoutToolChangesNothing) {
  nb::PBBridgeSelectedTools tools;
  AddTool(tools, NativeModel::DRAG_KNIFE_TT, kCut);
  nb::PBMatPathData mat;
  AddPath(mat, "a", kDraw, "M 0 0 L 1 1");
  nb::PBMatPathData untouched = mat;
  Planned planned;
  // Called without the helper, because the helper's copy would hide a change to the mat. The knife
  // covers kCut only, so the kDraw path finds no tool.
  EXPECT_EQ(GenerateMatCutExecutionPlan({}, tools, false, 11, nullptr, mat, planned.bladeAngle, planned.progress,
                                        planned.plan, true, false, 144),
            nb::kInvalidMaterialSetting);
  EXPECT_EQ(mat.SerializeAsString(), untouched.SerializeAsString());
  EXPECT_EQ(Plan({}, mat).result, nb::kInvalidMaterialSetting);  // an empty map with paths
}

TEST(MatCutPlan, VectorsAreNumberedAcrossTheMatAndCounted) {
  nb::PBBridgeSelectedTools tools;
  // Curves are forced so that the knife's offset conversion adds no vectors of its own and the
  // counts below can be worked out by hand.
  AddTool(tools, NativeModel::DRAG_KNIFE_TT, kCut, 3)->set_path_to_points_algorithm(nb::PTP_FORCE_USE_CURVES);
  AddTool(tools, NativeModel::PEN_DT_TT, kDraw);
  nb::PBMatPathData mat;
  // One path with two contours: each is a move, two drawn lines, the line that Z closes with, and
  // a lift, which makes five vectors.
  AddPath(mat, "two squares", kCut, "M 0 0 L 10 0 L 10 10 Z M 20 0 L 30 0 L 30 10 Z");
  AddPath(mat, "pen", kDraw, "M 0 50 L 40 50");
  const Planned planned = Plan(tools, mat);
  ASSERT_EQ(planned.result, nb::kSuccess);
  const nb::PBMatPathData& planMat = planned.plan.mat_path_data();
  ASSERT_EQ(planMat.image_data_size(), 3);
  // Drawing before cutting; each cut square a path of its own.
  EXPECT_EQ(planMat.image_data(0).path_id(), "pen");
  // The counter is declared outside both loops and never set back, so numbering that restarted at
  // a path or a contour would fail here.
  int expected = 0;
  for (const nb::PBMatPathData& path : planMat.image_data()) {
    EXPECT_EQ(path.path_data(), "");
    for (const nb::PBPathSplitData& contour : path.path_split_data()) {
      EXPECT_EQ(contour.path(), "") << "kept only on request";
      for (const nb::PBDrawVector& vector : contour.vectors().vectors()) EXPECT_EQ(vector.command_number(), expected++);
    }
  }
  // Pen: move, touch-down, line, lift. Squares: move, three lines, lift.
  EXPECT_EQ(planMat.image_data(0).total_v3(), 4u);
  EXPECT_EQ(planMat.image_data(0).total_num_passes(), 1u);
  EXPECT_EQ(planMat.image_data(1).total_v3(), 15u);  // three passes of five
  EXPECT_EQ(planMat.image_data(1).total_this_pass_v3(), 5u);
  EXPECT_EQ(planMat.image_data(1).total_num_passes(), 3u);
  EXPECT_EQ(planMat.image_data(1).art_tool(), NativeModel::DRAG_KNIFE_TT);

  const nb::PBProgress& progress = planned.progress;
  ASSERT_EQ(progress.line_progress_size(), 2);
  // The cut line has the first progress entry although the pen path leads the plan, so an index
  // into the plan's paths is no index into the line progress.
  EXPECT_EQ(progress.line_progress(0).line_type(), kCut);
  EXPECT_EQ(progress.line_progress(0).total_num_passes(), 3);
  // Two squares of five vectors in three passes: 2 * 5 * 3 = 30. With the pen's four vectors the
  // mat total is 34.
  EXPECT_EQ(progress.line_progress(0).total_v3(), 30);
  // The pen tool set no pass count, and the line's entry reports that as 0, while the path itself
  // counts one pass. The vector total still includes that one pass.
  EXPECT_EQ(progress.line_progress(1).total_num_passes(), 0);
  EXPECT_EQ(progress.line_progress(1).total_v3(), 4);
  EXPECT_EQ(progress.mat().total_v3(), 34);
}

TEST(MatCutPlan, FirstToolOfALineForTheMapLastForTheConversion) {
  nb::PBBridgeSelectedTools tools;
  AddTool(tools, NativeModel::DRAG_KNIFE_TT, kCut);
  // The second tool for the same line type differs from the first in both tool and algorithm, so
  // the checks can tell which of the two each step used.
  AddTool(tools, NativeModel::PEN_DT_TT, kCut)->set_path_to_points_algorithm(nb::PTP_FORCE_USE_CURVES);
  nb::PBMatPathData mat;
  AddPath(mat, "a", kCut, "M 0 0 L 10 0");
  const Planned planned = Plan(tools, mat);
  const nb::PBMatPathData& path = planned.plan.mat_path_data().image_data(0);
  EXPECT_EQ(path.art_tool(), NativeModel::DRAG_KNIFE_TT);
  // Converted as the pen: a touch-down after the move, no drag-knife shift.
  ASSERT_EQ(path.path_split_data(0).vectors().vectors_size(), 4);
  // Vector 1 is the touch-down. It stays at the path's start, x = 0, where a knife offset would
  // have moved it along the line.
  EXPECT_EQ(path.path_split_data(0).vectors().vectors(1).point().x(), 0.0);
}

TEST(MatCutPlan, RestartWithATangentialBladeLeavesOnlyItsLines) {
  nb::PBBridgeSelectedTools tools;
  AddTool(tools, NativeModel::TANGENTIAL_BLADE_TT, kCut, 2);
  AddTool(tools, NativeModel::SCORING_WHEEL_TT, kScore, 2);
  nb::PBMatPathData mat;
  AddPath(mat, "cut", kCut, "M 0 0 L 10 0");
  AddPath(mat, "fold", kScore, "M 0 5 L 10 5");
  // Both tools ask for two passes, so the single pass expected below can only come from the
  // restart flag.
  const Planned planned = Plan(tools, mat, 11, true);
  const nb::PBProgress& progress = planned.progress;
  ASSERT_EQ(progress.line_progress_size(), 2);
  EXPECT_EQ(progress.line_progress(0).total_num_passes(), 1);
  EXPECT_EQ(progress.line_progress(0).sent_v3(), 0);
  EXPECT_GT(progress.line_progress(0).total_v3(), 1);
  // The scoring line counts as finished, with one sent out of a total of one, while the blade's
  // line starts at zero sent with its real vector total. Sent equal to total is what marks a line
  // with nothing left to do.
  EXPECT_EQ(progress.line_progress(1).sent_v3(), 1);
  EXPECT_EQ(progress.line_progress(1).total_v3(), 1);
  for (const nb::PBMatPathData& path : planned.plan.mat_path_data().image_data()) {
    EXPECT_EQ(path.total_num_passes(), 1u);
    // Paths are picked by line type, not by index, so the test does not depend on the order of the
    // plan.
    if (path.actual_path_type() == kScore) {
      EXPECT_EQ(path.sent_v3(), 1);
      EXPECT_EQ(path.total_v3(), 1u);
    }
  }
}

TEST(MatCutPlan, MetricsAndDistances) {
  nb::PBMatPathData flat;
  nb::PBPathSplitData* contour = flat.add_path_split_data();
  // Two points at the same height, (10, 20) and (40, 20), give a box with a width but no height.
  for (const double x : {10.0, 40.0}) {
    nb::PBDrawVector* v = contour->mutable_vectors()->add_vectors();
    v->mutable_point()->set_x(x);
    v->mutable_point()->set_y(20.0);
  }
  ComputePathMetrics(flat);
  EXPECT_EQ(flat.path_width_pt(), 30.0);
  // A height of zero is raised to 0.01, so a flat path still has an area above zero.
  EXPECT_EQ(flat.path_height_pt(), 0.01);
  EXPECT_DOUBLE_EQ(flat.path_length_pt(), std::hypot(10, 20) + 30);  // from the origin
  // The axis lengths carry a sign and count from the origin, earlier point minus later: (0 - 10) +
  // (10 - 40) = -40 across and (0 - 20) + (20 - 20) = -20 down.
  EXPECT_EQ(flat.path_x_length_pt(), -40.0);
  EXPECT_EQ(flat.path_y_length_pt(), -20.0);

  nb::PBMatPathData empty;
  empty.add_path_split_data();
  ComputePathMetrics(empty);
  // A contour without vectors gets a width of 199998 and not 0, and the area is the square of
  // that. Such a path therefore outweighs ordinary ones wherever widths or areas are added up.
  EXPECT_EQ(empty.path_width_pt(), 199998.0);
  EXPECT_EQ(empty.path_area_pt(), 199998.0 * 199998.0);

  nb::PBMatCutExecutionPlan plan;
  *plan.mutable_mat_path_data()->add_image_data() = flat;
  *plan.mutable_mat_path_data()->add_image_data() = flat;
  ComputeSortingDistances(plan);
  const nb::PBSortingDistances& d = plan.sorting_distances();
  ASSERT_EQ(d.move_distances_size(), 2);
  // The first path is measured from the origin, the next from its own start.
  EXPECT_EQ(d.move_distances(0).from_point().x(), 0.0);
  // The distance runs to the path's last point, (40, 20), and not to its first, which gives about
  // 44.72 points.
  EXPECT_DOUBLE_EQ(d.move_distances(0).move_distance_pt(), std::hypot(40, 20));
  EXPECT_EQ(d.move_distances(1).from_point().x(), 10.0);
  EXPECT_EQ(d.move_distances(1).move_distance_pt(), 30.0);
  // Distances are held in points, 72 to the inch: (44.72 + 30) / 72 is about 1.04 inches.
  EXPECT_DOUBLE_EQ(d.total_move_distance_inch(), (std::hypot(40, 20) + 30) / 72);
  // Widths are simply added. The two paths lie exactly on each other and still count 30 + 30.
  EXPECT_EQ(d.cumulative_cut_width_pt(), 60.0);
}

TEST(MatCutPlan, SortingMethodAndBladeSettingsOfTheTools) {
  nb::PBBridgeSelectedTools tools;
  AddTool(tools, NativeModel::DRAG_KNIFE_TT, kCut);
  tools.set_blade_angle_reset_configuration(nb::BAR_FORCE_BLADE_ANGLE_TO_PARAM);
  tools.set_blade_angle_to_force_after_every_path(45);
  // A tolerance that is not a number must not spoil the curve conversion; the vector count of the
  // curved path is checked for this below.
  tools.set_custom_bezier_tolerance(std::nan(""));
  nb::PBMatPathData mat;
  // The paths are added in an order that matches neither expected result, so a plan that did not
  // sort would fail for both machine types. Y grows downwards, which makes the path at 10 the
  // highest.
  AddPath(mat, "low", kCut, "M 0 200 L 10 200");
  AddPath(mat, "second stretch", kCut, "M 0 20000 L 10 20000");
  AddPath(mat, "high", kCut, "M 0 10 C 0 20 10 20 10 10");
  const auto ids = [](const Planned& p) {
    std::string text;
    for (const auto& path : p.plan.mat_path_data().image_data()) text += path.path_id() + ";";
    return text;
  };
  const Planned other = Plan(tools, mat, 0);
  EXPECT_EQ(ids(other), "high;low;second stretch;");
  EXPECT_EQ(other.bladeAngle, 45.0);
  // The first path is the one with the curve. More than five vectors show that it was flattened
  // into several lines and not replaced by one.
  EXPECT_GT(other.plan.mat_path_data().image_data(0).path_split_data(0).vectors().vectors_size(), 5);
  // Machine type 13 orders stretches and paths the other way round.
  EXPECT_EQ(ids(Plan(tools, mat, NativeModel::TAMSEL_MT)), "second stretch;low;high;");
}

// Fixed-seed mats of many contours at every scale: every contour comes back exactly
// once, its vectors numbered on from the last, and the order keeps the rules.
TEST(MatCutPlan, RandomMatsKeepEveryContourOnce) {
  // The generator lives outside the scale loop, so each scale gets fresh shapes. Coordinates can
  // differ between standard libraries and compilers, since neither the distribution's algorithm
  // nor the order of the argument calls below is fixed, so the test checks rules and no exact
  // positions.
  std::mt19937 random(31);
  for (const double scale : {1e-2, 1.0, 1e4, 1e7}) {
    std::uniform_real_distribution<double> coordinate(-scale, scale);
    nb::PBBridgeSelectedTools tools;
    // All three line types that the paths can draw get a tool, because a single type without one
    // would fail the whole plan.
    AddTool(tools, NativeModel::DRAG_KNIFE_TT, kCut);
    AddTool(tools, NativeModel::PEN_DT_TT, kDraw);
    AddTool(tools, NativeModel::SCORING_WHEEL_TT, kScore);
    nb::PBMatPathData mat;
    int contours = 0;
    for (int i = 0; i < 12; ++i) {
      std::string text;
      const int pieces = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < pieces; ++k, ++contours) {
        // Each number takes at most 24 characters with %.17g, so six numbers, the letters and the
        // spaces stay below 160. Seventeen digits bring a double back exactly.
        char piece[200];
        std::snprintf(piece, sizeof piece, "M %.17g %.17g L %.17g %.17g L %.17g %.17g Z ", coordinate(random),
                      coordinate(random), coordinate(random), coordinate(random), coordinate(random),
                      coordinate(random));
        text += piece;
      }
      AddPath(mat, std::to_string(i), std::vector<int>{kCut, kDraw, kScore}[random() % 3], text);
    }
    const Planned planned = Plan(tools, mat);
    ASSERT_EQ(planned.result, nb::kSuccess);
    const nb::PBMatPathData& planMat = planned.plan.mat_path_data();
    std::set<uint32_t> ids;
    int number = 0;
    for (int i = 0; i < planMat.image_data_size(); ++i) {
      const nb::PBMatPathData& path = planMat.image_data(i);
      ASSERT_EQ(path.path_split_data_size(), 1);
      ids.insert(path.path_split_data(0).id());
      for (const nb::PBDrawVector& v : path.path_split_data(0).vectors().vectors()) {
        EXPECT_EQ(v.command_number(), number++);
        EXPECT_TRUE(std::isfinite(v.point().x()) && std::isfinite(v.point().y()));
      }
      if (i > 0) {
        // Only neighbours are compared, and the test is that the later path does not precede the
        // earlier one. Paths that rank equal therefore pass in either order.
        EXPECT_FALSE(MatPathPrecedes("", 7, path, planMat.image_data(i - 1))) << scale;
      }
    }
    // As many different ids as contours, with contours - 1 as the largest, leaves no gap: five ids
    // up to 4 can only be 0, 1, 2, 3 and 4.
    EXPECT_EQ(static_cast<int>(ids.size()), contours) << scale;
    EXPECT_EQ(*ids.rbegin(), static_cast<uint32_t>(contours - 1));
  }
}

// A text that starts with a relative command begins at no point: alone it has no
// place on the mat (an infinite box) and goes last; with an absolute point after it,
// it is placed by that point although its first point lies at the far end of the
// plane. Both are planned at once, as is a path far below the others.
TEST(MatCutPlan, PathsFarAwayOrWithoutAPlaceArePlannedAtOnce) {
  nb::PBBridgeSelectedTools tools;
  AddTool(tools, NativeModel::DRAG_KNIFE_TT, kCut);
  nb::PBMatPathData mat;
  AddPath(mat, "relative", kCut, "l 5 5");
  AddPath(mat, "mixed", kCut, "l 5 5 L 10 10");
  AddPath(mat, "far below", kCut, "M 0 30000 L 10 30000");
  AddPath(mat, "top", kCut, "M 0 0 L 10 0");
  const Planned planned = Plan(tools, mat);
  ASSERT_EQ(planned.result, nb::kSuccess);
  std::string order;
  for (const auto& path : planned.plan.mat_path_data().image_data()) order += path.path_id() + ";";
  // The heights that decide are 0 for the top path, 10 for the absolute point of the mixed one and
  // 30000 for the one far below. The input order is different, so the sort has to do the work.
  EXPECT_EQ(order, "top;mixed;far below;relative;");
  EXPECT_EQ(planned.plan.mat_path_data().image_data(3).quadrant(), kUnplaceableQuadrant);
}
