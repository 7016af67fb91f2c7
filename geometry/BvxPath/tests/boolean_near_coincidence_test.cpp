// The area operations on operands that nearly coincide: edges that cross just beyond the
// tolerance, copies moved by about the tolerance, a curve whose control points lie on its
// ends beside a straight edge. Each answer is judged exactly against its operands, read
// under both fill rules: an answer whose contours overlap reads differently under the two.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/NumberText.h"
#include "region_judge/Verdict.h"

namespace bvx {
namespace {

using boolean_test::signedAreaSum;
using boolean_test::squarePath;
using region_judge::RegionOperation;

struct NearCoincidence {
  std::string name;
  Path a;
  Path b;
};

// Path text as the judge reads it, every number in its shortest round-trip form.
std::string pathText(const Path& path) {
  std::string text;
  const auto add = [&text](const char* command, const Point& point) {
    text += command;
    text += plainNumberText(point.x) + " " + plainNumberText(point.y) + " ";
  };
  for (const Contour& contour : path.contours()) {
    add("M ", contour.start);
    for (const Contour::Component& component : contour.components) {
      if (component.c0 && component.c1) {
        add("C ", *component.c0);
        add("", *component.c1);
        add("", component.p);
      } else if (component.c0) {
        add("Q ", *component.c0);
        add("", component.p);
      } else {
        add("L ", component.p);
      }
    }
    if (contour.isClosed()) text += "Z ";
  }
  return text;
}

Path polygonPath(std::vector<Point> points) {
  const Point start = points.front();
  points.push_back(start);
  points.erase(points.begin());
  return Path(Contour::fromPolyLinearPoints(start, points));
}

// Two rectangles 450 by 0.5 whose long lower edges run from one corner down by `offset` to
// the other and cross halfway; their other sides coincide. Offsets just below and above the
// default tolerance (0.0045) meet at their corners or only along their edges.
NearCoincidence slantedStrips(double offset, double scale = 1, double shift = 0) {
  const auto at = [&](double x, double y) { return Point(x * scale + shift, y * scale + shift); };
  return {"strips offset by " + plainNumberText(offset) + ", scaled by " + plainNumberText(scale) +
              ", moved by " + plainNumberText(shift),
          polygonPath({at(450, -offset), at(0, 0), at(0, 0.5), at(450, 0.5)}),
          polygonPath({at(0, 0.5), at(0, -offset), at(450, 0), at(450, 0.5)})};
}

// A triangle beside a curve of two cubics that each have a control point on an end: the
// closed forms of the triangle's lower edge with the second cubic lose most of their digits.
NearCoincidence triangleBesideCurve() {
  Contour curve(Point(36.71843719482422, 0.8886508941650391), {});
  curve.components.emplace_back(Point(36.71843719482422, 0.8886508941650391),
                                Point(35.12338638305664, 0.5540154576301575),
                                Point(34.511409759521484, -0.11525535583496094));
  curve.components.emplace_back(Point(33.8994255065918, -0.7845261096954346),
                                Point(34.53484344482422, -5.677755355834961),
                                Point(34.53484344482422, -5.677755355834961));
  curve.close();
  return {"triangle beside a curve with control points on its ends",
          polygonPath({{34.2421875, -5.976562976837158}, {35.453121185302734, 0}, {31.9375, 0}}),
          Path(curve)};
}

std::vector<NearCoincidence> nearCoincidences() {
  std::vector<NearCoincidence> cases;
  for (const double offset : {0.004, 0.0045, 0.005, 0.006, 0.01}) {
    cases.push_back(slantedStrips(offset));
  }
  cases.push_back(slantedStrips(0.005, 1e4, 1e7));
  cases.push_back(slantedStrips(0.005, 1e-4, -3));
  cases.push_back(triangleBesideCurve());
  // Circles 0.01 across, whose tolerance is 1e-5: copies moved diagonally by about that
  // much have control points within it in each coordinate, yet cross.
  for (const double move : {0.3e-5, 0.5e-5, 0.9e-5, 1e-5, 1.1e-5, 2e-5}) {
    cases.push_back({"circles 0.01 across moved by " + plainNumberText(move),
                     Path(boolean_test::circle(Point(0.005, 0.005), 0.005)),
                     Path(boolean_test::circle(Point(0.005 + move, 0.005 + move), 0.005))});
  }
  // A circle through the corners of an octagon moved by half the tolerance: the circle
  // passes each corner within the tolerance and meets both its sides' lines there.
  for (const double scale : {1.0, 1e3}) {
    std::vector<Point> corners;
    for (int k = 0; k < 8; ++k) {
      const double angle = k * std::numbers::pi / 4;
      corners.emplace_back(scale * (0.5 + 0.5 * std::cos(angle)) + 0.5e-5 * scale,
                           scale * (0.5 - 0.5 * std::sin(angle)));
    }
    cases.push_back(
        {"circle round an octagon moved by half the tolerance, size " + plainNumberText(scale),
         Path(boolean_test::circle(Point(0.5 * scale, 0.5 * scale), 0.5 * scale)),
         polygonPath(corners)});
  }
  // A circle inscribed in a square and turned by about the tolerance: it touches each side
  // and crosses it twice within the tolerance.
  for (const auto& [scale, shift] : {std::pair{1e3, 0.0}, std::pair{1.0, 1e7}}) {
    const Point centre(0.5 * scale + shift, 0.5 * scale + shift);
    const Transform turn = Transform::translation(-centre.x, -centre.y)
                               .concatenating(Transform::rotation(2e-5))
                               .concatenating(Transform::translation(centre.x, centre.y));
    cases.push_back({"circle in a square, turned, size " + plainNumberText(scale) + " at " +
                         plainNumberText(shift),
                     polygonPath({{shift, shift},
                                  {shift + scale, shift},
                                  {shift + scale, shift + scale},
                                  {shift, shift + scale}}),
                     Path(boolean_test::circle(centre, 0.5 * scale).transformed(turn))});
  }
  return cases;
}

struct JudgedOperation {
  const char* name;
  RegionOperation judged;
  Path (*operation)(const Path&, const Path&, std::optional<double>);
};

const JudgedOperation judgedOperations[] = {
    {"union", RegionOperation::kUnion, unionWith},
    {"intersection", RegionOperation::kIntersection, intersection},
    {"difference", RegionOperation::kFirstMinusSecond, difference},
    {"symmetric difference", RegionOperation::kSymmetricDifference, symmetricDifference},
};

// Every answer covers the region the operation asks for, but for a strip as wide as the
// tolerance along the operands' outlines, and its contours read the same under even-odd and
// non-zero.
TEST(BooleanNearCoincidenceTest, AnswersMatchTheExactRegionsWithinTheTolerance) {
  for (const NearCoincidence& drawing : nearCoincidences()) {
    const Path& a = drawing.a;
    const Path& b = drawing.b;
    const double tolerance = Path::intersectionDefaultTolerance({a, b});
    for (const JudgedOperation& operation : judgedOperations) {
      SCOPED_TRACE(drawing.name + ", " + operation.name);
      const Path answer = operation.operation(a, b, std::nullopt);
      region_judge::CaseToJudge judged;
      judged.operands = {{pathText(a)}, {pathText(b)}};
      judged.operation = operation.judged;
      judged.result = pathText(answer);
      judged.strip = tolerance;
      const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
      EXPECT_TRUE(verdict.passed) << verdict.report << "\n" << region_judge::DescribeCase(judged);
    }
  }
}

// Where the answer leaves no doubt, it is the exact one: the overlap of the strips offset by
// 0.005, and the part of the triangle the curve covers, are more than a strip wide.
TEST(BooleanNearCoincidenceTest, IntersectionsOfNearlyCoincidentOperandsAreNotLost) {
  const struct {
    NearCoincidence drawing;
    double area;
  } cases[] = {
      {slantedStrips(0.005), 225.5625},
      {slantedStrips(0.006), 225.675},
      {triangleBesideCurve(), 3.1188},
  };
  for (const auto& [drawing, area] : cases) {
    SCOPED_TRACE(drawing.name);
    const Path answer = intersection(drawing.a, drawing.b);
    ASSERT_EQ(answer.contours().size(), 1u);
    EXPECT_NEAR(signedAreaSum(answer), area, 1e-4 * area);
  }
}

// The default tolerance is set by the largest operand: an operand below it may vanish
// from the answer, one above it stays, and none is refused. Moved into range, huge operands
// are worked on at no less than 2^-512 of their largest coordinate.
TEST(BooleanNearCoincidenceTest, OperandsBelowTheToleranceMayVanishAndNoneIsRefused) {
  const Path small = squarePath(0, 0, 10);
  // The answer's huge contours are the huge squares expected, and its small ones are the
  // small square or nothing.
  const auto expectAnswer = [&](const Path& answer, const std::vector<Path>& hugeExpected) {
    std::vector<Contour> huge;
    std::vector<Contour> nearSmall;
    for (const Contour& contour : answer.contours()) {
      (contour.bounds().maxDimension() > 1e6 ? huge : nearSmall).push_back(contour);
    }
    ASSERT_EQ(huge.size(), hugeExpected.size());
    for (std::size_t k = 0; k < huge.size(); ++k) {
      EXPECT_TRUE(huge[k].bounds().isApproximatelyEqual(hugeExpected[k].bounds(), 0))
          << k << ": " << testing::PrintToString(huge[k]);
    }
    EXPECT_TRUE(nearSmall.empty() ||
                (nearSmall.size() == 1 && signedAreaSum(Path(nearSmall)) == 100))
        << testing::PrintToString(Path(nearSmall));
  };
  for (const double far : {1e20, 1e300}) {
    SCOPED_TRACE(far);
    const Path huge = squarePath(far, far, far);
    expectAnswer(unionWith(small, huge), {huge});
    expectAnswer(unionWith(huge, small), {huge});
    expectAnswer(intersection(small, huge), {});
    expectAnswer(difference(huge, small), {huge});
    expectAnswer(difference(small, huge), {});
    expectAnswer(symmetricDifference(huge, small), {huge});
    const Path left = squarePath(-far, 0, far);
    expectAnswer(unionWith(huge, std::vector<Path>{left, small}), {left, huge});
  }
  // Below the least tolerance of the huge square's scale, whatever tolerance is given.
  const Path at1e300 = squarePath(1e300, 1e300, 1e300);
  expectAnswer(unionWith(small, at1e300, 1e-3), {at1e300});
  EXPECT_EQ(unionWith(squarePath(0, 0, 1e200), at1e300, 1e-3).contours().size(), 2u);
  // Operands the tolerance can tell apart are all kept; specks below it may vanish, and
  // stay at a tolerance below their size (a difference normalises its first operand at the
  // first's own tolerance, 1e-5 for a speck).
  const Path both = unionWith(small, squarePath(1e3, 1e3, 1e3));
  EXPECT_EQ(both.contours().size(), 2u);
  EXPECT_NEAR(signedAreaSum(both), 100 + 1e6, 1e-6);
  EXPECT_EQ(unionWith(squarePath(0, 0, 1e-6), squarePath(1e3, 1e3, 1e3)).contours().size(), 1u);
  const Path speck = squarePath(0, 0, 1e-4);
  const Path large = squarePath(1e3, 1e3, 1e3);
  EXPECT_EQ(unionWith(speck, large, 1e-6).contours().size(), 2u);
  EXPECT_EQ(unionWith(large, speck, 1e-6).contours().size(), 2u);
  EXPECT_EQ(symmetricDifference(large, speck, 1e-6).contours().size(), 2u);
  EXPECT_EQ(difference(speck, large, 1e-6).contours().size(), 1u);
  EXPECT_NEAR(signedAreaSum(difference(speck, large, 1e-6)), 1e-8, 1e-20);
  // Inside the large square the speck is a hole of the difference, and the intersection.
  const Path inside = squarePath(1500, 1500, 1e-4);
  EXPECT_EQ(difference(large, inside, 1e-6).contours().size(), 2u);
  EXPECT_NEAR(signedAreaSum(difference(large, inside, 1e-6)), 1e6 - 1e-8, 1e-9);
  EXPECT_NEAR(signedAreaSum(intersection(large, inside, 1e-6)), 1e-8, 1e-15);
}

}  // namespace
}  // namespace bvx
