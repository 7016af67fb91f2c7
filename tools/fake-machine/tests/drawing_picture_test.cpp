// The picture of what the fake machine drew: which strokes count as cut, the extent in
// inches, and the summary and SVG a person reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_machine/DrawingPicture.h"

namespace {

using fake_machine::DrawnVector;

constexpr int kLine = 0;  // PBDrawVectorType: DVT_LINE_TO
constexpr int kCurve = 1;
constexpr int kMove = 2;

TEST(DrawingPicture, TheExtentCoversBothEndsOfEveryCutAndNoMove) {
  struct Case {
    const char* name;
    std::vector<DrawnVector> drawn;
    int moves;
    int cuts;
    bool empty;
    float minX, minY, maxX, maxY;
  };
  const Case cases[] = {
      {"nothing drawn", {}, 0, 0, true, 0, 0, 0, 0},
      // Moves alone cut nothing, however far they go.
      {"moves only", {{kMove, 1, 1}, {kMove, 5, 7}}, 2, 0, true, 0, 0, 0, 0},
      // The head starts at the mat's corner: a first cut starts there.
      {"a cut before any move", {{kLine, 2, 1}}, 0, 1, false, 0, 0, 2, 1},
      // The move to the start of a cut is where the cut begins; the last move home is
      // outside the strokes.
      {"a square and the way home",
       {{kMove, 0.5f, 0.5f},
        {kLine, 1.5f, 0.5f},
        {kLine, 1.5f, 1.5f},
        {kLine, 0.5f, 1.5f},
        {kLine, 0.5f, 0.5f},
        {kMove, 0, 0}},
       2,
       4,
       false,
       0.5f,
       0.5f,
       1.5f,
       1.5f},
      // Every kind but the move cuts, and points left of or above the corner count.
      {"curves and negative points", {{kMove, -0.25f, 2}, {kCurve, 1, -0.5f}}, 1, 1, false, -0.25f, -0.5f, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fake_machine::DrawingExtent extent = fake_machine::ExtentOf(c.drawn);
    EXPECT_EQ(extent.vectors, static_cast<int>(c.drawn.size()));
    EXPECT_EQ(extent.moves, c.moves);
    EXPECT_EQ(extent.cuts, c.cuts);
    EXPECT_EQ(extent.empty, c.empty);
    if (c.empty) continue;
    EXPECT_FLOAT_EQ(extent.minX, c.minX);
    EXPECT_FLOAT_EQ(extent.minY, c.minY);
    EXPECT_FLOAT_EQ(extent.maxX, c.maxX);
    EXPECT_FLOAT_EQ(extent.maxY, c.maxY);
  }
}

TEST(DrawingPicture, TheSummaryGivesTheExtentToAThousandth) {
  EXPECT_EQ(fake_machine::DrawingSummary({}), "drew 0 vectors (0 moves, 0 cuts): nothing cut");
  EXPECT_EQ(fake_machine::DrawingSummary({{kMove, 1, 1}}), "drew 1 vectors (1 moves, 0 cuts): nothing cut");
  // Float noise and trailing zeros go; a negative zero after rounding reads as 0.
  EXPECT_EQ(fake_machine::DrawingSummary({{kMove, -0.0001f, 0.49999997f}, {kLine, 2.5f, 1.0004f}}),
            "drew 2 vectors (1 moves, 1 cuts) from x 0 y 0.5 to x 2.5 y 1 in: 2.5 x 0.5 in");
}

TEST(DrawingPicture, ThePictureDrawsCutsAndMovesApartWithTheMatCornerInView) {
  const std::vector<DrawnVector> drawn{{kMove, 1, 1}, {kLine, 2, 1}, {kLine, 2, 2}, {kMove, 3, 3}, {kLine, 3, 4}};
  const std::string svg = fake_machine::DrawingSvg(drawn);
  // The corner (0, 0) and the strokes, a quarter inch of room round them.
  EXPECT_NE(svg.find("viewBox=\"-0.25 -0.25 3.5 4.5\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("width=\"3.5in\" height=\"4.5in\""), std::string::npos) << svg;
  // Each run of cuts starts where the head was; each move is a segment of its own.
  EXPECT_NE(svg.find("d=\"M 1 1 L 2 1 L 2 2 M 3 3 L 3 4\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("d=\"M 0 0 L 1 1 M 2 2 L 3 3\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<title>" + fake_machine::DrawingSummary(drawn) + "</title>"), std::string::npos) << svg;

  // Nothing drawn still makes a picture, of the corner alone, without empty paths.
  const std::string empty = fake_machine::DrawingSvg({});
  EXPECT_NE(empty.find("viewBox=\"-0.25 -0.25 0.5 0.5\""), std::string::npos) << empty;
  EXPECT_EQ(empty.find("<path"), std::string::npos) << empty;
  EXPECT_NE(empty.find("</svg>"), std::string::npos);
}

}  // namespace
