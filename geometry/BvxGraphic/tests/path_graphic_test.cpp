// The path graphic: bounds in the path's own coordinates, frame and centre through the
// transform, and value equality.
#include <gtest/gtest.h>

#include <functional>

#include "GraphicTestSupport.h"

namespace bvx {
namespace {

// Checks that a path graphic keeps its path and its transform apart: bounds come from the path
// alone, while frame and centre pass through the transform. Most cases share this 10 by 5
// rectangle and vary the transform. Equality and hashing are then checked over both parts.
const Path tenByFive = Path::rectangle(Rectangle(0, 0, 10, 5));

TEST(PathGraphicTest, BoundsIgnoreTheTransformFrameFollowsIt) {
  const PathGraphic moved(tenByFive, Transform::translation(100, 0));
  EXPECT_EQ(moved.bounds(), Rectangle(0, 0, 10, 5));
  EXPECT_EQ(moved.frame(), Rectangle(100, 0, 10, 5));
  EXPECT_EQ(moved.center(), Point(105, 2.5));

  // This transform sends (x, y) to (-y, x), so x runs from -5 to 0 and y from 0 to 10: width and
  // height change places.
  const PathGraphic quarterTurn(tenByFive, Transform(0, 1, -1, 0, 0, 0));
  EXPECT_EQ(quarterTurn.frame(), Rectangle(-5, 0, 5, 10));

  const PathGraphic empty(Path(), Transform::translation(3, 4));
  EXPECT_EQ(empty.bounds(), Rectangle::zero);
  // An empty path has zero bounds at the origin, and the translation still moves that point.
  EXPECT_EQ(empty.frame(), Rectangle(3, 4, 0, 0));
}

TEST(PathGraphicTest, WritingTheTransformKeepsThePath) {
  PathGraphic graphic(tenByFive, Transform::identity);
  graphic.transform = Transform::scaling(2, 3);
  EXPECT_EQ(graphic.path(), tenByFive);
  EXPECT_EQ(graphic.bounds(), Rectangle(0, 0, 10, 5));
  EXPECT_EQ(graphic.frame(), Rectangle(0, 0, 20, 15));
  EXPECT_EQ(graphic.center(), Point(10, 7.5));
}

TEST(PathGraphicTest, EqualWhenPathAndTransformAre) {
  const PathGraphic a(tenByFive, Transform::translation(1, 2));
  EXPECT_EQ(a, PathGraphic(tenByFive, Transform::translation(1, 2)));
  // Equal graphics must hash alike, or lookups in hashed containers would miss them.
  EXPECT_EQ(std::hash<PathGraphic>()(a),
            std::hash<PathGraphic>()(PathGraphic(tenByFive, Transform::translation(1, 2))));
  const Transform base = Transform::translation(1, 2);
  // Changes one transform field at a time, so an equality that skipped any of the six would be
  // caught.
  for (double Transform::*field : {&Transform::a, &Transform::b, &Transform::c, &Transform::d,
                                   &Transform::tx, &Transform::ty}) {
    Transform changed = base;
    changed.*field += 0.5;
    EXPECT_NE(a, PathGraphic(tenByFive, changed));
  }
  EXPECT_NE(a, PathGraphic(Path::rectangle(Rectangle(0, 0, 10, 6)), base));
}

}  // namespace
}  // namespace bvx
