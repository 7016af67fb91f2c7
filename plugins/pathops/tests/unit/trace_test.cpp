// The bitmap tracer's text: outline order, blanks, letters and line breaks.
#include <gtest/gtest.h>

#include "trace/TraceBitmapToPath.h"
#include "trace/TraceSVGWriter.h"

namespace {

using pathops::trace::TraceBitmapToPath;
using pathops::trace::TraceSVGWriter;

std::string Trace(int width, const std::vector<std::string>& rows, double alphaMax = 1, int turdSize = 0) {
  std::string bitmap;
  for (const std::string& row : rows) bitmap += row;
  return TraceBitmapToPath(width, static_cast<int>(rows.size()), bitmap, turdSize, 4, alphaMax, 0.2);
}

TEST(Trace, NothingBlackGivesNoText) {
  EXPECT_EQ(Trace(3, {"000", "000"}), "");
  EXPECT_EQ(TraceBitmapToPath(0, 3, "", 0, 4, 1, 0.2), "");
  EXPECT_EQ(TraceBitmapToPath(3, -1, "111", 0, 4, 1, 0.2), "");
  EXPECT_EQ(TraceBitmapToPath(-3, -1, "", 0, 4, 1, 0.2), "");
}

TEST(Trace, BitmapsBeyondTheLargestAreRefusedBeforeAnythingIsSized) {
  EXPECT_THROW(TraceBitmapToPath(16385, 16384, "", 0, 4, 1, 0.2), std::length_error);
  EXPECT_THROW(TraceBitmapToPath(2147483647, 2147483647, "", 0, 4, 1, 0.2), std::length_error);
}

TEST(Trace, TurdSizeDropsSmallSpecks) {
  EXPECT_NE(Trace(3, {"000", "010", "000"}), "");
  EXPECT_EQ(Trace(3, {"000", "010", "000"}, 1, 2), "");
}

TEST(Trace, OutlineThenHoleThenWhatLiesInTheHole) {
  // One blank before a sibling outline's M, two before a hole's; the dot inside the
  // hole follows after the holes.
  EXPECT_EQ(Trace(5, {"11111", "10001", "10101", "10001", "11111"}, 0),
            " M 0 3 L 0 0 3 0 5 0 5 3 5 5 3 5 0 5 0 3 Z  M 4 3 L 4 1 3 1 1 1 1 3 1 4 3 4\n"
            "4 4 4 3 Z M 2 3 L 2 2 3 2 3 2 3 3 3 3 3 3 2 3 2 3 Z");
}

TEST(Trace, CornersOnlyWithAlphaMaxZero) {
  const std::string text = Trace(5, {"11100", "11100", "11111", "00111", "00111"}, 0);
  EXPECT_EQ(text.find('C'), std::string::npos) << text;
  EXPECT_NE(text.find('L'), std::string::npos) << text;
  // Each corner writes its vertex and its end point.
  EXPECT_EQ(text, " M 1 4 L 0 2 0 1 0 0 1 0 2 0 4 1 5 3 5 4 5 5 4 5 3 5 1 4 Z");
}

TEST(Trace, LettersRepeatOnlyWhereTheSegmentKindChanges) {
  EXPECT_EQ(Trace(5, {"01110", "11111", "11111", "11111", "01110"}, 1.3),
            " M 0 4 C 0 3 0 1 1 1 2 -1 5 1 5 3 4 5 1 6 0 4 Z");
  EXPECT_EQ(Trace(7, {"1111111", "1111111", "1111111", "1110000", "1110000", "1110000"}, 0.55),
            " M 0 3 L 0 0 4 0 7 0 7 2 7 3 5 3 3 3 3 5 C 3 5 2 6 2 6 L 0 6 0 3 Z");
}

TEST(Trace, RowsSpanSeveralRasterWords) {
  // The pixel in column 64 is the first of a row's second 64-bit word.
  std::string row(70, '0');
  row[64] = '1';
  EXPECT_EQ(Trace(70, {row, row}, 0), " M 64 1 L 64 0 65 0 65 1 65 2 64 2 64 1 Z");
}

TEST(Trace, WriterBreaksLinesBeforeColumn75) {
  TraceSVGWriter writer;
  // 7 tokens of 9 characters with their blanks make 70 columns; the 8th would reach 80.
  writer.WriteTokens("123456789 123456789 123456789 123456789 123456789 123456789 123456789");
  writer.WriteTokens("abcdefghi xy");
  EXPECT_EQ(writer.Text(), " 123456789 123456789 123456789 123456789 123456789 123456789 123456789\nabcdefghi xy");
}

}  // namespace
