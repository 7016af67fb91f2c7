// The paths of a graphic tree in the tree's coordinates, and the pairs of them that meet.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "GraphicTestSupport.h"

namespace bvx {
namespace {

using graphic_test::box;
using graphic_test::group;

// Checks which paths a graphic tree lists and which pairs of them meet, first on small hand-built
// trees and then on random ones against a plain double loop. pairsOf drops the path geometry from
// each record and keeps the two index paths, so a whole result compares in one expectation, order
// included. The expected lists put the smaller index path first and follow the order of the path
// map, which the random test depends on as well.
std::vector<std::pair<IndexPath, IndexPath>> pairsOf(const std::vector<IntersectingPath>& found) {
  std::vector<std::pair<IndexPath, IndexPath>> pairs;
  for (const IntersectingPath& record : found)
    pairs.emplace_back(record.indexPath, record.otherIndexPath);
  return pairs;
}

// Groups sit at [0], [0, 0] and [1] here, yet none gets an entry, because an entry needs a path
// graphic.
TEST(GroupGraphicPathsTest, GroupsWithoutPathGraphicsHaveNoPaths) {
  const GroupGraphic tree({group({group({})}), group({})}, Transform::identity);
  EXPECT_TRUE(tree.paths().empty());
  EXPECT_TRUE(tree.intersectingPaths().empty());
}

TEST(GroupGraphicPathsTest, PathsAreInTheTreesCoordinates) {
  const Path square = Path::rectangle(Rectangle(0, 0, 1, 1));
  // The group's own transform is never applied.
  const GroupGraphic tree(
      {PathGraphic(square, Transform::identity), PathGraphic(square, Transform::translation(5, 0)),
       group({PathGraphic(square, Transform::translation(10, 0))}, Transform::scaling(2, 2))},
      Transform::scaling(7, 7));
  const std::map<IndexPath, Path> paths = tree.paths();
  // Stops the test on a wrong count, since at() below would throw for a missing key.
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths.at({0}), square);
  EXPECT_EQ(paths.at({1}), square.transformed(Transform::translation(5, 0)));
  // Moved by (10, 0), then scaled by 2: a point p ends at 2·(p + (10, 0)).
  EXPECT_EQ(paths.at({2, 0}), Path::rectangle(Rectangle(20, 0, 2, 2)));
  // The group at [2] has no entry of its own; only its leaf at [2, 0] does.
  EXPECT_FALSE(paths.contains({2}));
}

TEST(GroupGraphicPathsTest, EachMeetingPairOnce) {
  // [0] and [1, 0] overlap; [2] meets nothing; [3] crosses only itself.
  const Path bowTie =
      Path::polygon(std::vector<Point>{{100, 100}, {110, 110}, {110, 100}, {100, 110}});
  const GroupGraphic two({box(0, 0, 10, 10), group({box(5, 5, 10, 10)}), box(50, 50, 1, 1),
                          PathGraphic(bowTie, Transform::identity)},
                         Transform::identity);
  EXPECT_EQ(pairsOf(two.intersectingPaths()),
            (std::vector<std::pair<IndexPath, IndexPath>>{{{0}, {1, 0}}}));
  const IntersectingPath record = two.intersectingPaths().front();
  // A record carries both paths already in the tree's coordinates, equal to the entries of paths()
  // under the same keys.
  EXPECT_EQ(record.path, two.paths().at({0}));
  EXPECT_EQ(record.otherPath, two.paths().at({1, 0}));

  // The boxes span 0 to 10 and 5 to 15 on both axes, and 2 to 12 by 8 to 18, so each two of them
  // overlap.
  const GroupGraphic three({box(0, 0, 10, 10), box(5, 5, 10, 10), box(2, 8, 10, 10)},
                           Transform::identity);
  EXPECT_EQ(pairsOf(three.intersectingPaths()),
            (std::vector<std::pair<IndexPath, IndexPath>>{{{0}, {1}}, {{0}, {2}}, {{1}, {2}}}));
}

// Random trees of mixed shapes at each scale and far from the origin: the pairs found are
// those a plain pass over every pair finds.
TEST(GroupGraphicPathsTest, MatchesAPassOverEveryPair) {
  // The constant seed makes a failing tree come back when the same build runs again.
  std::mt19937_64 engine(20240611);
  for (const double scale : {1e-2, 1.0, 1e4, 1e7}) {
    for (const double offset : {0.0, 1e6}) {
      // The 24 shapes, each sized 0.5 to 3 scales, crowd into a window 12 scales wide, so that
      // some of them meet.
      std::uniform_real_distribution<double> position(offset, offset + 12 * scale);
      std::uniform_real_distribution<double> size(0.5 * scale, 3 * scale);
      GroupGraphic tree({}, Transform::identity);
      for (int i = 0; i < 24; ++i) {
        const Graphic leaf = PathGraphic(
            graphic_test::mixedShape(engine, {position(engine), position(engine)}, size(engine)),
            Transform::identity);
        // Every third leaf goes into a moved group of its own, at [i, 0], so pairs must also be
        // found across different nesting levels and transforms.
        if (i % 3 == 0) {
          tree.add(group({leaf}, Transform::translation(scale, -scale)));
        } else {
          tree.add(leaf);
        }
      }
      const std::map<IndexPath, Path> paths = tree.paths();
      std::vector<std::pair<IndexPath, IndexPath>> expected;
      for (auto a = paths.begin(); a != paths.end(); ++a) {
        // Starting after a skips self pairs and mirrored pairs, and leaves the expected list in
        // the map's key order.
        for (auto b = std::next(a); b != paths.end(); ++b) {
          if (a->second.intersects(b->second)) expected.emplace_back(a->first, b->first);
        }
      }
      EXPECT_EQ(pairsOf(tree.intersectingPaths()), expected) << scale << " at " << offset;
      // Two empty lists would match without testing anything, so each round must have at least one
      // meeting pair.
      EXPECT_FALSE(expected.empty()) << scale << " at " << offset;
    }
  }
}

}  // namespace
}  // namespace bvx
