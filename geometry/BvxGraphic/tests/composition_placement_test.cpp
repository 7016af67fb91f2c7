// Placing graphics on mats row by row, and spreading them over mats cut from templates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BvxGraphic/Composition.h"
#include "GraphicTestSupport.h"

namespace bvx {
namespace {

using graphic_test::box;

// Content (5, 5, width − 10, height − 10).
SimpleMat matWithMargin(double width, double height, std::vector<Graphic> graphics = {}) {
  return SimpleMat::withBackingSize("m", Size(width, height), Inset(5, 5, 5, 5), Inset(), Inset(),
                                    std::move(graphics));
}

// The frame the graphic gets when placed on the mat.
Rectangle placedFrame(SimpleMat& mat, const Graphic& graphic) {
  // This changes the mat: the graphic is appended, so back() is the one just placed, and repeated
  // calls on one mat fill it up step by step.
  SimpleComposition::place(graphic, mat);
  return mat.graphics().back().frame();
}

TEST(CompositionPlacementTest, FillsRowsFromTheContentCorner) {
  SimpleMat mat = matWithMargin(200, 100);
  std::vector<Rectangle> frames;
  // Neighbours stand 10 apart: 5 + 30 + 10 = 45. The fifth ends at 165 + 30 = 195, exactly the
  // content's right edge; the sixth opens a row at y = 5 + 20 + 10 = 35.
  for (int i = 0; i < 6; ++i) frames.push_back(placedFrame(mat, box(0, 0, 30, 20)));
  EXPECT_EQ(frames, (std::vector<Rectangle>{{5, 5, 30, 20},
                                            {45, 5, 30, 20},
                                            {85, 5, 30, 20},
                                            {125, 5, 30, 20},
                                            {165, 5, 30, 20},  // touches the content's edge
                                            {5, 35, 30, 20}}));
}

TEST(CompositionPlacementTest, ShorterGraphicsAlignWithTheRowsBottom) {
  SimpleMat mat = matWithMargin(200, 100);
  placedFrame(mat, box(0, 0, 30, 40));
  // The tall graphic puts the row's bottom at 5 + 40 = 45, so a height of 10 gives y = 35. The
  // graphic's own position (100, 100) plays no part.
  EXPECT_EQ(placedFrame(mat, box(100, 100, 30, 10)), Rectangle(45, 35, 30, 10));
}

TEST(CompositionPlacementTest, TurnsAQuarterWhenOnlyTheTurnedShapeFits) {
  const SimpleMat tall = matWithMargin(100, 300);
  const Graphic wide = box(0, 0, 150, 40);
  // The content is 90 × 290: a width of 150 is too much, but turned the shape is 40 × 150 and
  // fits.
  const std::optional<Transform> transform = SimpleComposition::placement(wide, tall);
  ASSERT_TRUE(transform);
  // The sine term shows that this is a quarter turn, and its sign fixes the direction.
  EXPECT_DOUBLE_EQ(transform->b, -1);
  Graphic placed = wide;
  placed.setTransform(*transform);
  // The turn goes through floating-point sine and cosine, so the frame is compared with a
  // tolerance.
  EXPECT_TRUE(placed.frame().isApproximatelyEqual(Rectangle(5, 5, 40, 150), 1e-12));

  // A square of 150 is as wide after a turn as before, so there is no placement.
  EXPECT_FALSE(SimpleComposition::placement(box(0, 0, 150, 150), tall));
  EXPECT_FALSE(SimpleComposition::canPlace(box(0, 0, 150, 150), tall));
}

TEST(CompositionPlacementTest, TouchingTheContentEdgesFits) {
  const SimpleMat mat = matWithMargin(200, 100);
  EXPECT_EQ(SimpleComposition::placementRectangle(Rectangle(0, 0, 190, 90), mat),
            Rectangle(5, 5, 190, 90));
  EXPECT_FALSE(SimpleComposition::placementRectangle(Rectangle(0, 0, 190.00001, 90), mat));
  // 10 × 90.00001 would fit turned, so this also shows that placementRectangle() tries only the
  // given orientation; turning belongs to placement().
  EXPECT_FALSE(SimpleComposition::placementRectangle(Rectangle(0, 0, 10, 90.00001), mat));
}

TEST(CompositionPlacementTest, AdjusterAndConfirmationDecide) {
  SimpleMat mat = matWithMargin(200, 100);
  // An adjuster receives the frame found for the graphic and may return another; an empty result
  // rejects it.
  const PlacementAdjuster refuse = [](const Graphic&, const SimpleMat&, const Rectangle&) {
    return std::optional<Rectangle>();
  };
  const PlacementAdjuster enlarge = [](const Graphic&, const SimpleMat&, const Rectangle& frame) {
    return std::optional<Rectangle>(Rectangle(frame.origin, Size(50, 50)));
  };
  EXPECT_FALSE(SimpleComposition::canPlace(box(0, 0, 10, 10), mat, refuse));
  EXPECT_TRUE(SimpleComposition::canPlace(box(0, 0, 10, 10), mat, enlarge));
  // The graphic takes on the returned rectangle, size included: the 10 × 10 box ends as 50 × 50.
  SimpleComposition::place(box(0, 0, 10, 10), mat, enlarge);
  EXPECT_EQ(mat.graphics().back().frame(), Rectangle(5, 5, 50, 50));
  // Without an answer the placed frame stays.
  SimpleComposition::place(box(0, 0, 10, 10), mat, refuse);
  // The place follows the enlarged frame: x = 5 + 50 + 10 = 65, and the row's bottom at 55 gives y
  // = 55 − 10 = 45.
  EXPECT_EQ(mat.graphics().back().frame(), Rectangle(65, 45, 10, 10));

  // Spreading over templates treats the refusal differently: the graphic counts as not placed and
  // is handed back, and no mat is produced.
  const TemplatePlacement kept =
      SimpleComposition::place({box(0, 0, 10, 10)}, {matWithMargin(200, 100)}, refuse);
  EXPECT_TRUE(kept.mats.empty());
  EXPECT_EQ(kept.remainingGraphics.size(), 1u);
}

TEST(CompositionPlacementTest, LayoutAlwaysAddsTheGraphic) {
  SimpleComposition composition({matWithMargin(100, 100)});
  // (40, 40) is free, yet layout() does not keep it as moveGraphics() would; the graphic goes to
  // the first place in the rows.
  composition.layout(box(0, 0, 10, 10, Transform::translation(40, 40)), 0);
  EXPECT_EQ(composition.mats()[0].graphics().back().frame(), Rectangle(5, 5, 10, 10));
  // No place anywhere: the transform becomes the identity and the graphic is still added.
  composition.layout(box(1, 2, 500, 500, Transform::translation(40, 40)), 0);
  EXPECT_EQ(composition.mats()[0].graphics().size(), 2u);
  EXPECT_EQ(composition.mats()[0].graphics().back().transform(), Transform::identity);
}

TEST(CompositionPlacementTest, SpreadsGraphicsOverTemplateMats) {
  const SimpleMat square =
      SimpleMat::withBackingSize("t", Size(100, 100), Inset(), Inset(), Inset());
  // Without graphics no mat is cut, not even an empty one.
  const TemplatePlacement none = SimpleComposition::place({}, {square});
  EXPECT_TRUE(none.mats.empty());
  EXPECT_TRUE(none.remainingGraphics.empty());

  // Two 60 × 60 boxes cannot share a mat, since 60 + 10 + 60 = 130 exceeds 100 in both directions.
  // Each gets a fresh copy of the one template.
  const TemplatePlacement three =
      SimpleComposition::place({box(0, 0, 60, 60), box(0, 0, 60, 60), box(0, 0, 60, 60)}, {square});
  ASSERT_EQ(three.mats.size(), 3u);
  for (const PlacedMat& placed : three.mats) {
    // templateUsed is the index into the template list passed in, not into the resulting mats.
    EXPECT_EQ(placed.templateUsed, 0u);
    EXPECT_EQ(placed.mat.graphics().size(), 1u);
  }
  EXPECT_TRUE(three.remainingGraphics.empty());
  EXPECT_EQ(
      SimpleComposition::placing({box(0, 0, 60, 60), box(0, 0, 60, 60)}, {square})->mats().size(),
      2u);
}

TEST(CompositionPlacementTest, LaterTemplatesServeWhatEarlierOnesCannot) {
  const SimpleMat small = SimpleMat::withBackingSize("s", Size(50, 50), Inset(), Inset(), Inset());
  const SimpleMat large =
      SimpleMat::withBackingSize("l", Size(200, 200), Inset(), Inset(), Inset());
  const std::vector<Graphic> graphics{box(0, 0, 40, 40), box(0, 0, 150, 150), box(0, 0, 300, 300)};
  // The 40 box fits the small template, the 150 box only the large one, and the 300 box neither.
  const TemplatePlacement placement = SimpleComposition::place(graphics, {small, large});
  ASSERT_EQ(placement.mats.size(), 2u);
  EXPECT_EQ(placement.mats[0].templateUsed, 0u);
  EXPECT_EQ(placement.mats[0].mat.graphics().front().frame(), Rectangle(0, 0, 40, 40));
  EXPECT_EQ(placement.mats[1].templateUsed, 1u);
  EXPECT_EQ(placement.mats[1].mat.graphics().front().frame(), Rectangle(0, 0, 150, 150));
  EXPECT_EQ(placement.remainingGraphics, std::vector<Graphic>{box(0, 0, 300, 300)});
  // placing() is all or nothing: one graphic left over means no composition at all.
  EXPECT_FALSE(SimpleComposition::placing(graphics, {small, large}));
}

// A template that holds graphics of its own would be cut into fresh mats without end.
TEST(CompositionPlacementTest, TemplateWithGraphicsIsUsedUntilAMatReceivesNothing) {
  const SimpleMat full = SimpleMat::withBackingSize("f", Size(100, 100), Inset(), Inset(), Inset(),
                                                    {box(0, 0, 100, 100)});
  // The template's own graphic leaves no room, so the fresh mat receives nothing and is discarded
  // instead of being returned.
  const TemplatePlacement nothing = SimpleComposition::place({box(0, 0, 10, 10)}, {full});
  EXPECT_TRUE(nothing.mats.empty());
  EXPECT_EQ(nothing.remainingGraphics.size(), 1u);

  // Room for one 40 × 40 graphic beside the template's own: two mats for two graphics.
  const SimpleMat half = SimpleMat::withBackingSize("h", Size(100, 40), Inset(), Inset(), Inset(),
                                                    {box(0, 0, 40, 40)});
  // A second box fits at x = 50 and ends at 90, but a third would start at 100. The 90 × 90 box is
  // taller than the mat either way and remains.
  const TemplatePlacement two =
      SimpleComposition::place({box(0, 0, 40, 40), box(0, 0, 40, 40), box(0, 0, 90, 90)}, {half});
  ASSERT_EQ(two.mats.size(), 2u);
  // The count includes the copy of the template's own graphic.
  EXPECT_EQ(two.mats[1].mat.graphics().size(), 2u);
  EXPECT_EQ(two.remainingGraphics.size(), 1u);
}

// Graphics of random sizes, some only fitting turned: every frame ends inside its mat's
// content and apart from every other frame on that mat.
TEST(CompositionPlacementTest, PlacedFramesStayInsideAndApart) {
  // The seed fixes the engine's sequence, but the standard leaves the distributions' algorithms to
  // the library. Sizes can therefore differ between platforms, and the test checks properties
  // rather than fixed frames.
  std::mt19937_64 engine(7);
  // At most 240 in either direction, each of these boxes fits an empty sheet, so none can be left
  // over.
  std::uniform_real_distribution<double> extent(2, 240);
  std::uniform_real_distribution<double> position(-1000, 1000);
  const SimpleMat sheet = matWithMargin(310, 510);  // content 300 × 500
  std::vector<Graphic> graphics;
  for (int i = 0; i < 120; ++i) {
    const double w = extent(engine), h = extent(engine);
    graphics.push_back(box(position(engine), position(engine), w, h));
  }
  // 450 exceeds the content's width of 300, but turned it stands within the height of 500.
  graphics.push_back(box(0, 0, 450, 20));  // only turned
  const std::optional<SimpleComposition> composition =
      SimpleComposition::placing(graphics, {sheet});
  ASSERT_TRUE(composition);
  std::size_t count = 0;
  for (const SimpleMat& mat : composition->mats()) {
    const Rectangle content = mat.contentRectangle();
    // Rotations round in the last places of the coordinates.
    const double slack = 1e-12 * content.maxDimension();
    const Rectangle roomy = content.outsetBy(slack, slack);
    const std::vector<Graphic>& placed = mat.graphics();
    count += placed.size();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_TRUE(roomy.contains(placed[i].frame())) << description(placed[i].frame());
      // Starting at i + 1 checks each pair once and never a frame against itself.
      for (std::size_t j = i + 1; j < placed.size(); ++j) {
        // Shrinking one frame by the slack keeps rounding at a shared edge from counting as an
        // overlap.
        EXPECT_FALSE(placed[i].frame().insetBy(slack, slack).overlaps(placed[j].frame()))
            << description(placed[i].frame()) << " and " << description(placed[j].frame());
      }
    }
  }
  // All 121 graphics must turn up, so none was lost or placed twice.
  EXPECT_EQ(count, graphics.size());
}

}  // namespace
}  // namespace bvx
