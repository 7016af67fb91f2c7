// Mats: their rectangles and coordinate spaces, their dimensions, the extent of their
// graphics, ids, and the graphic tree read and edited through the mat.
#include "BvxGraphic/SimpleMat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "GraphicTestSupport.h"

namespace bvx {
namespace {

using graphic_test::box;
using graphic_test::group;
using graphic_test::VisitedPaths;

using bvx::special_numbers::nan;

// Checks a mat whose nested rectangles are cut from a backing by three insets, and whose graphics
// form a tree edited by position or index path. Most tests build it through exampleMat, with a
// backing of 100 by 50 and these three insets, so the expected rectangles share one set of sums.
// Other factories start from another size and must arrive at the same dimensions. The graphic
// tests pass their own list and leave the insets alone.
const Inset margin(1, 2, 3, 4);
const Inset border(1, 1, 1, 1);
const Inset padding(2, 2, 2, 2);

SimpleMat exampleMat(std::vector<Graphic> graphics = {}) {
  return SimpleMat::withBackingSize("example", Size(100, 50), margin, border, padding,
                                    std::move(graphics));
}

TEST(SimpleMatTest, RectanglesAreCutFromTheBacking) {
  const SimpleMat mat = exampleMat();
  EXPECT_EQ(mat.backingRectangle(), Rectangle(0, 0, 100, 50));
  // The inset's values are taken off low x, high x, low y and high y in that order: the corner is
  // (1, 3) and the size 100 - 1 - 2 = 97 by 50 - 3 - 4 = 43.
  EXPECT_EQ(mat.materialRectangle(), Rectangle(1, 3, 97, 43));
  // Insets add up from the backing inwards: margin plus border here, with the padding added for
  // the content. The content is therefore 100 - 4 - 5 = 91 wide and 50 - 6 - 7 = 37 high.
  EXPECT_EQ(mat.plotInsets(), Inset(2, 3, 4, 5));
  EXPECT_EQ(mat.plotRectangle(), Rectangle(2, 4, 95, 41));
  EXPECT_EQ(mat.contentInsets(), Inset(4, 5, 6, 7));
  EXPECT_EQ(mat.contentRectangle(), Rectangle(4, 6, 91, 37));
  EXPECT_EQ(mat.contentSize(), Size(91, 37));
  EXPECT_EQ(mat.materialTransform(), Transform::translation(1, 3));
  EXPECT_EQ(mat.plotTransform(), Transform::translation(2, 4));
  EXPECT_EQ(mat.contentTransform(), Transform::translation(4, 6));
  EXPECT_EQ(mat.dimensions(),
            MatDimensions::forBackingSize(Size(100, 50), margin, border, padding));
  EXPECT_EQ(mat.insets(), (MatInsets{margin, border, padding}));
}

TEST(SimpleMatTest, ConvertsBetweenSpaces) {
  using enum MatCoordinateSpace;
  const SimpleMat mat = exampleMat();
  // Spaces differ only by their origins in the backing. The plot starts at (2, 4), so (10, 10)
  // becomes (8, 6).
  EXPECT_EQ(mat.convert(Point(10, 10), backingCoordinates, plotCoordinates), Point(8, 6));
  // The content starts at (4, 6) and the material at (1, 3), so the content's origin reads (3, 3)
  // in the material.
  EXPECT_EQ(mat.convert(Point(0, 0), contentCoordinates, materialCoordinates), Point(3, 3));
  EXPECT_EQ(mat.cumulativeTransform(plotCoordinates, contentCoordinates),
            Transform::translation(-2, -2));
  // Only the origin shifts, by (-4, -6); the size stays the same.
  EXPECT_EQ(mat.convert(Rectangle(10, 10, 5, 5), backingCoordinates, contentCoordinates),
            Rectangle(6, 4, 5, 5));
  for (const MatCoordinateSpace space : allMatCoordinateSpaces) {
    EXPECT_EQ(mat.convert(Point(7, 9), space, space), Point(7, 9));
  }
}

TEST(SimpleMatTest, DimensionsFromAnyNestedSize) {
  // Working outwards adds the insets back: 91 + 4 + 5 = 100 and 37 + 6 + 7 = 50.
  EXPECT_EQ(MatDimensions::forContentSize(Size(91, 37), margin, border, padding).backingSize,
            Size(100, 50));
  EXPECT_EQ(MatDimensions::forPlotSize(Size(95, 41), margin, border, padding).backingSize,
            Size(100, 50));
  EXPECT_EQ(MatDimensions::forMaterialSize(Size(97, 43), margin, border, padding).backingSize,
            Size(100, 50));
  // This overload takes the nested rectangles instead of insets and must lead to equal dimensions.
  const MatDimensions measured = MatDimensions::forBackingSize(
      Size(100, 50), Rectangle(1, 3, 97, 43), Rectangle(2, 4, 95, 41), Rectangle(4, 6, 91, 37));
  EXPECT_EQ(measured, MatDimensions::forBackingSize(Size(100, 50), margin, border, padding));
  // The factories build the same mat from each size.
  EXPECT_EQ(SimpleMat::withContentSize("c", Size(91, 37), margin, border, padding).dimensions(),
            exampleMat().dimensions());
  EXPECT_EQ(SimpleMat::withPlotSize("p", Size(95, 41), margin, border, padding).dimensions(),
            exampleMat().dimensions());
  EXPECT_EQ(SimpleMat::withMaterialSize("m", Size(97, 43), margin, border, padding).dimensions(),
            exampleMat().dimensions());
  EXPECT_EQ(SimpleMat::withBackingSize("b", Size(100, 50), Rectangle(1, 3, 97, 43),
                                       Rectangle(2, 4, 95, 41), Rectangle(4, 6, 91, 37))
                .dimensions(),
            exampleMat().dimensions());
  // Nothing is clamped: a margin wider than the backing leaves a negative width.
  const SimpleMat narrow =
      SimpleMat::withBackingSize("n", Size(10, 10), Inset(6, 6, 0, 0), Inset(), Inset());
  // 10 - 6 - 6 = -2, so callers must be ready for negative sizes.
  EXPECT_EQ(narrow.materialRectangle().size.width, -2);
}

TEST(SimpleMatTest, ExtentOfTheTopLevelGraphics) {
  // With no graphics, all three extents are zero.
  EXPECT_EQ(exampleMat().graphicSizeMinimum(), Size::zero);
  EXPECT_EQ(exampleMat().graphicSizeMaximum(), Size::zero);
  EXPECT_EQ(exampleMat().graphicOccupiedRectangle(), Rectangle::zero);

  const SimpleMat mat = exampleMat({box(10, 10, 5, 20), box(0, 30, 8, 4)});
  // Width and height are reduced separately: 5 comes from the first box and 4 from the second, so
  // no single graphic need have the resulting size.
  EXPECT_EQ(mat.graphicSizeMinimum(), Size(5, 4));
  EXPECT_EQ(mat.graphicSizeMaximum(), Size(8, 20));
  // The boxes reach x from 0 to 15 and y from 10 to 34, hence a height of 24.
  EXPECT_EQ(mat.graphicOccupiedRectangle(), Rectangle(0, 10, 15, 24));

  // A graphic inside a group counts through the group's frame only.
  const SimpleMat nested = exampleMat({group({box(0, 0, 1, 1), box(9, 9, 1, 1)})});
  EXPECT_EQ(nested.graphicSizeMinimum(), Size(10, 10));

  // A NaN extent gives way to any number, and stays only where every frame has one.
  const SimpleMat withNaN =
      exampleMat({box(0, 0, 3, 3, Transform::scaling(nan, 1)), box(0, 0, 5, 6)});
  // The NaN width belongs to the first graphic, so a minimum that started from it and merely
  // compared would never let go of it.
  EXPECT_EQ(withNaN.graphicSizeMinimum().width, 5);
  EXPECT_EQ(withNaN.graphicSizeMaximum().height, 6);
  const SimpleMat allNaN = exampleMat({box(0, 0, 3, 3, Transform::scaling(nan, 1))});
  // NaN is unequal even to itself, so an equality check could not confirm it.
  EXPECT_TRUE(std::isnan(allNaN.graphicSizeMinimum().width));
}

TEST(SimpleMatTest, CoordinateSpacesReadOnlyTheirExactNames) {
  EXPECT_EQ(matCoordinateSpaceFromRawValue("plotCoordinates"), MatCoordinateSpace::plotCoordinates);
  EXPECT_EQ(matCoordinateSpaceFromRawValue("PlotCoordinates"), std::nullopt);
  EXPECT_EQ(matCoordinateSpaceFromRawValue("plot"), std::nullopt);
  for (const MatCoordinateSpace space : allMatCoordinateSpaces) {
    // Each space must survive the trip to its name and back.
    EXPECT_EQ(matCoordinateSpaceFromRawValue(rawValue(space)), space);
  }
}

TEST(SimpleMatTest, IdsAreKeptOrDrawn) {
  const SimpleMat a(std::nullopt, exampleMat().dimensions());
  const SimpleMat b(std::nullopt, exampleMat().dimensions());
  for (const SimpleMat* mat : {&a, &b}) {
    // A drawn id has 20 characters, each an upper-case letter or a digit.
    ASSERT_EQ(mat->id().size(), 20u);
    for (const char c : mat->id()) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  }
  EXPECT_NE(a.id(), b.id());
  // An empty string counts as a given id and is kept; only nullopt leads to a drawn one.
  EXPECT_EQ(SimpleMat(std::string(), exampleMat().dimensions()).id(), "");
}

TEST(SimpleMatTest, EditsTheTopLevelAndTheTree) {
  const Graphic g0 = box(0, 0, 1, 1), g1 = box(1, 0, 1, 1), g2 = box(2, 0, 1, 1),
                g3 = box(3, 0, 1, 1), h = box(9, 9, 1, 1);
  SimpleMat mat = exampleMat({g1, g2});
  EXPECT_EQ(mat.graphics(), (std::vector<Graphic>{g1, g2}));
  EXPECT_EQ(mat.rootGraphic().transform, Transform::identity);
  mat.add(g3);
  mat.insert(g0, 0);
  EXPECT_EQ(mat.graphics(), (std::vector<Graphic>{g0, g1, g2, g3}));
  // Position 1 holds g1 at this point, because g0 was put in front of it.
  mat.remove(1);
  mat.replace(0, h);
  EXPECT_EQ(mat.graphics(), (std::vector<Graphic>{h, g2, g3}));
  // At the empty path an insertion appends, while the removal and the replacement after it change
  // nothing, so g0 simply ends up last.
  mat.insert(g0, IndexPath{});
  mat.remove(IndexPath{});
  mat.replace(IndexPath{}, g1);
  EXPECT_EQ(mat.graphics(), (std::vector<Graphic>{h, g2, g3, g0}));

  const Graphic a = box(0, 0, 2, 2), b = box(4, 0, 2, 2), x = box(8, 0, 2, 2), y = box(12, 0, 2, 2);
  SimpleMat tree = exampleMat({g0, group({a, b})});
  // Inside the group, x goes between a and b. Removing [1, 0] then takes a, and y is appended,
  // which leaves x, b, y.
  tree.insert(x, IndexPath{1, 1});
  EXPECT_EQ(tree.graphic(IndexPath{1}).group()->graphics, (std::vector<Graphic>{a, x, b}));
  EXPECT_EQ(tree.graphic(IndexPath{1, 1}), x);
  tree.remove(IndexPath{1, 0});
  tree.add(y, IndexPath{1});
  EXPECT_EQ(tree.graphic(IndexPath{1}).group()->graphics, (std::vector<Graphic>{x, b, y}));
  // Integers listed inline read the same; none read the root group with all top-level
  // graphics.
  EXPECT_EQ(tree.graphic({1, 0}), tree.graphic(IndexPath{1, 0}));
  EXPECT_EQ(tree.graphic({}).group()->graphics, tree.graphics());
  tree.replace({1, 0}, a);
  EXPECT_EQ(tree.graphic({1, 0}), a);

  VisitedPaths visited;
  // The mat's walk takes no flag and leaves out the root group, so the first path is [0].
  exampleMat({g0, group({a, b}), g1}).traverse(visited.visitor());
  EXPECT_EQ(visited.paths, (std::vector<IndexPath>{{0}, {1}, {1, 0}, {1, 1}, {2}}));
}

TEST(SimpleMatTest, BrokenPathsFailWithTheRootGroupsText) {
  SimpleMat mat = exampleMat({box(0, 0, 1, 1), box(2, 2, 1, 1)});
  const std::vector<Graphic> before = mat.graphics();
  const std::string root =
      "GroupGraphic(graphics = 2 values, transform = (1.0,0.0,0.0,1.0,0.0,0.0))";
  // One path runs past the end of the top level, the other goes below a leaf; both are reported
  // with the root group's description.
  for (const IndexPath& path : {IndexPath{5}, IndexPath{0, 0}}) {
    try {
      mat.graphic(path);
      ADD_FAILURE() << "no failure";
    } catch (const PreconditionError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Graphic " + description(path) + " does not exist in " + root + ".");
    }
  }
  // With two graphics an insertion may go up to position 2, so 3 is refused. A replacement needs
  // an existing graphic, so 2 is already too far.
  EXPECT_THROW(mat.insert(box(0, 0, 1, 1), 3), PreconditionError);
  EXPECT_THROW(mat.replace(2, box(0, 0, 1, 1)), PreconditionError);
  EXPECT_THROW(mat.add(box(0, 0, 1, 1), IndexPath{0}), PreconditionError);
  // One comparison after all the refused edits shows that none of them left a partial change.
  EXPECT_EQ(mat.graphics(), before);
}

TEST(SimpleMatTest, PathsInTopLevelCoordinates) {
  const Path square = Path::rectangle(Rectangle(0, 0, 1, 1));
  const SimpleMat mat =
      exampleMat({PathGraphic(square, Transform::translation(5, 0)),
                  group({PathGraphic(square, Transform::identity)}, Transform::translation(0, 7))});
  const std::map<IndexPath, Path> paths = mat.paths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths.at({0}), Path::rectangle(Rectangle(5, 0, 1, 1)));
  // The group's move by (0, 7) is applied to its leaf, so both paths share one coordinate space.
  EXPECT_EQ(paths.at({1, 0}), Path::rectangle(Rectangle(0, 7, 1, 1)));
  EXPECT_TRUE(mat.intersectingPaths().empty());

  // The first and third boxes overlap between 2 and 4 on both axes; the second stands apart at 20.
  const SimpleMat crossing = exampleMat({box(0, 0, 4, 4), box(20, 20, 1, 1), box(2, 2, 4, 4)});
  const std::vector<IntersectingPath> pairs = crossing.intersectingPaths();
  // Must stop the test on a wrong count, since pairs[0] is read next.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].indexPath, IndexPath{0});
  EXPECT_EQ(pairs[0].otherIndexPath, IndexPath{2});
}

}  // namespace
}  // namespace bvx
