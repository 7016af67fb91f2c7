// Compositions: the mat list, graphics edited by mat index and index path, and mats found
// by identifier.
#include "BvxGraphic/Composition.h"

#include <gtest/gtest.h>

#include <tuple>

#include "BvxPrimitive/Error.h"
#include "GraphicTestSupport.h"

namespace bvx {
namespace {

using graphic_test::box;
using graphic_test::group;

// The insets are zero and every mat starts at 100 × 100, so the tests tell mats apart by
// identifier and spot a resized one by its backing rectangle.
SimpleMat mat(const std::string& id, std::vector<Graphic> graphics = {}) {
  return SimpleMat::withBackingSize(id, Size(100, 100), Inset(), Inset(), Inset(),
                                    std::move(graphics));
}

std::vector<std::string> idsOf(const SimpleComposition& composition) {
  std::vector<std::string> ids;
  for (const SimpleMat& m : composition.mats()) ids.push_back(m.id());
  return ids;
}

// Returns a fresh value on each call, so a test can start again from A, B, C, D after an edit.
SimpleComposition lettered() { return SimpleComposition({mat("A"), mat("B"), mat("C"), mat("D")}); }

TEST(CompositionTest, WithoutMatsThereIsNothingToVisit) {
  const SimpleComposition empty;
  EXPECT_TRUE(empty.graphics().empty());
  bool visited = false;
  empty.traverse([&](std::size_t, const IndexPath&, const Graphic&) { visited = true; });
  EXPECT_FALSE(visited);
}

TEST(CompositionTest, EditsTheMatList) {
  SimpleComposition composition = lettered();
  // The range is taken out first and the target counts in what is left: without B and C the list
  // is A, D, and position 0 is in front of A.
  composition.move(PositionRange::closed(1, 2), 0);
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"B", "C", "A", "D"}));

  composition = lettered();
  // Once A and B are out, two mats remain, so 2 is the end of the list, not the place before C.
  composition.move(PositionRange::halfOpen(0, 2), 2);
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"C", "D", "A", "B"}));

  composition = SimpleComposition({mat("A"), mat("B"), mat("C")});
  // The same counting holds for a single mat: with A out, position 2 lies behind B and C.
  composition.move(0, 2);
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"B", "C", "A"}));

  // Step by step from B, C, A: X replaces C, Y goes in front, Z goes to the end, and removing
  // index 1 takes out B.
  composition.replace(1, mat("X"));
  composition.insert(mat("Y"), 0);
  composition.add(mat("Z"));
  composition.remove(1);
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"Y", "X", "A", "Z"}));
}

