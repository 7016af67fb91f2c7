// The SVG path model: node texts and rectangles, transforms that replace each other,
// contour closedness, collection flags, masks, rectangles and deep copies.
#include "util/SVGPath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares exactly, so callers must expect values the arithmetic yields without rounding. EXPECT
// rather than ASSERT lets one failing rectangle report all of its wrong fields.
void ExpectModelRect(const _RECTDOUBLE& r, double x, double y, double w, double h) {
  EXPECT_EQ(r.origin.x, x);
  EXPECT_EQ(r.origin.y, y);
  EXPECT_EQ(r.size.width, w);
  EXPECT_EQ(r.size.height, h);
}

// A contour of straight segments through the points, the first being a move-to.
_SVGContour* Polyline(const std::vector<_POINTDOUBLE>& points, bool close) {
  // At least one point is required, since points[0] is read unconditionally. The caller owns the
  // returned contour and must delete it; the nodes go to the contour and are not freed here.
  std::vector<_SVGNode*> nodes;
  nodes.push_back(new _SVGNodeMoveTo({0, 0}, points[0]));
  for (size_t i = 1; i < points.size(); ++i) nodes.push_back(new _SVGNodeLineTo(points[i - 1], points[i]));
  // The close-path is a node of its own running from the last point back to the first, so three
  // points with close give four nodes.
  if (close) nodes.push_back(new _SVGNodeClosePath(points.back(), points[0]));
  return new _SVGContour(std::move(nodes));
}

TEST(SVGNode, PathTextPerKind) {
  const _SVGNodeMoveTo move({0, 0}, {10, 20});
  const _SVGNodeLineTo line({10, 20}, {30, 40});
  const _SVGNodeLineTo far({30, 40}, {1000000, 0.00001});
  // The constructor takes start, end, then the two control points, while the path text writes the
  // controls first and the end last: "C 1 2 3 4 5 6".
  const _SVGNodeCurveTo curve({0, 0}, {5, 6}, {1, 2}, {3, 4});
  const _SVGNodeClosePath close({5, 6}, {0, 0});

  // NodePath takes the preceding node. The letter is left out when that node is of the same kind,
  // and written when it differs or is null.
  EXPECT_EQ(move.NodePath(nullptr), "M 10 20");
  EXPECT_EQ(move.NodePath(&move), "10 20");
  EXPECT_EQ(line.NodePath(&move), "L 30 40");
  EXPECT_EQ(line.NodePath(&line), "30 40");
  // Large and small values come out in exponent form, so whatever reads this text must accept
  // "1e+06" and "1e-05".
  EXPECT_EQ(far.NodePath(nullptr), "L 1e+06 1e-05");
  EXPECT_EQ(curve.NodePath(&line), "C 1 2 3 4 5 6");
  EXPECT_EQ(curve.NodePath(&curve), "1 2 3 4 5 6");
  EXPECT_EQ(close.NodePath(nullptr), "Z");
  EXPECT_EQ(close.NodePath(&curve), "Z");
  // A close-path has no numbers, so dropping its repeated letter leaves an empty text.
  EXPECT_EQ(close.NodePath(&close), "");
}

TEST(SVGNode, RectanglesPerKind) {
  ExpectModelRect(_SVGNodeMoveTo({1, 1}, {10, 20}).boundingRect, 0, 0, 0, 0);
  // The segment runs towards smaller coordinates; the origin must still be the minimum corner (10,
  // 20) and the size positive.
  ExpectModelRect(_SVGNodeLineTo({30, 40}, {10, 20}).boundingRect, 10, 20, 20, 20);
  ExpectModelRect(_SVGNodeClosePath({5, 0}, {0, 3}).boundingRect, 0, 0, 5, 3);
  // With y values 0, 10, 10, 0 the curve's height is 30t(1-t), which peaks at 7.5 for t = 1/2. A
  // box around the control points would give 10 instead.
  const _SVGNodeCurveTo arch({0, 0}, {10, 0}, {0, 10}, {10, 10});
  EXPECT_NEAR(arch.boundingRect.size.height, 7.5, 1e-9);
  EXPECT_NEAR(arch.boundingRect.size.width, 10.0, 1e-9);
}

