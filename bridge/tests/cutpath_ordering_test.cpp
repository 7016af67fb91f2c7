// The cutting order of a mat's paths: the comparison of the stable sort, the nearest-
// first order inside the growing band, and paths that have no place on the mat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cutpath/MatPathOrdering.h"

namespace nb = NativeModel::Bridge;

namespace {

// Checks the order in which a mat's paths are cut, from the single comparison up to the whole
// sort. QuadrantPath builds paths with just the fields that the comparison cases vary, while Add
// gives them a place on the mat for the proximity tests. SortMatPaths is expected to respect
// MatPathPrecedes throughout, and nearest-first ordering may rearrange only what that comparison
// leaves equal. Ids turns a result into text so that a whole order is compared at once.
struct PathPlacement {
  const char* id;
  double inX, inY, outX, outY;
  double top = 0.0;
  double height = 0.0;
  int type = NativeModel::CUT_ART_TYPE;
  int quadrant = 1;
};

void Add(nb::PBMatPathData& mat, const PathPlacement& placement) {
  nb::PBMatPathData* path = mat.add_image_data();
  path->set_path_id(placement.id);
  path->mutable_in_point()->set_x(placement.inX);
  path->mutable_in_point()->set_y(placement.inY);
  path->mutable_out_point()->set_x(placement.outX);
  path->mutable_out_point()->set_y(placement.outY);
  path->mutable_bounding_box()->mutable_point()->set_y(placement.top);
  path->mutable_bounding_box()->mutable_size()->set_height(placement.height);
  path->set_actual_path_type(static_cast<NativeModel::PBArtType>(placement.type));
  path->set_quadrant(placement.quadrant);
}

std::string Ids(const nb::PBMatPathData& mat) {
  std::string ids;
  for (const nb::PBMatPathData& path : mat.image_data()) ids += (ids.empty() ? "" : " ") + path.path_id();
  return ids;
}

nb::PBMatPathData QuadrantPath(int quadrant, int type, const std::string& colour = "", int tool = 0, int feature = 0) {
  nb::PBMatPathData path;
  path.set_quadrant(quadrant);
  path.set_actual_path_type(static_cast<NativeModel::PBArtType>(type));
  path.set_path_color(colour);
  path.set_art_tool(static_cast<NativeModel::PBToolType>(tool));
  path.set_distinguishing_feature(feature);
  return path;
}

}  // namespace

TEST(MatPathOrdering, LineTypesCutInTheirFixedOrder) {
  const std::vector<std::pair<int, int>> ranks = {
      // clang-format off
      {NativeModel::SCORE_ART_TYPE, 1},        {NativeModel::DRAW_ART_TYPE, 2},
      {NativeModel::DEBOSS_ART_TYPE, 3},       {NativeModel::DEBOSS_BROAD_ART_TYPE, 4},
      {NativeModel::ENGRAVE_ART_TYPE, 5},      {NativeModel::CORVEL_FINE_ART_TYPE, 6},
      {NativeModel::CORVEL_REGULAR_ART_TYPE, 6}, {NativeModel::CORVEL_BOLD_ART_TYPE, 6},
      {NativeModel::PERFORATE_STITCH_ART_TYPE, 9}, {NativeModel::PERFORATE_ART_TYPE, 10},
      {NativeModel::WAVE_ART_TYPE, 11},        {NativeModel::CUT_ART_TYPE, 12},
      {NativeModel::AUTO_CUTOFF_TYPE, 99},     {NativeModel::NONE_ART_TYPE, 2147483647},
      {NativeModel::PRINT_ART_TYPE, 2147483647}, {55, 2147483647},
      // clang-format on
  };
  // The three CORVEL types share rank 6, so later keys decide between them. 2147483647 is the
  // largest 32-bit int, which puts types without a rank behind even the cut-off's 99.
  for (const auto& [type, rank] : ranks) EXPECT_EQ(ArtTypeOrder(type), rank) << type;
}