TEST(CompositionTest, BadMatIndicesChangeNothing) {
  SimpleComposition composition = lettered();
  EXPECT_THROW(composition.remove(4), PreconditionError);
  // Inserting at 4, the size, would append; 5 is the first position refused.
  EXPECT_THROW(composition.insert(mat("E"), 5), PreconditionError);
  // Index 3 exists but 4 does not, and the whole range is refused rather than cut short.
  EXPECT_THROW(composition.move(PositionRange::closed(3, 4), 0), PreconditionError);
  // Two mats taken out leave positions 0 to 2.
  EXPECT_THROW(composition.move(PositionRange::halfOpen(0, 2), 3), PreconditionError);
  EXPECT_THROW(composition.add(box(0, 0, 1, 1), 7), PreconditionError);
  EXPECT_THROW(composition.graphic(9, IndexPath{}), PreconditionError);
  // One composition went through all the failed calls, so each must throw before it alters the
  // list.
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(CompositionTest, EditsGraphicsByMatIndexAndIndexPath) {
  const Graphic a = box(0, 0, 1, 1), b = box(2, 0, 1, 1), c = box(4, 0, 1, 1), x = box(9, 9, 1, 1);
  SimpleComposition composition({mat("A", {a, group({b, c})}), mat("B")});
  composition.add(x, 0);
  EXPECT_EQ(composition.graphics()[0].back(), x);
  composition.insert(x, 1, 0);
  // The mat index comes before the position, so both inserts go to the front of mat B and the
  // later one ends up first.
  composition.insert(b, 1, 0);
  EXPECT_EQ(composition.graphics()[1], (std::vector<Graphic>{b, x}));
  // The path {1} names the group, the second graphic of mat A, and the new child is appended
  // behind b and c as {1, 2}.
  composition.add(c, 0, IndexPath{1});
  EXPECT_EQ(composition.graphic(0, IndexPath{1, 2}), c);
  // The path names the parent and the last argument the child's position: b leaves the group, and
  // its later children move up.
  composition.remove(0, IndexPath{1}, 0);
  EXPECT_EQ(composition.graphic(0, IndexPath{1}).group()->graphics, (std::vector<Graphic>{c, c}));

  // Replacing at a path changes that graphic and nothing else.
  const SimpleMat before = composition.mats()[0];
  composition.replace(0, IndexPath{1, 1}, x);
  EXPECT_EQ(composition.graphic(0, IndexPath{1, 1}), x);
  EXPECT_EQ(composition.graphic(0, IndexPath{1, 0}), c);
  EXPECT_EQ(composition.graphics()[0][0], before.graphics()[0]);
  EXPECT_EQ(composition.mats()[0].id(), "A");

  composition.removeGraphics(1, PositionRange::from(0));
  EXPECT_TRUE(composition.graphics()[1].empty());

  std::vector<std::tuple<std::size_t, IndexPath>> visited;
  composition.traverse(
      [&](std::size_t m, const IndexPath& p, const Graphic&) { visited.emplace_back(m, p); });
  // A group is reported before its children, and the mat index comes along because paths start
  // anew on each mat. Mat B is empty by now and adds no entry.
  EXPECT_EQ(visited, (std::vector<std::tuple<std::size_t, IndexPath>>{
                         {0, {0}}, {0, {1}}, {0, {1, 0}}, {0, {1, 1}}, {0, {2}}}));
}

TEST(CompositionTest, FindsMatsByIdentifier) {
  SimpleComposition composition({mat("A"), mat("twin"), mat("B"), mat("twin")});
  // Identifiers need not be unique; lookup returns the first match.
  EXPECT_EQ(composition.matIndex(MatID{"twin"}), 1u);
  EXPECT_EQ(composition.mat(MatID{"B"})->id(), "B");
  EXPECT_EQ(composition.mat(MatID{"none"}), std::nullopt);
  EXPECT_EQ(composition.matIndex(MatID{"none"}), std::nullopt);

  SimpleComposition replaced = composition;
  // Replacing touches only the first of the twins, and the new mat brings its own identifier.
  replaced.replace(MatID{"twin"}, mat("X"));
  EXPECT_EQ(idsOf(replaced), (std::vector<std::string>{"A", "X", "B", "twin"}));

  SimpleComposition resized = composition;
  resized.resizeToBackingSize(MatID{"twin"}, Size(10, 10));
  EXPECT_EQ(resized.mats()[1].backingRectangle(), Rectangle(0, 0, 10, 10));
  // Resizing likewise stops at the first match, leaving the second twin at its full size.
  EXPECT_EQ(resized.mats()[3].backingRectangle(), Rectangle(0, 0, 100, 100));
  EXPECT_EQ(resized.mats()[3].id(), "twin");

  // Removing differs from replacing and resizing: every mat with the identifier goes.
  composition.remove(MatID{"twin"});
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"A", "B"}));

  // An identifier no mat has changes nothing.
  composition.remove(MatID{"none"});
  // Unlike a bad index, which throws PreconditionError, an unknown identifier is silently
  // accepted.
  composition.replace(MatID{"none"}, mat("X"));
  composition.resizeToContentSize(MatID{"none"}, Size(1, 1));
  composition.resizeToMaterialSize(MatID{"none"}, Size(1, 1));
  composition.resizeToPlotSize(MatID{"none"}, Size(1, 1));
  EXPECT_EQ(idsOf(composition), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace bvx
