// The graphic tree: addressing by index path, the walks, conversions along a path, edits
// at any depth with their failures, and the frame and centre of graphics.
#include <gtest/gtest.h>

#include <stdexcept>

#include "BvxPrimitive/Error.h"
#include "GraphicTestSupport.h"

namespace bvx {
namespace {

using graphic_test::box;
using graphic_test::group;
using graphic_test::VisitedPaths;

// Exercises a graphic tree mostly through one small sample: a leaf at [0] and a moved group at [1]
// with leaves at [1, 0] and [1, 1]. Tables of cases pair an operation with the index paths or the
// error text it must give, and edits start from a fresh sample, so cases can't affect each other.
// Failing operations go through failureText, which also checks that the tree is unchanged. This
// constant is the tail of a group's description when its transform is the identity.
const std::string identityText = "transform = (1.0,0.0,0.0,1.0,0.0,0.0))";

// root(a, G(b, c)), G moved by (100, 0).
GroupGraphic sampleTree() {
  return GroupGraphic({box(0, 0, 10, 10),
                       group({box(1, 1, 1, 1), box(2, 2, 2, 2)}, Transform::translation(100, 0))},
                      Transform::identity);
}

// Runs an operation that must fail and returns the text of its PreconditionError. If nothing is
// thrown, it records a failure and returns an empty text, so the caller's comparison fails too.
// Exceptions of other types pass through to the test.
template <class Operation>
std::string failureText(GroupGraphic& tree, Operation&& operation) {
  // The copy has to be taken before the operation runs, as it is what the tree is compared with
  // after the failure.
  const GroupGraphic before = tree;
  try {
    operation(tree);
  } catch (const PreconditionError& error) {
    EXPECT_EQ(tree, before) << "a failed edit must leave the tree unchanged";
    return error.what();
  }
  ADD_FAILURE() << "no PreconditionError";
  return {};
}

TEST(GroupGraphicTest, ResolvesIndexPaths) {
  const GroupGraphic tree = sampleTree();
  // The empty path leads to the tree itself, wrapped as a graphic.
  EXPECT_EQ(tree.graphic(IndexPath{}), Graphic(tree));
  EXPECT_EQ(tree.graphic(IndexPath{1, 1}), box(2, 2, 2, 2));
  EXPECT_EQ(tree.graphic({1, 1}), box(2, 2, 2, 2));
  EXPECT_EQ(tree.graphic(IndexPath{1}).group()->graphics.size(), 2u);
  // A slice of a longer list serves as an index path.
  const IndexPath longer{1, 0, 7};
  // The slice holds [1, 0], so the 7, which leads nowhere below that leaf, plays no part.
  EXPECT_EQ(tree.graphic(IndexPathView(longer).first(2)), box(1, 1, 1, 1));
}

TEST(GroupGraphicTest, ReadingAPathThatLeadsNowhereNamesIt) {
  GroupGraphic tree = sampleTree();
  const std::string treeText = "GroupGraphic(graphics = 2 values, " + identityText;
  struct Case {
    IndexPath path;
    std::string text;
  };
  // The cases are a position past the end, a negative one, a step below a leaf, and a position
  // past the end of the inner group. The text names the full path and the root tree each time,
  // even where the last step fails inside the inner group.
  const Case cases[] = {
      {{5}, "Graphic [5] does not exist in " + treeText + "."},
      {{-1}, "Graphic [-1] does not exist in " + treeText + "."},
      {{0, 0}, "Graphic [0, 0] does not exist in " + treeText + "."},
      {{1, 2}, "Graphic [1, 2] does not exist in " + treeText + "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureText(tree, [&](GroupGraphic& t) { t.graphic(c.path); }), c.text);
    EXPECT_EQ(failureText(tree, [&](GroupGraphic& t) { t.cumulativeTransformFrom(c.path, true); }),
              c.text);
    // The visitor is left empty, and the failure must still be the error about the path.
    EXPECT_EQ(failureText(tree, [&](GroupGraphic& t) { t.traverseTo(c.path, true, {}); }), c.text);
  }
}

TEST(GroupGraphicTest, WalksInPreOrderAndAlongPaths) {
  const GroupGraphic tree = sampleTree();
  VisitedPaths all, children, to, from;
  // The flag decides whether the starting tree itself is visited, under the empty path; its
  // descendants are visited either way.
  tree.traverse(true, all.visitor());
  tree.traverse(false, children.visitor());
  // Walks along a path visit just the graphics on it, so the siblings [0] and [1, 1] are missing;
  // traverseFrom gives the same graphics from the target up to the root.
  tree.traverseTo(IndexPath{1, 0}, true, to.visitor());
  tree.traverseFrom(IndexPath{1, 0}, true, from.visitor());
  EXPECT_EQ(all.paths, (std::vector<IndexPath>{{}, {0}, {1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(children.paths, (std::vector<IndexPath>{{0}, {1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(to.paths, (std::vector<IndexPath>{{}, {1}, {1, 0}}));
  EXPECT_EQ(from.paths, (std::vector<IndexPath>{{1, 0}, {1}, {}}));

  // Without children the flag alone decides between no visit and a single one.
  const GroupGraphic empty({}, Transform::identity);
  VisitedPaths none, self;
  empty.traverse(false, none.visitor());
  empty.traverse(true, self.visitor());
  EXPECT_TRUE(none.paths.empty());
  EXPECT_EQ(self.paths, std::vector<IndexPath>{IndexPath{}});
}

TEST(GroupGraphicTest, ConvertsAlongPaths) {
  // The group scales by 3; G moves by (10, 0); its leaf scales by 2.
  const GroupGraphic tree({box(0, 0, 1, 1), group({box(0, 0, 1, 1, Transform::scaling(2, 2))},
                                                  Transform::translation(10, 0))},
                          Transform::scaling(3, 3));
  const Point p{1, 1};
  // With the flag false the tree's own transform is left out, so the empty path converts nothing;
  // with true the point is scaled by 3.
  EXPECT_EQ(tree.convertFrom(p, IndexPath{}, false), p);
  EXPECT_EQ(tree.convertFrom(p, IndexPath{}, true), Point(3, 3));
  // The leaf's transform applies first and the group's after it: (1, 1) doubles to (2, 2) and
  // moves to (12, 2). Including the tree's own scaling by 3 gives (36, 6).
  EXPECT_EQ(tree.convertFrom(p, IndexPath{1, 0}, false), Point(12, 2));
  EXPECT_EQ(tree.convertFrom(p, IndexPath{1, 0}, true), Point(36, 6));
  EXPECT_EQ(tree.convertTo(Point(36, 6), IndexPath{1, 0}, true), p);
  // Between a leaf and its parent group only the leaf's own scaling counts.
  EXPECT_EQ(tree.convert(p, IndexPath{1, 0}, IndexPath{1}), Point(2, 2));
  EXPECT_EQ(tree.convertFrom(Rectangle(0, 0, 1, 1), IndexPath{1, 0}, false),
            Rectangle(10, 0, 2, 2));
  EXPECT_EQ(tree.convertTo(Rectangle(10, 0, 2, 2), IndexPath{1, 0}, false), Rectangle(0, 0, 1, 1));
  // The way up passes the leaf's scaling and the group's move; the way down to [0] changes nothing
  // because that box has the identity transform. The tree's scaling stays out, as both ends lie
  // below it.
  EXPECT_EQ(tree.convert(Rectangle(0, 0, 1, 1), IndexPath{1, 0}, IndexPath{0}),
            Rectangle(10, 0, 2, 2));

  EXPECT_EQ(tree.cumulativeTransformFrom(IndexPath{1, 0}, false), Transform(2, 0, 0, 2, 10, 0));
  // The outer scaling by 3 multiplies the inner scale, 2 to 6, and the inner translation too, 10
  // to 30.
  EXPECT_EQ(tree.cumulativeTransformFrom(IndexPath{1, 0}, true), Transform(6, 0, 0, 6, 30, 0));
  // The To direction is the inverse of the From direction along the same path.
  EXPECT_EQ(tree.cumulativeTransformTo(IndexPath{}, true), Transform::scaling(3, 3).inverted());
  EXPECT_EQ(tree.cumulativeTransformTo(IndexPath{}, false), Transform::identity);
  EXPECT_EQ(tree.cumulativeTransform(IndexPath{1, 0}, IndexPath{1}), Transform::scaling(2, 2));
}

TEST(GroupGraphicTest, EditsAtAnyDepth) {
  const Graphic x = box(50, 50, 1, 1);
  struct Case {
    const char* what;
    std::function<void(GroupGraphic&)> edit;
    // The index paths show the shape of the tree after the edit, not which graphic sits where; the
    // checks after the loop look at the graphics themselves.
    std::vector<IndexPath> expectedPaths;
  };
  // An insertion shifts later siblings and whatever is below them: with x put first, the group
  // moves from [1] to [2] and its leaves to [2, 0] and [2, 1]. Removing position 0 shifts the
  // group down to [0]. Removing or replacing at the empty path keeps the shape as it was.
  const Case cases[] = {
      {"append", [&](GroupGraphic& t) { t.add(x); }, {{0}, {1}, {1, 0}, {1, 1}, {2}}},
      {"insert first", [&](GroupGraphic& t) { t.insert(x, 0); }, {{0}, {1}, {2}, {2, 0}, {2, 1}}},
      {"insert at a path",
       [&](GroupGraphic& t) {
         t.insert(x, IndexPath{1, 0});
       },
       {{0}, {1}, {1, 0}, {1, 1}, {1, 2}}},
      {"insert at the empty path appends",
       [&](GroupGraphic& t) { t.insert(x, IndexPath{}); },
       {{0}, {1}, {1, 0}, {1, 1}, {2}}},
      {"add into a group",
       [&](GroupGraphic& t) {
         // Both copies go to the end of the inner group, after its two leaves, as [1, 2] and [1,
         // 3].
         t.add({x, x}, IndexPath{1});
       },
       {{0}, {1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"remove at a path",
       [&](GroupGraphic& t) {
         t.remove(IndexPath{1, 0});
       },
       {{0}, {1}, {1, 0}}},
      {"remove a position", [&](GroupGraphic& t) { t.remove(0); }, {{0}, {0, 0}, {0, 1}}},
      {"remove a range", [&](GroupGraphic& t) { t.removeSubrange(PositionRange::from(0)); }, {}},
      {"replace a range in a group",
       [&](GroupGraphic& t) { t.replaceSubrange(PositionRange::upTo(2), IndexPath{1}, {x}); },
       {{0}, {1}, {1, 0}}},
      {"remove the empty path",
       [&](GroupGraphic& t) { t.remove(IndexPath{}); },
       {{0}, {1}, {1, 0}, {1, 1}}},
      {"replace the empty path",
       [&](GroupGraphic& t) { t.replace(IndexPath{}, x); },
       {{0}, {1}, {1, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    GroupGraphic tree = sampleTree();
    c.edit(tree);
    VisitedPaths visited;
    // The root's empty path is left out, which is why the case that removes everything expects an
    // empty list.
    tree.traverse(false, visited.visitor());
    EXPECT_EQ(visited.paths, c.expectedPaths) << c.what;
  }

  GroupGraphic tree = sampleTree();
  // The new box takes [1, 0], so the former first leaf is found at [1, 1] and the former second at
  // [1, 2], which is replaced next.
  tree.insert(x, IndexPath{1, 0});
  EXPECT_EQ(tree.graphic(IndexPath{1, 0}), x);
  EXPECT_EQ(tree.graphic(IndexPath{1, 1}), box(1, 1, 1, 1));
  tree.replace(IndexPath{1, 2}, box(9, 9, 9, 9));
  EXPECT_EQ(tree.graphic(IndexPath{1, 2}), box(9, 9, 9, 9));
  // The in-place change reads, lets the caller change and writes back.
  tree.modifyGraphic(IndexPath{0},
                     [](Graphic& g) { g.setTransform(Transform::translation(1, 2)); });
  EXPECT_EQ(tree.graphic(IndexPath{0}).transform(), Transform::translation(1, 2));
}

TEST(GroupGraphicTest, ModifyWritesBackWhenTheChangeThrows) {
  GroupGraphic tree = sampleTree();
  // The callback's own exception must reach the caller unchanged.
  EXPECT_THROW(tree.modifyGraphic(IndexPath{1, 1},
                                  [](Graphic& g) {
                                    g.setTransform(Transform::scaling(5, 5));
                                    throw std::runtime_error("abandoned");
                                  }),
               std::runtime_error);
  // The scaling set before the throw is kept. This differs from an edit refused for a bad path or
  // range, which leaves the tree as it was.
  EXPECT_EQ(tree.graphic(IndexPath{1, 1}).transform(), Transform::scaling(5, 5));
}

// The quoted group is the one in which the edit got stuck: the root when the first step fails, the
// inner group when the path had already entered it. inner differs from root only by its
// translation of 100.
TEST(GroupGraphicTest, BrokenEditsNameTheViolationAndChangeNothing) {
  const std::string root = "GroupGraphic(graphics = 2 values, " + identityText;
  const std::string inner =
      "GroupGraphic(graphics = 2 values, transform = (1.0,0.0,0.0,1.0,100.0,0.0))";
  const Graphic x = box(50, 50, 1, 1);
  struct Case {
    std::function<void(GroupGraphic&)> edit;
    std::string text;
  };
  const Case cases[] = {
      {[&](GroupGraphic& t) {
         // The graphic at 0 is a leaf, so it has no list of children to insert into.
         t.insert(x, IndexPath{0, 0});
       },
       "Graphic 0 does not exist or is not a GroupGraphicProtocol in " + root + "."},
      {[&](GroupGraphic& t) {
         // The first step enters the inner group; there position 1 is a leaf, so the text quotes
         // the inner group.
         t.insert(x, IndexPath{1, 1, 0});
       },
       "Graphic 1 does not exist or is not a GroupGraphicProtocol in " + inner + "."},
      {[&](GroupGraphic& t) {
         // Inserting accepts one position more than there are children: with two children 0 to 2
         // are allowed, where 2 appends.
         t.insert(x, IndexPath{1, 3});
       },
       "Position 3 is outside 0...2 in " + inner + "."},
      {[&](GroupGraphic& t) { t.insert(x, -1); }, "Position -1 is outside 0...2 in " + root + "."},
      {[&](GroupGraphic& t) { t.add(x, IndexPath{0}); },
       "Graphic [0] does not exist or is not a GroupGraphicProtocol in " + root + "."},
      {[&](GroupGraphic& t) { t.add(x, IndexPath{7}); },
       "Graphic [7] does not exist in " + root + "."},
      {[&](GroupGraphic& t) {
         // Removing at a path is reported as a range of one position, here 0...0 below the leaf at
         // 0.
         t.remove(IndexPath{0, 0});
       },
       "Graphics in 0...0 in graphic at 0 do not exist in " + root + "."},
      {[&](GroupGraphic& t) {
         t.remove(IndexPath{1, 5});
       },
       "Graphics in 5...5 do not exist in " + inner + "."},
      {[&](GroupGraphic& t) { t.removeSubrange(PositionRange::halfOpen(1, 3)); },
       "Graphics in 1..<3 do not exist in " + root + "."},
      {[&](GroupGraphic& t) { t.removeSubrange(PositionRange::halfOpen(2, 1)); },
       "Graphics in 2..<1 do not exist in " + root + "."},
      {[&](GroupGraphic& t) {
         // A replacement reports the same way as a removal, and with the path already inside the
         // inner group its text quotes that group.
         t.replace(IndexPath{1, 0, 0}, x);
       },
       "Graphics in 0...0 in graphic at 0 do not exist in " + inner + "."},
      {[&](GroupGraphic& t) { t.replaceSubrange(PositionRange::through(2), {x}); },
       "Graphics in ...2 do not exist in " + root + "."},
  };
  for (const Case& c : cases) {
    GroupGraphic tree = sampleTree();
    EXPECT_EQ(failureText(tree, c.edit), c.text);
  }
}

TEST(GroupGraphicTest, RangesResolveAgainstTheirList) {
  struct Case {
    PositionRange range;
    std::string text;
    // The resolved bounds are a half-open pair of start and end, or nothing where the range
    // doesn't fit the list.
    std::optional<std::pair<std::size_t, std::size_t>> bounds;
  };
  // All bounds are for a list of four: 1...2 ends one past its last position, giving 1 and 3, and
  // 2... runs to the list's end, giving 2 and 4. ...4 would need a fifth element, and 5... starts
  // beyond the end. The largest 64-bit position has no representable successor, so its end can't
  // be formed by adding one.
  const Case cases[] = {
      {PositionRange::halfOpen(1, 3), "1..<3", std::pair<std::size_t, std::size_t>{1, 3}},
      {PositionRange::closed(1, 2), "1...2", std::pair<std::size_t, std::size_t>{1, 3}},
      {PositionRange::from(2), "2...", std::pair<std::size_t, std::size_t>{2, 4}},
      {PositionRange::upTo(0), "..<0", std::pair<std::size_t, std::size_t>{0, 0}},
      {PositionRange::through(3), "...3", std::pair<std::size_t, std::size_t>{0, 4}},
      {PositionRange::through(4), "...4", std::nullopt},
      {PositionRange::from(5), "5...", std::nullopt},
      {PositionRange::closed(-1, 0), "-1...0", std::nullopt},
      {PositionRange::closed(INT64_MAX, INT64_MAX), "9223372036854775807...9223372036854775807",
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.range.description(), c.text);
    const auto bounds = c.range.within(4);
    // An assertion, because the comparisons below read c.bounds, which is empty in the refused
    // cases.
    ASSERT_EQ(bounds.has_value(), c.bounds.has_value()) << c.text;
    if (bounds) {
      EXPECT_EQ(bounds->first, c.bounds->first) << c.text;
      EXPECT_EQ(bounds->end, c.bounds->second) << c.text;
    }
  }
}

TEST(GroupGraphicTest, BoundsAreTheChildrensFramesWithoutTheOwnTransform) {
  const GroupGraphic empty({}, Transform::translation(4, 5));
  EXPECT_EQ(empty.bounds(), Rectangle::zero);
  EXPECT_EQ(empty.frame(), Rectangle::zero.transformed(Transform::translation(4, 5)));
  const GroupGraphic tree = sampleTree();
  // The leaves cover 1 to 2 and 2 to 4 on both axes, together 1 to 4; the move by 100 turns that
  // into x from 101 to 104.
  EXPECT_EQ(tree.graphics[1].frame(), Rectangle(101, 1, 3, 3));
  // The union with the first box, 0 to 10 on both axes, reaches x = 104 and y = 10.
  EXPECT_EQ(tree.bounds(), Rectangle(0, 0, 104, 10));
}

TEST(GroupGraphicTest, SettingFrameAndCentreChangesOnlyTheTransform) {
  Graphic g = box(10, 20, 30, 40);
  g.setFrame(Rectangle(0, 0, 60, 80));
  EXPECT_EQ(g.frame(), Rectangle(0, 0, 60, 80));
  // The factors are 60 ÷ 30 and 80 ÷ 40, both 2. The corner (10, 20) then lands on (20, 40), so a
  // translation by (-20, -40) brings it to the origin.
  EXPECT_EQ(g.transform(), Transform(2, 0, 0, 2, -20, -40));
  EXPECT_EQ(g.bounds(), Rectangle(10, 20, 30, 40));

  Graphic moved = box(10, 20, 30, 40);
  // The centre starts at (10 + 15, 20 + 20) = (25, 40), so the box moves by (-25, -40) and keeps
  // its size.
  moved.setCenter(Point(0, 0));
  EXPECT_EQ(moved.frame(), Rectangle(-15, -20, 30, 40));
  EXPECT_EQ(moved.center(), Point(0, 0));

  // No extent in x: only the x position changes there.
  Graphic line = PathGraphic(Path::line({5, 0}, {5, 10}), Transform::identity);
  // A width of 0 can't be stretched to 40, so x just moves from 5 to 7, while the height doubles
  // from 10 to 20.
  line.setFrame(Rectangle(7, 0, 40, 20));
  EXPECT_EQ(line.frame(), Rectangle(7, 0, 0, 20));

  // A group's frame setter works on its transform the same way.
  Graphic tree = group({box(0, 0, 10, 10)});
  tree.setFrame(Rectangle(1, 1, 5, 5));
  EXPECT_EQ(tree.frame(), Rectangle(1, 1, 5, 5));
}

}  // namespace
}  // namespace bvx