TEST(SVGNode, TransformsReplaceEachOtherAndMoveControlPoints) {
  _SVGNodeCurveTo curve({0, 0}, {5, 6}, {1, 2}, {3, 4});
  _MATRIXDOUBLE first;
  first.Translate(100, 100);
  curve.ApplyTransform(first);
  _MATRIXDOUBLE second;
  second.Translate(10, 0);
  // Each transform starts again from the constructed points. The first control point x is 1 + 10 =
  // 11; accumulating both shifts would give 111.
  curve.ApplyTransform(second);
  EXPECT_EQ(curve.NodePath(nullptr), "C 11 2 13 4 15 6");
  EXPECT_EQ(curve.controlPoint1.x, 1.0) << "the constructed points stay";
  EXPECT_EQ(curve.transformedStartPoint.x, 10.0);
  EXPECT_NEAR(curve.boundingRect.origin.x, 10.0, 1e-12);
}

TEST(SVGNode, ClonesAndCopiesAreDeepAndKeepTheKind) {
  _SVGNodeCurveTo curve({0, 0}, {5, 6}, {1, 2}, {3, 4});
  curve.ApplyTransform(_MATRIXDOUBLE(2, 0, 0, 2, 0, 0));
  std::unique_ptr<_SVGNode> clone(curve.Clone());
  auto* curveClone = dynamic_cast<_SVGNodeCurveTo*>(clone.get());
  ASSERT_NE(curveClone, nullptr);
  EXPECT_EQ(curveClone->NodePath(nullptr), "C 2 4 6 8 10 12");
  // The clone carries both states: its text uses the transformed points, while controlPoint2 keeps
  // the constructed 4 rather than the scaled 8.
  EXPECT_EQ(curveClone->controlPoint2.y, 4.0);

  // Starting with nines everywhere makes any member the assignment failed to copy show up in the
  // text or the rectangle.
  _SVGNodeCurveTo assigned({9, 9}, {9, 9}, {9, 9}, {9, 9});
  assigned = curve;
  EXPECT_EQ(assigned.NodePath(nullptr), "C 2 4 6 8 10 12");
  EXPECT_TRUE(assigned.boundingRect == curve.boundingRect);

  // The source is a temporary that is destroyed at the end of this statement, so the clone must
  // not depend on it.
  std::unique_ptr<_SVGNode> close(_SVGNodeClosePath({1, 1}, {0, 0}).Clone());
  EXPECT_NE(dynamic_cast<_SVGNodeClosePath*>(close.get()), nullptr);
}

TEST(SVGContour, TextRectangleAndClosedness) {
  std::vector<_SVGNode*> nodes{new _SVGNodeMoveTo({0, 0}, {10, 20}), new _SVGNodeLineTo({10, 20}, {30, 40}),
                               new _SVGNodeLineTo({30, 40}, {50, 60}),
                               new _SVGNodeCurveTo({50, 60}, {5, 6}, {1, 2}, {3, 4}),
                               new _SVGNodeClosePath({5, 6}, {10, 20})};
  const _SVGContour contour(std::move(nodes));
  // The second line-to follows another line-to and loses its letter, hence "L 30 40 50 60".
  EXPECT_EQ(contour.ContourPath(), "M 10 20 L 30 40 50 60 C 1 2 3 4 5 6 Z");
  EXPECT_TRUE(contour.isClosed);
  EXPECT_TRUE(contour.isActive);
  // The curve bends below its end point (5, 6); the line's far end bounds the top.
  EXPECT_LT(contour.boundingRect.origin.x, 5.0);
  EXPECT_LT(contour.boundingRect.origin.y, 6.0);
  EXPECT_NEAR(contour.boundingRect.origin.y + contour.boundingRect.size.height, 60.0, 1e-12);
}