TEST(MatPathOrdering, PrecedenceRules) {
  const std::string pen = "#00F";
  struct Case {
    const char* what;
    nb::PBMatPathData a, b;
    int method;
    bool aFirst;
  };
  // The keys apply in turn: quadrant, rank, pen colour, tool, feature, and a later one counts only
  // when the earlier ones tie. In the first case b has the better rank, as type 4 goes before type
  // 1, yet a wins by its quadrant. By bytes '0' is less than 'F', so #0F0 precedes #F00. Equal
  // paths must give false, because a stable sort needs a strict ordering.
  const std::vector<Case> cases = {
      {"earlier stretch first", QuadrantPath(1, 1), QuadrantPath(2, 4), 7, true},
      {"later stretch first when decreasing", QuadrantPath(1, 1), QuadrantPath(2, 4), 8, false},
      {"scoring before cutting", QuadrantPath(1, 4), QuadrantPath(1, 1), 7, true},
      {"cut-off after cutting", QuadrantPath(1, 98), QuadrantPath(1, 1), 7, false},
      {"no rank after the cut-off", QuadrantPath(1, 0), QuadrantPath(1, 98), 0, false},
      {"first pen first", QuadrantPath(1, 2, "#F00"), QuadrantPath(1, 2, pen), 7, false},
      {"other pens by their bytes", QuadrantPath(1, 10, "#0F0"), QuadrantPath(1, 10, "#F00"), 7, true},
      {"a prefix first", QuadrantPath(1, 12, "#F0"), QuadrantPath(1, 12, "#F00"), 7, true},
      {"colours do not count for cut lines", QuadrantPath(1, 1, "#F00", 3), QuadrantPath(1, 1, "#0F0", 2), 7, false},
      {"smaller tool first", QuadrantPath(1, 2, pen, 2), QuadrantPath(1, 2, pen, 4), 7, true},
      {"smaller feature first", QuadrantPath(1, 1, "", 2, 5), QuadrantPath(1, 1, "", 2, 3), 7, false},
      {"equal paths", QuadrantPath(1, 1, "", 2, 3), QuadrantPath(1, 1, "", 2, 3), 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatPathPrecedes(pen, c.method, c.a, c.b), c.aFirst) << c.what;
}

TEST(MatPathOrdering, BandWaitsForLowerPathsHoweverNear) {
  nb::PBMatPathData mat;
  // B starts right where the head stands but reaches far down the mat; C is far to
  // the side but within the first band.
  Add(mat, {"A", 0, 0, 10, 0, 0, 0});
  // The box reaches down to 1 + 499 = 500, and this lower end holds B back although its start is
  // only 1 from the head. C goes first from 890 away.
  Add(mat, {"B", 10, 1, 10, 500, 1, 499});
  Add(mat, {"C", 900, 0, 900, 0, 0, 0});
  OrderMatPathsByProximity(mat);
  EXPECT_EQ(Ids(mat), "A C B");
}

TEST(MatPathOrdering, SeedOnlySetsTheStart) {
  nb::PBMatPathData mat;
  // S is nearest the origin; the head starts at its end, nearer to T.
  Add(mat, {"S", 1, 0, 300, 0, 0, 0});
  Add(mat, {"T", 290, 0, 280, 0, 0, 0});
  // From the end of S at x 300, T starts 10 away and S itself 299 away, so T is taken first.
  OrderMatPathsByProximity(mat);
  EXPECT_EQ(Ids(mat), "T S");
}

TEST(MatPathOrdering, MethodsAndLargeMats) {
  nb::PBMatPathData mat;
  Add(mat, {"far", 500, 0, 500, 0, 0, 0, NativeModel::CUT_ART_TYPE, 1});
  Add(mat, {"near", 10, 0, 10, 0, 0, 0, NativeModel::CUT_ART_TYPE, 1});
  Add(mat, {"second stretch", 0, 0, 0, 0, 0, 0, NativeModel::CUT_ART_TYPE, 2});
  nb::PBMatPathData increasing = mat;
  SortMatPaths(increasing, "", nb::VTMS_CSI_Y_INCREASING);
  // These two compare equal, so the stable sort alone would keep "far" in front; the proximity
  // pass swaps them.
  EXPECT_EQ(Ids(increasing), "near far second stretch");
  nb::PBMatPathData decreasing = mat;
  SortMatPaths(decreasing, "", nb::VTMS_CSI_Y_DECREASING);
  // Not only the stretches change places: the order inside the first one is turned round too.
  EXPECT_EQ(Ids(decreasing), "second stretch far near");
  nb::PBMatPathData plain = mat;
  SortMatPaths(plain, "", nb::VTMS_DEFAULT);
  EXPECT_EQ(Ids(plain), "far near second stretch");

  // 10000 paths or more: only the stable sort.
  nb::PBMatPathData large;
  // All paths compare equal, and the one at x 5000 is added first. Nearest-first ordering would
  // begin with a path near x 1, so "far" staying in front shows that this pass did not run.
  for (int i = 0; i < 10000; ++i) Add(large, {i == 0 ? "far" : "p", i == 0 ? 5000.0 : 1.0 * i, 0, 0, 0, 0, 0});
  SortMatPaths(large, "", nb::VTMS_CSI_Y_INCREASING);
  EXPECT_EQ(large.image_data(0).path_id(), "far");
}

// Paths with nothing near enough (the limit weighs vertical distance five times) and
// paths without a place on the mat once made the band grow for ever.
TEST(MatPathOrdering, FarAndUnplaceablePathsAreOrderedAtOnce) {
  nb::PBMatPathData mat;
  Add(mat, {"top", 0, 0, 0, 0, 0, 0});
  Add(mat, {"gap", 0, 30000, 0, 30000, 30000, 0});
  // The distance from the origin to this start overflows to infinity, and so does the lower end,
  // -max plus infinity: no finite band can reach it.
  Add(mat, {"unplaceable", -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 10, 10,
            -std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()});
  Add(mat, {"no quadrant", 0, 1, 0, 1, 0, 1, NativeModel::CUT_ART_TYPE, kUnplaceableQuadrant});
  Add(mat, {"bottom", 0, 2e7, 0, 2e7, 2e7, 0});
  Add(mat, {"nan", std::nan(""), 0, 0, 0, 0, 0});
  for (const int method : {nb::VTMS_CSI_Y_INCREASING, nb::VTMS_CSI_Y_DECREASING}) {
    nb::PBMatPathData sorted = mat;
    for (auto& path : *sorted.mutable_image_data()) path.set_quadrant(1);
    sorted.mutable_image_data(3)->set_quadrant(kUnplaceableQuadrant);
    SortMatPaths(sorted, "", method);
    std::vector<std::string> last;
    // Positions 3 to 5 are the last three of six. Their ids are sorted first because these paths
    // must come last in both directions, in whatever order among themselves.
    for (int i = 3; i < 6; ++i) last.push_back(sorted.image_data(i).path_id());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (std::vector<std::string>{"nan", "no quadrant", "unplaceable"})) << Ids(sorted);
  }
  nb::PBMatPathData ordered = mat;
  OrderMatPathsByProximity(ordered);
  EXPECT_EQ(Ids(ordered), "top gap bottom unplaceable no quadrant nan");
}

