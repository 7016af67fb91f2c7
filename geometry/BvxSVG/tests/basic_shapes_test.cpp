// The basic shapes as path data: exact texts, radius limits, and lengths resolved in the
// shape's environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/ParserDelegate.h"

namespace bvx::svg {
namespace {

using Shape = ParserDelegate::Shape;
using Environment = Element::Environment;

// Turns name and value pairs into the attribute table in the given order and hands it to the
// static parseShape, so the tests need no XML document. The default environment has a zero
// viewport, against which a percentage has nothing to measure; a test that uses percentages must
// pass its own environment.
std::string shapeText(
    Shape shape, const std::vector<std::pair<std::string, std::string>>& attributes,
    const Environment& environment = Environment::withViewport(Environment::Viewport::zero)) {
  std::vector<XMLAttribute> table;
  for (const auto& [name, value] : attributes) table.push_back({name, value});
  return ParserDelegate::parseShape(shape, table, environment);
}

// Comparison is by exact text, so number format, separators and spaces count as much as the
// geometry. A rect starts after its top left corner and runs clockwise: with width 100 and rx 10
// it starts at x 10, draws the top edge to 100 - 10 = 90 and ends with the arc back to 10,0. A
// radius given alone serves for both axes.
TEST(BasicShapesTest, ExactPathDataOfEveryShape) {
  struct Case {
    Shape shape;
    std::vector<std::pair<std::string, std::string>> attributes;
    const char* pathData;
  };
  // A circle or ellipse is two half arcs starting at cx + rx: cx 50 and r 10 give 60, then 40,
  // then 60 again. The points text is not parsed but placed as written after "M ", which is why "
  // not points " keeps its own spaces.
  const Case cases[] = {
      {Shape::rect,
       {{"width", "100"}, {"height", "50"}, {"rx", "10"}},
       "M 10.0,0.0 L 90.0,0.0 A 10.0,10.0,0,0,1,100.0,10.0 L 100.0,40.0 A "
       "10.0,10.0,0,0,1,90.0,50.0 "
       "L 10.0,50.0 A 10.0,10.0,0,0,1,0.0,40.0 L 0.0,10.0 A 10.0,10.0,0,0,1,10.0,0.0 Z"},
      {Shape::rect,
       {{"width", "100"}, {"height", "50"}},
       "M 0.0,0.0 L 100.0,0.0 L 100.0,50.0 L 0.0,50.0 L 0.0,0.0 Z"},
      // rx 80 is limited to 50 (half the width), ry to 25: no straight edge remains.
      {Shape::rect,
       {{"width", "100"}, {"height", "50"}, {"rx", "80"}},
       "M 50.0,0.0 A 50.0,25.0,0,0,1,100.0,25.0 A 50.0,25.0,0,0,1,50.0,50.0 A "
       "50.0,25.0,0,0,1,0.0,25.0 "
       "A 50.0,25.0,0,0,1,50.0,0.0 Z"},
      {Shape::rect,
       {{"width", "10"}, {"height", "10"}, {"rx", "0"}, {"ry", "0"}},
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,10.0 L 0.0,0.0 Z"},
      {Shape::rect,
       {{"width", "10"}, {"height", "10"}, {"rx", "wide"}},
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,10.0 L 0.0,0.0 Z"},
      // An unreadable rx with a given ry: a zero x radius on rounded corners.
      {Shape::rect,
       {{"width", "20"}, {"height", "20"}, {"rx", "wide"}, {"ry", "5"}},
       "M 0.0,0.0 L 20.0,0.0 A 0.0,5.0,0,0,1,20.0,5.0 L 20.0,15.0 A 0.0,5.0,0,0,1,20.0,20.0 L "
       "0.0,20.0 "
       "A 0.0,5.0,0,0,1,0.0,15.0 L 0.0,5.0 A 0.0,5.0,0,0,1,0.0,0.0 Z"},
      // Sizes are not checked: a negative width drops the horizontal edges (0 < -2 fails).
      {Shape::rect,
       {{"x", "1"}, {"y", "2"}, {"width", "-4"}, {"height", "3"}},
       "M 1.0,2.0 L -3.0,5.0 L 1.0,2.0 Z"},
      {Shape::circle, {}, "M 0.0,0.0 A 0.0,0.0,0,0,1,0.0,0.0 A 0.0,0.0,0,0,1,0.0,0.0 Z"},
      {Shape::circle,
       {{"cx", "50"}, {"cy", "50"}, {"r", "10"}},
       "M 60.0,50.0 A 10.0,10.0,0,0,1,40.0,50.0 A 10.0,10.0,0,0,1,60.0,50.0 Z"},
      {Shape::ellipse,
       {{"cx", "1"}, {"rx", "3"}, {"ry", "2"}},
       "M 4.0,0.0 A 3.0,2.0,0,0,1,-2.0,0.0 A 3.0,2.0,0,0,1,4.0,0.0 Z"},
      {Shape::line, {{"x2", "3"}, {"y2", "4"}}, "M 0.0,0.0 L 3.0,4.0"},
      {Shape::polyline, {}, "M 0,0"},
      {Shape::polygon, {}, "M 0,0 Z"},
      {Shape::polyline, {{"points", "10,20 30,40"}}, "M 10,20 30,40"},
      {Shape::polygon, {{"points", " not points "}}, "M  not points  Z"},
  };
  for (const Case& c : cases) {
    // The expected path is also the failure message, since the cases have no names.
    EXPECT_EQ(shapeText(c.shape, c.attributes), c.pathData) << c.pathData;
  }
}

TEST(BasicShapesTest, PercentagesAndFontUnitsResolveInTheEnvironment) {
  // Sides of 300 and 400 give a diagonal of exactly 500, which keeps the expected radius easy to
  // state.
  Environment environment = Environment::withViewport({0, 0, 300, 400});
  environment.presentation.fontSize = 12;
  // r 50% is half the normalised diagonal, 500 / sqrt(2) / 2.
  const double r = 0.5 * (500 / 1.4142135623730951);
  // Here r is about 176.78, so the left end, 150 - r, is negative. The expected text is built with
  // plainNumberText because these values have no short decimal form.
  EXPECT_EQ(shapeText(Shape::circle, {{"cx", "50%"}, {"cy", "1em"}, {"r", "50%"}}, environment),
            "M " + plainNumberText(150 + r) + ",12.0 A " + plainNumberText(r) + "," +
                plainNumberText(r) + ",0,0,1," + plainNumberText(150 - r) + ",12.0 A " +
                plainNumberText(r) + "," + plainNumberText(r) + ",0,0,1," +
                plainNumberText(150 + r) + ",12.0 Z");
  // An ex is half the font size, so 2ex is 12; 25% of the height 400 is 100; an inch is 72 user
  // units and a point is 1.
  EXPECT_EQ(shapeText(Shape::line, {{"x1", "2ex"}, {"y1", "25%"}, {"x2", "1in"}, {"y2", "1pt"}},
                      environment),
            "M 12.0,100.0 L 72.0,1.0");
  // Only ry given: 10% of the height (40) for both radii, limited to the half sides.
  EXPECT_EQ(
      shapeText(Shape::rect, {{"width", "10%"}, {"height", "10%"}, {"ry", "10%"}}, environment),
      "M 15.0,0.0 A 15.0,20.0,0,0,1,30.0,20.0 A 15.0,20.0,0,0,1,15.0,40.0 A "
      "15.0,20.0,0,0,1,0.0,20.0 "
      "A 15.0,20.0,0,0,1,15.0,0.0 Z");
}

}  // namespace
}  // namespace bvx::svg
