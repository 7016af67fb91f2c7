// Moving graphics between mats and onto new mats, and resizing mats.
#include <gtest/gtest.h>

#include "BvxGraphic/Composition.h"
#include "GraphicTestSupport.h"

namespace bvx {
namespace {

using graphic_test::box;

// With all insets zero the content is the whole square from (0, 0), so the expected frames below
// can be read directly against the side length.
SimpleMat square(const std::string& id, double side, std::vector<Graphic> graphics = {}) {
  return SimpleMat::withBackingSize(id, Size(side, side), Inset(), Inset(), Inset(),
                                    std::move(graphics));
}

// Frames come in the mat's own order, so comparing the vectors checks the order of the graphics as
// well as their places.
std::vector<Rectangle> framesOf(const SimpleMat& mat) {
  std::vector<Rectangle> frames;
  for (const Graphic& graphic : mat.graphics()) frames.push_back(graphic.frame());
  return frames;
}

TEST(CompositionMovesTest, AFreePlaceIsKeptAndATakenOneIsReplaced) {
  const Graphic inside = box(10, 10, 20, 20, Transform::translation(5, 5));
  SimpleComposition composition({square("S", 100, {inside}), square("T", 100)});
  // The arguments are the source index, the selection (nullopt takes every graphic), the target
  // index and whether to remove the source mat. The frame (15, 15, 20, 20) is free on T, so the
  // graphic arrives with its transform unchanged.
  composition.moveGraphics(0, std::nullopt, 1, false);
  EXPECT_EQ(composition.mats()[1].graphics(), std::vector<Graphic>{inside});
  EXPECT_TRUE(composition.mats()[0].graphics().empty());

  // The spot is taken now: the next graphic goes to the next free place of the row.
  composition.add(inside, 0);
  // The next place starts 10 beyond the first frame: 15 + 20 + 10 = 45, in the same row.
  composition.moveGraphics(0, std::nullopt, 1, false);
  EXPECT_EQ(framesOf(composition.mats()[1]),
            (std::vector<Rectangle>{{15, 15, 20, 20}, {45, 15, 20, 20}}));
}

TEST(CompositionMovesTest, WithoutAnyPlaceAGraphicIsPushedInside) {
  SimpleComposition composition(
      {square("S", 500, {box(300, 300, 150, 150), box(-40, 60, 10, 10)}), square("T", 100)});
  // Pushing moves a frame only as far as needed: x goes from −40 to 0 while y stays 60. The result
  // may overlap, as the small frame does with the large one.
  composition.moveGraphics(0, std::nullopt, 1, false);
  // Too large either way: it ends on the content's minimum edges. It then fills the
  // content, so the small one, outside the content, is pushed in as well.
  EXPECT_EQ(framesOf(composition.mats()[1]),
            (std::vector<Rectangle>{{0, 0, 150, 150}, {0, 60, 10, 10}}));
}

TEST(CompositionMovesTest, SelectionsAndTheSourceMat) {
  const Graphic a = box(0, 0, 10, 10), b = box(20, 0, 10, 10), c = box(40, 0, 10, 10);
  const SimpleComposition start({square("S", 100, {a, b, c}), square("T", 100), square("U", 100)});

  SimpleComposition some = start;
  // S has no graphic 7; that index is passed over and only b moves.
  some.moveGraphics(0, std::set<std::int64_t>{1, 7}, 1, false);
  EXPECT_EQ(some.mats()[0].graphics(), (std::vector<Graphic>{a, c}));
  EXPECT_EQ(some.mats()[1].graphics(), std::vector<Graphic>{b});

  SimpleComposition nothing = start;
  // An empty selection is not the same as nullopt: nothing is moved, yet the flag still removes S
  // together with its graphics.
  nothing.moveGraphics(0, std::set<std::int64_t>{}, 2, true);
  EXPECT_EQ(nothing.mats().size(), 2u);
  EXPECT_EQ(nothing.mats()[0].id(), "T");
  EXPECT_TRUE(nothing.mats()[1].graphics().empty());

  // With the source removed, a target above it ends one index lower.
  SimpleComposition all = start;
  all.moveGraphics(0, std::nullopt, 2, true);
  ASSERT_EQ(all.mats().size(), 2u);
  EXPECT_EQ(all.mats()[1].id(), "U");
  EXPECT_EQ(all.mats()[1].graphics(), (std::vector<Graphic>{a, b, c}));

  // A mat onto itself: nothing changes.
  SimpleComposition same = start;
  // The removal flag is ignored too; obeying it would delete the mat along with its graphics.
  same.moveGraphics(0, std::nullopt, 0, true);
  EXPECT_EQ(same.mats().size(), 3u);
  EXPECT_EQ(same.mats()[0].graphics(), (std::vector<Graphic>{a, b, c}));
}

TEST(CompositionMovesTest, MovesOntoANewMatAfterTheSource) {
  SimpleComposition composition({square("S", 100, {box(0, 0, 10, 10)}), square("T", 100)});
  const MatDimensions dimensions{Size(30, 30), Inset(), Inset(), Inset()};
  // The new mat goes directly behind its source, which shifts T from index 1 to 2.
  composition.moveGraphicsToNewMat(0, std::nullopt, dimensions, false);
  ASSERT_EQ(composition.mats().size(), 3u);
  EXPECT_EQ(composition.mats()[1].backingRectangle(), Rectangle(0, 0, 30, 30));
  EXPECT_EQ(composition.mats()[1].graphics().size(), 1u);
  // Only the length of the generated identifier is checked, not its text.
  EXPECT_EQ(composition.mats()[1].id().size(), 20u);
  EXPECT_EQ(composition.mats()[2].id(), "T");
}

TEST(CompositionMovesTest, ResizingMovesEverythingOntoANewMat) {
  const Inset margin(1, 2, 3, 4);
  SimpleComposition composition({SimpleMat::withBackingSize(
      "old", Size(100, 100), margin, Inset(), Inset(),
      {box(10, 10, 30, 30), box(20, 20, 30, 30), box(80, 80, 10, 10)})});
  composition.resizeToMaterialSize(0, Size(100, 60));
  ASSERT_EQ(composition.mats().size(), 1u);
  const SimpleMat& resized = composition.mats()[0];
  EXPECT_EQ(resized.insets().margin, margin);
  // The requested size excludes the margin, whose first two values widen the mat and whose last
  // two heighten it: 100 + 1 + 2 = 103 and 60 + 3 + 4 = 67.
  EXPECT_EQ(resized.backingRectangle(), Rectangle(0, 0, 103, 67));
  // The resized mat carries a new identifier, so a caller holding the old one no longer finds it.
  EXPECT_FALSE(composition.mat(MatID{"old"}));
  // The first keeps its place; the overlapping second and the one outside are placed.
  EXPECT_EQ(framesOf(resized),
            (std::vector<Rectangle>{{10, 10, 30, 30}, {50, 10, 30, 30}, {90, 30, 10, 10}}));
}

TEST(CompositionMovesTest, SizedResizesComputeTheBackingSize) {
  const Inset margin(1, 2, 3, 4), border(1, 1, 1, 1), padding(2, 2, 2, 2);
  const SimpleComposition start(
      {SimpleMat::withBackingSize("m", Size(100, 50), margin, border, padding)});
  struct Case {
    // The exact pointer type picks the overload that takes a mat index; others take a MatID.
    void (SimpleComposition::*resize)(std::size_t, const Size&, const std::optional<Inset>&,
                                      const std::optional<Inset>&, const std::optional<Inset>&);
    Size backing;
  };
  // Each row adds one more inset to 10 × 20: nothing, then the margin (3, 7), the border (2, 2)
  // and the padding (4, 4), ending at 19 × 33.
  const Case cases[] = {
      {&SimpleComposition::resizeToBackingSize, Size(10, 20)},
      {&SimpleComposition::resizeToMaterialSize, Size(13, 27)},
      {&SimpleComposition::resizeToPlotSize, Size(15, 29)},
      {&SimpleComposition::resizeToContentSize, Size(19, 33)},
  };
  for (const Case& c : cases) {
    SimpleComposition composition = start;
    (composition.*c.resize)(0, Size(10, 20), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(composition.mats()[0].dimensions(),
              (MatDimensions{c.backing, margin, border, padding}));
  }
  SimpleComposition given = start;
  // Inset() sets the margin to zero, whereas nullopt keeps the mat's present border.
  given.resizeToBackingSize(0, Size(10, 20), Inset(), std::nullopt, Inset(1, 1, 1, 1));
  EXPECT_EQ(given.mats()[0].dimensions(),
            (MatDimensions{Size(10, 20), Inset(), border, Inset(1, 1, 1, 1)}));
}

}  // namespace
}  // namespace bvx