TEST(SVGContour, ClosednessCases) {
  struct Case {
    const char* name;
    std::vector<_POINTDOUBLE> points;
    bool close;
    bool closed;
  };
  // Without a close-path, a contour counts as closed only if it ends near its start and also
  // encloses an area. The last two rows bracket the distance tolerance between 0.0005 and 0.002.
  const Case cases[] = {
      {"only a move-to", {{10, 20}}, false, false},
      {"ends with a close-path", {{0, 0}, {10, 0}, {10, 10}}, true, true},
      {"returns to the start but has no area", {{0, 0}, {10, 0}, {0, 0}}, false, false},
      {"a triangle ending 0.0005 from its start", {{0, 0}, {10, 0}, {10, 10}, {0.0005, 0}}, false, true},
      {"a triangle ending 0.002 from its start", {{0, 0}, {10, 0}, {10, 10}, {0.002, 0}}, false, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<_SVGContour> contour(Polyline(c.points, c.close));
    EXPECT_EQ(contour->isClosed, c.closed) << c.name;
  }
  std::unique_ptr<_SVGContour> moveOnly(Polyline({{10, 20}}, false));
  EXPECT_EQ(moveOnly->ContourPath(), "M 10 20");
  EXPECT_TRUE(moveOnly->boundingRect.IsZero());
}

TEST(SVGContour, ConsecutiveMoveToNodesShareOneLetter) {
  std::vector<_SVGNode*> nodes{new _SVGNodeMoveTo({0, 0}, {1, 1}), new _SVGNodeMoveTo({1, 1}, {2, 2}),
                               new _SVGNodeLineTo({2, 2}, {3, 3})};
  const _SVGContour contour(std::move(nodes));
  EXPECT_EQ(contour.ContourPath(), "M 1 1 2 2 L 3 3");
  // Read back, the second pair repeats the move-to and so becomes a line-to.
  const _SVGContours reread(contour.ContourPath());
  ASSERT_EQ(reread.contours.size(), 1u);
  EXPECT_EQ(reread.contours[0]->nodes[1]->action, 'L');
}

TEST(SVGContour, ClosednessSurvivesTransformAndCopy) {
  std::unique_ptr<_SVGContour> contour(Polyline({{0, 0}, {10, 0}, {10, 10}}, true));
  // The zero matrix maps each point to (0, 0), so the rectangle collapses while the contour still
  // counts as closed.
  contour->SetContourTransform(_MATRIXDOUBLE(0, 0, 0, 0, 0, 0));  // flattens it to a point
  EXPECT_TRUE(contour->isClosed);
  EXPECT_TRUE(contour->boundingRect.IsZero());

  contour->isActive = false;
  const _SVGContour copy(*contour);
  EXPECT_TRUE(copy.isClosed);
  EXPECT_FALSE(copy.isActive);
  // An inactive contour writes no text, and the copy has inherited that state.
  EXPECT_EQ(copy.ContourPath(), "");
  ASSERT_EQ(copy.nodes.size(), contour->nodes.size());
  EXPECT_NE(copy.nodes[0], contour->nodes[0]);

  _SVGContour& self = *contour;
  self = *contour;  // self-assignment keeps the nodes
  ASSERT_EQ(contour->nodes.size(), 4u);
  // endPoint still holds the constructed 10 although the transform flattened the contour.
  EXPECT_EQ(contour->nodes[1]->endPoint.x, 10.0);
}

// GoogleTest builds a new fixture for each test, so changes made in one do not reach the next.
// Contours 0 and 2 are closed and contour 1 is open, which the flag words below rely on.
class SVGContoursTest : public ::testing::Test {
 protected:
  // A closed square, an open line and a closed triangle.
  _SVGContours contours{"M 0 0 L 10 0 L 10 10 L 0 10 Z M 20 20 L 30 30 M 40 0 L 50 0 L 45 5 Z"};
};

TEST_F(SVGContoursTest, CountsFlagsRectanglesAndTexts) {
  ASSERT_EQ(contours.contours.size(), 3u);
  EXPECT_EQ(contours.closedCount, 2u);
  EXPECT_EQ(contours.openCount, 1u);
  ExpectModelRect(contours.boundingRect, 0, 0, 50, 30);
  // Bit i stands for contour i: only contour 1 is open, giving 2, and all three are active, giving
  // 1 + 2 + 4 = 7.
  EXPECT_EQ(contours.ContourOpenFlags(), std::vector<uint32_t>{2});
  EXPECT_EQ(contours.ContourActiveFlags(), std::vector<uint32_t>{7});
  // Contour texts are joined without a separator, and each begins with its own letter again.
  EXPECT_EQ(contours.ContoursPath(), "M 0 0 L 10 0 10 10 0 10 ZM 20 20 L 30 30M 40 0 L 50 0 45 5 Z");
  EXPECT_EQ(contours.ContoursClosedPath(), "M 0 0 L 10 0 10 10 0 10 ZM 40 0 L 50 0 45 5 Z");
  EXPECT_EQ(contours.ContoursOpenPath(), "M 20 20 L 30 30");

  const _SVGContours empty;
  EXPECT_TRUE(empty.ContourOpenFlags().empty());
  EXPECT_EQ(empty.ContoursPath(), "");
}

TEST_F(SVGContoursTest, MasksAndStates) {
  // Bit 0 alone is set, so contours 1 and 2 become inactive.
  contours.SetContoursMask({1});
  EXPECT_TRUE(contours.contours[0]->isActive);
  EXPECT_FALSE(contours.contours[1]->isActive);
  EXPECT_FALSE(contours.contours[2]->isActive);
  ExpectModelRect(contours.boundingRect, 0, 0, 50, 30);  // a mask does not recompute the rectangle
  EXPECT_EQ(contours.ContoursPath(), "M 0 0 L 10 0 10 10 0 10 Z");
  // The list keeps one entry per contour so indexes still match; inactive ones give a zero
  // rectangle.
  const std::vector<_RECTDOUBLE> rects = contours.ContoursBoundingRects();
  ASSERT_EQ(rects.size(), 3u);
  ExpectModelRect(rects[0], 0, 0, 10, 10);
  EXPECT_TRUE(rects[2].IsZero());

  // An empty mask activates all contours rather than none.
  contours.SetContoursMask({});
  EXPECT_EQ(contours.ContourActiveFlags(), std::vector<uint32_t>{7});

  // Contours 0 and 2 remain, giving 1 + 4 = 5. Unlike a mask, this recomputes the rectangle:
  // without the line reaching y = 30, the height falls to 10.
  contours.HideOpenContours();
  EXPECT_EQ(contours.ContourActiveFlags(), std::vector<uint32_t>{5});
  ExpectModelRect(contours.boundingRect, 0, 0, 50, 10);

  contours.SetAllContourStates(false);
  EXPECT_EQ(contours.ContoursPath(), "");
  for (const _RECTDOUBLE& r : contours.ContoursBoundingRects()) EXPECT_TRUE(r.IsZero());
  EXPECT_TRUE(contours.boundingRect.IsZero());
  EXPECT_EQ(contours.ContourActiveFlags(), std::vector<uint32_t>{0});
}

TEST(SVGContours, MaskWordsCarryThirtyOneFlags) {
  std::string text;
  for (int i = 0; i < 33; ++i) text += "M " + std::to_string(i) + " 0 L " + std::to_string(i) + " 1 ";
  _SVGContours contours(text);
  ASSERT_EQ(contours.contours.size(), 33u);
  // All 31 flags of the first word are set, covering contours 0 to 30. Contours past the last word
  // given become inactive.
  contours.SetContoursMask({0x7FFFFFFF});
  EXPECT_TRUE(contours.contours[30]->isActive);
  EXPECT_FALSE(contours.contours[31]->isActive);
  EXPECT_FALSE(contours.contours[32]->isActive);
  // Contour 32 is bit 32 - 31 = 1 of the second word, hence the value 2.
  contours.SetContoursMask({0, 2});
  EXPECT_FALSE(contours.contours[0]->isActive);
  EXPECT_TRUE(contours.contours[32]->isActive);
  // All 33 contours are open whatever the mask says: 31 flags fill the first word and two remain,
  // giving 3.
  EXPECT_EQ(contours.ContourOpenFlags(), (std::vector<uint32_t>{0x7FFFFFFF, 3}));
}

TEST_F(SVGContoursTest, TransformsAndClientData) {
  _MATRIXDOUBLE shift;
  shift.Translate(100, 0);
  contours.SetContoursTransform(shift);
  ExpectModelRect(contours.boundingRect, 0, 0, 50, 30);  // SetContoursTransform leaves it
  ExpectModelRect(contours.contours[0]->boundingRect, 100, 0, 10, 10);

  // This variant recomputes the collection's rectangle. The same shift replaces the earlier one,
  // so the origin is at 100 and not 200.
  contours.SetAllContourTransform(shift);
  ExpectModelRect(contours.boundingRect, 100, 0, 50, 30);

  _MATRIXDOUBLE scale(2, 0, 0, 2, 0, 0);
  // Mask 4 leaves only contour 2 active, and the scale replaces the shift: x 40 becomes 80 and
  // (45, 5) becomes (90, 10). The rectangle covers just that contour, but the open and closed
  // counts still include the inactive ones.
  contours.SetContourClientData({4}, scale);
  EXPECT_EQ(contours.ContoursPath(), "M 80 0 L 100 0 90 10 Z");
  ExpectModelRect(contours.boundingRect, 80, 0, 20, 10);
  EXPECT_EQ(contours.closedCount, 2u);
  EXPECT_EQ(contours.openCount, 1u);
}

TEST_F(SVGContoursTest, CopiesAreDeep) {
  _SVGContours three = contours;
  _SVGContours two("M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 6");
  // Assigning over three contours must drop them all and leave only copies of the two.
  three = two;
  ASSERT_EQ(three.contours.size(), 2u);
  EXPECT_EQ(three.ContoursPath(), two.ContoursPath());
  EXPECT_EQ(three.openCount, 1u);
  EXPECT_EQ(three.closedCount, 1u);
  EXPECT_NE(three.contours[0], two.contours[0]);

  three.SetAllContourTransform(_MATRIXDOUBLE(1, 0, 0, 1, 7, 7));
  EXPECT_EQ(two.ContoursPath(), "M 0 0 L 1 0 1 1 ZM 5 5 L 6 6") << "the original is untouched";

  _SVGContours& self = three;
  three = self;
  EXPECT_EQ(three.contours.size(), 2u);
}

TEST_F(SVGContoursTest, FailedParseKeepsEarlierRectangleAndCounts) {
  // The parser does not accept H, so the parse fails in the second contour. The fixture's contours
  // are already gone by then, while the rectangle and counts still describe them; only a
  // successful parse renews those.
  EXPECT_FALSE(contours.ParseSVGPath("M 0 0 L 5 0 L 5 5 Z M 1 1 H 3"));
  ASSERT_EQ(contours.contours.size(), 1u) << "the contour completed before the failure stays";
  EXPECT_EQ(contours.ContoursPath(), "M 0 0 L 5 0 5 5 Z");
  ExpectModelRect(contours.boundingRect, 0, 0, 50, 30);
  EXPECT_EQ(contours.closedCount, 2u);
  EXPECT_EQ(contours.openCount, 1u);

  EXPECT_TRUE(contours.ParseSVGPath("M 1 1 L 2 2"));
  EXPECT_EQ(contours.contours.size(), 1u);
  EXPECT_EQ(contours.closedCount, 0u);
  EXPECT_EQ(contours.openCount, 1u);
  ExpectModelRect(contours.boundingRect, 1, 1, 1, 1);
}

// A locale with a decimal comma must change neither the text read nor the text written.
TEST(SVGContours, TextIsIndependentOfTheLocale) {
  // A null locale only queries the current one. The name is copied because later setlocale calls
  // may overwrite the returned buffer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The locale's spelling differs between systems. A failed setlocale changes nothing, so skipping
  // needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  const _SVGContours contours("M 0.5 1.5 L 2.25 3.75");
  const std::string written = contours.ContoursPath();
  const std::string matrix = _MATRIXDOUBLE(0.5, 0, 0, 1.5, 0, 0).ToSVGString();
  // The locale is process-wide, so it is restored before the results are compared.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(written, "M 0.5 1.5 L 2.25 3.75");
  EXPECT_EQ(matrix, "matrix(0.5,0,0,1.5,0,0)");
}

}  // namespace