// Fixed-seed mats: the order is a permutation, stretches and line types never go
// backwards, and pen lines of the first pen come first within their stretch and rank.
TEST(MatPathOrdering, RandomMatsFollowTheRules) {
  std::mt19937 random(2024);
  const std::vector<int> types = {NativeModel::CUT_ART_TYPE, NativeModel::DRAW_ART_TYPE, NativeModel::SCORE_ART_TYPE,
                                  NativeModel::AUTO_CUTOFF_TYPE, NativeModel::CORVEL_FINE_ART_TYPE};
  const std::vector<std::string> colours = {"#F00", "#00F", ""};
  for (const double scale : {1e-2, 1.0, 1e3, 1e7}) {
    for (const int method : {nb::VTMS_DEFAULT, nb::VTMS_CSI_Y_INCREASING, nb::VTMS_CSI_Y_DECREASING}) {
      nb::PBMatPathData mat;
      std::uniform_real_distribution<double> coordinate(-scale, scale);
      for (int i = 0; i < 60; ++i) {
        const double top = coordinate(random);
        // Values inside braces are evaluated from left to right, so the random draws happen in a
        // fixed order. As plain function arguments their order would be unspecified, and the same
        // seed could give different mats.
        Add(mat, {"", coordinate(random), coordinate(random), coordinate(random), coordinate(random), top,
                  std::abs(coordinate(random)), types[random() % types.size()], static_cast<int>(random() % 3)});
        mat.mutable_image_data(i)->set_path_id(std::to_string(i));
        mat.mutable_image_data(i)->set_path_color(colours[random() % colours.size()]);
      }
      nb::PBMatPathData sorted = mat;
      SortMatPaths(sorted, "#00F", method);
      ASSERT_EQ(sorted.image_data_size(), 60);
      std::vector<std::string> before, after;
      for (const auto& p : mat.image_data()) before.push_back(p.path_id());
      for (const auto& p : sorted.image_data()) after.push_back(p.path_id());
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
      // The ids are distinct, so equal sorted lists prove that no path was lost or doubled.
      EXPECT_EQ(before, after);
      for (int i = 1; i < sorted.image_data_size(); ++i) {
        // The later neighbour must not strictly precede the earlier one; ties pass, which leaves
        // the proximity pass free to arrange them. Checking neighbours is enough because a sort
        // comparison has to be transitive.
        EXPECT_FALSE(MatPathPrecedes("#00F", method, sorted.image_data(i), sorted.image_data(i - 1)))
            << "scale " << scale << " method " << method << " at " << i;
      }
    }
  }
}
