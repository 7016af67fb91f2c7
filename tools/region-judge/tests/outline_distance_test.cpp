// The outline check against answers that keep to their operands' outlines and answers
// that stray from them along a short stretch only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "region_judge/OutlineDistance.h"
#include "region_judge/PathText.h"

namespace region_judge {
namespace {

std::optional<Point> Straying(const std::string& result, const std::vector<std::string>& operands, double width) {
  std::vector<PathShape> shapes;
  for (const std::string& text : operands) shapes.push_back(ReadPathText(text));
  return OutlineStrayingBeyond(ReadPathText(result), shapes, width, width / 100);
}

// A triangle less a region bounded by a cubic, near where they cross.
const std::vector<std::string> kTriangleAndCurve{"M 880 70 L 880 880 L 70 880 Z",
                                                 "M 700 70 C 700 146 700.5 700 700 700 L 70 700 Z"};

TEST(OutlineDistance, AnswersOnTheOutlinesKeepToThem) {
  // The piece of the curve from its end to the crossing with the triangle's long side.
  const std::string aMinusB =
      "M 700 700 C 700.344 700 700.215 438.252 700.093 249.907 L 880 70 L 880 880 L 70 880 L 250 700 Z";
  EXPECT_FALSE(Straying(aMinusB, kTriangleAndCurve, 0.06));
  // Two halves of a square and their union.
  EXPECT_FALSE(Straying("M 0 0 L 10 0 L 10 10 L 0 10 Z",
                        {"M 0 0 L 5 0 L 5 10 L 0 10 Z", "M 5 0 L 10 0 L 10 10 L 5 10 Z"}, 1e-9));
}

TEST(OutlineDistance, AnswersThatStrayAlongAStretchAreCaught) {
  // The same piece ending 3.9 units further along the curve: the line from there to the
  // triangle's corner runs up to 2.6 units off the long side.
  const std::string aMinusB =
      "M 700 700 C 700.346 700 700.213 434.603 700.098 245.993 L 880 70 L 880 880 L 70 880 L 250 700 Z";
  const std::optional<Point> place = Straying(aMinusB, kTriangleAndCurve, 0.06);
  ASSERT_TRUE(place);
  EXPECT_GT(place->x, 700);
  EXPECT_LT(place->x, 880);
  // A corner cut by a tenth of a unit strays by more than a hundredth.
  EXPECT_TRUE(Straying("M 0 0 L 10 0 L 10 9.9 L 9.9 10 L 0 10 Z", {"M 0 0 L 10 0 L 10 10 L 0 10 Z"}, 0.01));
  EXPECT_FALSE(Straying("M 0 0 L 10 0 L 10 9.9 L 9.9 10 L 0 10 Z", {"M 0 0 L 10 0 L 10 10 L 0 10 Z"}, 0.08));
}

}  // namespace
}  // namespace region_judge
