// Text forms of the value types: exact writer and description texts, lenient readers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "BvxPrimitive/ValueText.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "ValuePrinters.h"

namespace bvx {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::pi;

TEST(ValueTextTest, SvgWriters) {
  // Whole numbers keep a trailing ".0", and these texts are compared character by character, so a
  // change of number format shows up here.
  EXPECT_EQ(svgString(Point(1.5, -2)), "1.5,-2.0");
  EXPECT_EQ(svgString(Vector(0, 3)), "0.0,3.0");
  EXPECT_EQ(svgString(Size(20, 7.25)), "20.0,7.25");
  // The text holds the minimum corner and positive extents: x starts at 1 - 3 = -2 with width 3,
  // so the stored sign is lost in writing.
  EXPECT_EQ(svgString(Rectangle(1, 2, -3, 4)), "-2.0,2.0,3.0,4.0");
  EXPECT_EQ(svgString(Rectangle(1, 2, -3, -4)), "-2.0,-2.0,3.0,4.0");
  EXPECT_EQ(svgString(Inset(1, 2, 3, 4)), "1.0,2.0,3.0,4.0");
  EXPECT_EQ(svgString(Transform::identity), "matrix(1.0,0.0,0.0,1.0,0.0,0.0)");
  // Values very close to zero are written as 0.0 without a minus sign. The limit lies between
  // 1e-9, which is flattened, and 2e-8, which is kept.
  EXPECT_EQ(svgString(Point(-1e-9, 2e-8)), "0.0,2e-08");
  EXPECT_EQ(svgString(Point::nan), "nan,nan");
  EXPECT_EQ(svgString(Size(inf, -inf)), "inf,-inf");
}

TEST(ValueTextTest, Descriptions) {
  EXPECT_EQ(description(Point(1.5, -2)), "(1.5,-2.0)");
  EXPECT_EQ(debugDescription(Point(1.5, -2)), "x = 1.5, y = -2.0");
  // Descriptions do not flatten small values: 1e-9 stays, and even negative zero keeps its sign.
  EXPECT_EQ(description(Vector(1e-9, -0.0)), "(1e-09,-0.0)");
  EXPECT_EQ(debugDescription(Vector(0, 3)), "x = 0.0, y = 3.0");
  EXPECT_EQ(description(Size(20, 7.25)), "(20.0,7.25)");
  EXPECT_EQ(debugDescription(Size(20, 7.25)), "width = 20.0, height = 7.25");
  EXPECT_EQ(description(Rectangle(1, 2, 3, 4)), "((1.0,2.0),(3.0,4.0))");
  // The debug text joins the lower and upper edge with a dash: 1 to 1 + 3 = 4 and 2 to 2 + 4 = 6.
  EXPECT_EQ(debugDescription(Rectangle(1, 2, 3, 4)), "(x: 1.0-4.0, y: 2.0-6.0)");
  // The description keeps the stored fields, the debug description the edges.
  EXPECT_EQ(description(Rectangle(1, 2, -3, 4)), "((1.0,2.0),(-3.0,4.0))");
  EXPECT_EQ(debugDescription(Rectangle(1, 2, -3, 4)), "(x: -2.0-1.0, y: 2.0-6.0)");
  EXPECT_EQ(description(Inset(1, 2, 3, 4)), "(|-(1.0)-(2.0)-|,|-(3.0)-(4.0)-|)");
  EXPECT_EQ(debugDescription(Inset(1, 2, 3, 4)), "minX = 1.0, maxX = 2.0, minY = 3.0, maxY = 4.0");
  EXPECT_EQ(description(Transform(1, 0, 0.5, 1, -3, 1e-9)), "(1.0,0.0,0.5,1.0,-3.0,1e-09)");
  EXPECT_EQ(debugDescription(Transform(1, 0, 0.5, 1, -3, 1e-9)),
            "a = 1.0, b = 0.0, c = 0.5, d = 1.0, tx = -3.0, ty = 1e-09");
}

TEST(ValueTextTest, PointReader) {
  struct Case {
    const char* text;
    std::optional<Point> expected;
  };
  // Whitespace is dropped even inside a number, so "1 5" reads as 15. Empty or unreadable pieces
  // between commas are skipped, and exactly two numbers must remain: "1,abc,2" passes, while
  // "1,2,3" has one too many and "1;2" is a single unreadable piece.
  const Case cases[] = {
      {" 1.5 , -2 ", Point(1.5, -2)},
      {"1 5,2", Point(15, 2)},
      {"1,,2", Point(1, 2)},
      {",1,2,", Point(1, 2)},
      {"1,abc,2", Point(1, 2)},
      {"1;2", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1", std::nullopt},
      {"", std::nullopt},
      {"0x10,1e1", Point(16, 10)},
      {"\t1,\r\n2\v", Point(1, 2)},
      // No-break space, em space, ideographic space, line separator, next line.
      {"1\u00A0,\u20032\u3000", Point(1, 2)},
      {"\u20281,2\u0085", Point(1, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(pointFromSVGString(c.text), c.expected) << c.text;
  // The special words are read in either case. NaN is unequal to itself, so this input cannot join
  // the table and is checked field by field.
  const std::optional<Point> special = pointFromSVGString("nan,INF");
  ASSERT_TRUE(special.has_value());
  EXPECT_TRUE(std::isnan(special->x));
  EXPECT_EQ(special->y, inf);
  // A byte that is not UTF-8 is no whitespace and spoils only its own piece.
  EXPECT_EQ(pointFromSVGString("1,\xFF,2"), Point(1, 2));
}

TEST(ValueTextTest, VectorSizeRectangleAndInsetReaders) {
  EXPECT_EQ(vectorFromSVGString("3, 4"), Vector(3, 4));
  EXPECT_EQ(sizeFromSVGString("20,7.25"), Size(20, 7.25));
  EXPECT_EQ(sizeFromSVGString("20"), std::nullopt);
  // A negative width is made positive without moving the origin.
  EXPECT_EQ(rectangleFromSVGString("0,0,-3,4"), Rectangle(0, 0, 3, 4));
  // The writer has already standardized the rectangle to "-2.0,-2.0,3.0,4.0", so reading it back
  // gives the same area but not the original signed fields.
  EXPECT_EQ(rectangleFromSVGString(svgString(Rectangle(1, 2, -3, -4))), Rectangle(-2, -2, 3, 4));
  EXPECT_EQ(rectangleFromSVGString("1,2,3"), std::nullopt);
  EXPECT_EQ(insetFromSVGString("1,2,3,4"), Inset(1, 2, 3, 4));
  EXPECT_EQ(svgString(*insetFromSVGString("1,2,3,4")), "1.0,2.0,3.0,4.0");
  EXPECT_EQ(insetFromSVGString("1,2,3,4,5"), std::nullopt);
}

TEST(ValueTextTest, TransformReader) {
  struct Case {
    const char* text;
    std::optional<Transform> expected;
  };
  const Transform translation1020 = Transform::translation(10, 20);
  // The function name ignores case and the closing parenthesis may be absent. What an unreadable
  // argument does depends on the function: a shift counts as 0, a second scale repeats the first,
  // a first scale becomes 1, while a matrix or a rotation angle makes the whole text fail. Tangent
  // and cosine are given as rounded doubles, 0.9999999999999999 for 45 degrees, because the
  // comparison is exact.
  const Case cases[] = {
      {"matrix(1 0 0 1 10 20)", translation1020},
      {"matrix(1,0,0,1,10,20", translation1020},
      {" Matrix ( 1, 0 ,0 1,10 , 20 ) ", translation1020},
      {"matrix(1,0,0,1,10)", std::nullopt},
      {"matrix(1,0,0,1,10,x)", std::nullopt},
      {"matrix(1\t0 0 1 10 20)", std::nullopt},  // a tab is no separator
      {"translate(5)", Transform::translation(5, 0)},
      {"translate(5,x)", Transform::translation(5, 0)},
      {"translate(x,7)", Transform::translation(0, 7)},
      {"translate(1,2,3)", std::nullopt},
      {"scale(2)", Transform::scaling(2, 2)},
      {"scale(2,3)", Transform::scaling(2, 3)},
      {"scale(2,x)", Transform::scaling(2, 2)},
      {"scale(x)", Transform::identity},
      {"scale", Transform::identity},  // the word itself is the only argument
      {"rotate(90)", Transform(std::cos(pi / 2), 1, -1, std::cos(pi / 2), 0, 0)},
      {"rotate(1,2)", std::nullopt},
      {"rotate(x)", std::nullopt},
      {"rotate(x,1,1)", std::nullopt},
      {"skewX(45)", Transform(1, 0, 0.9999999999999999, 1, 0, 0)},
      {"skewy(45)", Transform(1, 0.9999999999999999, 0, 1, 0, 0)},
      {"skewX(1,2)", std::nullopt},
      {"1,0,0,1,0,0", std::nullopt},
      {"()", std::nullopt},
      {"scale()", std::nullopt},
      {"", std::nullopt},
      {"shear(1)", std::nullopt},
      // One function only: the first name with the last parenthesis' arguments.
      {"translate(1,2) scale(3)", Transform::translation(3, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(transformFromSVGString(c.text), c.expected) << c.text;

  const std::optional<Transform> about = transformFromSVGString("rotate(90,1,1)");
  ASSERT_TRUE(about.has_value());
  // Relative to the center (1, 1) the point (2, 1) is (1, 0); a quarter turn makes it (0, 1),
  // which is (1, 2) after moving back.
  EXPECT_TRUE(Point(2, 1).transformed(*about).isApproximatelyEqual(Point(1, 2), 1e-15));
  // An unreadable center coordinate counts as 0, so the turn is about (0, 1), whereas an
  // unreadable angle gives no result.
  const std::optional<Transform> aboutX = transformFromSVGString("rotate(90 , x, 1)");
  ASSERT_TRUE(aboutX.has_value());
  // Exact equality ties the reader to these three steps in this order: center to origin, turn, and
  // back.
  EXPECT_EQ(*aboutX, Transform::translation(0, -1)
                         .concatenating(Transform::rotation(pi / 2))
                         .concatenating(Transform::translation(0, 1)));
}

TEST(ValueTextTest, WrittenTransformsReadBack) {
  std::mt19937_64 generator(8101);
  std::uniform_real_distribution<double> field(-1e6, 1e6);
  for (int i = 0; i < 200; ++i) {
    const Transform t(field(generator), field(generator), field(generator), field(generator),
                      field(generator), field(generator));
    // Equality without tolerance means that the writer must give enough digits to restore each
    // double exactly. With fields spread up to a million either way, a draw small enough to be
    // flattened to 0 is practically out of reach.
    EXPECT_EQ(transformFromSVGString(svgString(t)), t) << svgString(t);
  }
  // Values within the writer's zero tolerance come back as 0.
  EXPECT_EQ(transformFromSVGString(svgString(Transform(1, 1e-9, -1e-12, 1, 0, 2))),
            Transform(1, 0, 0, 1, 0, 2));
}

}  // namespace
}  // namespace bvx
