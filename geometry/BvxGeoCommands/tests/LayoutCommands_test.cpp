// layout-paths and composition-layout: the lines they print, in their order, the units of
// the mat template, and what they refuse.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::linesOf;
using command_test::outputOf;

// A square of side 100 with one corner at the origin. Expected positions in the layout-paths tests
// below follow from it, such as the fiducial copy at 100,100.
const std::string region = "M 0 0 L 100 0 L 100 100 L 0 100 Z";

TEST(LayoutPathsCommand, PrintsLaidOutPathsThenTheViolationsSection) {
  // In the first case the second item is moved to x = 30, where the first one ends, and down by 20
  // - 10 = 10, so both items in the row end at y = 20. A closed contour is written with an
  // explicit line back to its start before the Z, which is why each expected path has one L more
  // than its input.
  expectOutputs({
      {{"layout-paths", "-v", region, "rows", "M 0 0 L 30 0 L 30 20 L 0 20 Z",
        "M 0 0 L 30 0 L 30 10 L 0 10 Z"},
       "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\n"
       "M 30.0,10.0 L 60.0,10.0 L 60.0,20.0 L 30.0,20.0 L 30.0,10.0 Z\n"
       "Violations:\n"},
      // The form the command service writes: every option first, then "--".
      {{"layout-paths", "-v", "-f", "", "--", region, "rows", "M 0 0 L 30 0 L 30 20 L 0 20 Z"},
       "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\nViolations:\n"},
      // Without a fiducial, a blank one changes nothing.
      {{"layout-paths", "--fiducial-path", " ", region, "rows", "M 0 0 L 30 0 L 30 20 L 0 20 Z"},
       "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\n"},
      // An item too large for the region is a violation, unmoved, printed only with -v.
      {{"layout-paths", "-v", region, "rows", "M 0 0 L 500 0 L 500 10 Z", "M 0 0 L 10 0 L 10 10 Z"},
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z\n"
       "Violations:\n"
       "M 0.0,0.0 L 500.0,0.0 L 500.0,10.0 L 0.0,0.0 Z\n"},
      {{"layout-paths", region, "rows", "M 0 0 L 500 0 L 500 10 Z", "M 0 0 L 10 0 L 10 10 Z"},
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z\n"},
  });
}

// The identity strategy leaves every item where it was given, so the order of the lines is the
// only thing the first half can get wrong.
TEST(LayoutPathsCommand, PrintsItemsInInputOrderAndFiducialCopiesAfterThem) {
  // Twelve items: keyed by their decimal ids, "10" would sort before "2".
  std::vector<std::string> arguments{"layout-paths", "--", region, "identity"};
  std::string expected;
  // Item i is a triangle from x = 5i to 5i + 1. For i = 3 the argument is "M 15.0,1 L 16.0,1 L
  // 16.0,2 Z" and the expected line is "M 15.0,1.0 L 16.0,1.0 L 16.0,2.0 L 15.0,1.0 Z".
  for (int i = 0; i < 12; ++i) {
    const std::string x = std::to_string(i * 5) + ".0";
    const std::string x1 = std::to_string(i * 5 + 1) + ".0";
    arguments.push_back("M " + x + ",1 L " + x1 + ",1 L " + x1 + ",2 Z");
    expected += "M " + x + ",1.0 L " + x1 + ",1.0 L " + x1 + ",2.0 L " + x + ",1.0 Z\n";
  }
  EXPECT_EQ(outputOf(arguments), expected);

  const std::vector<std::string> lines = linesOf(outputOf(
      {"layout-paths", "-v", "-f", "M 0 0 L 5 0 L 5 5 Z", region, "rows", "M 0 0 L 10 0 L 10 10 Z"}));
  // One item, four fiducial copies and the section heading make six lines. The assertion ends the
  // test here on a shorter output, before the indexing below could run past the end.
  ASSERT_EQ(lines.size(), 6u);
  // One copy per corner, after the item, before the section.
  EXPECT_EQ(lines[1], "M 0.0,0.0 L 5.0,0.0 L 5.0,5.0 L 0.0,0.0 Z");
  // The copy at the far corner is turned inwards: each point x,y becomes 100 - x,100 - y, so 5,0
  // lands on 95,100.
  EXPECT_EQ(lines[3], "M 100.0,100.0 L 95.0,100.0 L 95.0,95.0 L 100.0,100.0 Z");
  EXPECT_EQ(lines[5], "Violations:");
}

TEST(LayoutPathsCommand, RefusesRegionsAndStrategiesItCannotRead) {
  // Strategy names match exactly: a change of case or a space on either side is refused like an
  // unknown name.
  for (const char* strategy : {"Rows", " rows", "rows ", "ROWS", "spiral", ""}) {
    const std::string error = errorOf({"layout-paths", region, strategy, "M 0 0 L 1 1"});
    EXPECT_NE(error.find("is invalid for '<strategy>'"), std::string::npos) << error;
  }
  // The last of these is readable path data, but it holds two contours, and a region has to be a
  // single one.
  for (const char* badRegion : {"", "  ", "nonsense", "M 0 0 L 1 1 M 5 5 L 6 6"}) {
    const std::string error = errorOf({"layout-paths", badRegion, "rows", "M 0 0 L 1 1"});
    EXPECT_NE(error.find("is invalid for '<region>'"), std::string::npos) << error;
  }
  EXPECT_NE(errorOf({"layout-paths", region, "rows"}).find("Usage: "), std::string::npos);
  // Help arrives as error text with an empty output, so errorOf fits here too.
  const std::string help = errorOf({"layout-paths", "--help"});
  EXPECT_NE(help.find("one of \"identity,rows,columns,grid\""), std::string::npos) << help;
}

TEST(CompositionLayoutCommand, ComposesOnTheDefaultThirteenInchMat) {
  const std::vector<std::string> lines =
      linesOf(outputOf({"composition-layout", "--", "M 0 0 L 72 0 L 72 72 Z"}));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
  // Lengths are written at 72 units to the inch: 13 × 72 = 936.
  EXPECT_EQ(lines[1], "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0 0.0 936.0 936.0\">");
  EXPECT_EQ(lines[2], "    <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">");
  // Margins of one inch top and bottom, half an inch at the sides; padding a quarter inch.
  EXPECT_EQ(lines[3], "        <g transform=\"matrix(1.0 0.0 0.0 1.0 36.0 72.0)\">");
  EXPECT_EQ(lines[5], "                <g transform=\"matrix(1.0 0.0 0.0 1.0 18.0 18.0)\">");
  // linesOf drops the final line feed, so an empty last line means that the document ends in two
  // of them.
  EXPECT_EQ(lines.back(), "");
}

TEST(CompositionLayoutCommand, TakesTheTemplateInInches) {
  const std::vector<std::string> lines = linesOf(outputOf(
      {"composition-layout", "-s", "12,24", "-m", "0,0,0,0", "-b", "0.5,0.25,0,0", "-p",
       "0,1,0,0", "--", "M 0 0 L 72 0 L 72 72 Z"}));
  ASSERT_GE(lines.size(), 6u);
  // The size is width, then height: 12 × 72 = 864 and 24 × 72 = 1728.
  EXPECT_EQ(lines[1], "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0 0.0 864.0 1728.0\">");
  EXPECT_EQ(lines[3], "        <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">");
  // Insets are given top first, then left, while a matrix ends in x, then y. So "0.5,0.25" becomes
  // a shift of 18.0 36.0, and the padding "0,1" on the next line becomes 72.0 0.0.
  EXPECT_EQ(lines[4], "            <g transform=\"matrix(1.0 0.0 0.0 1.0 18.0 36.0)\">");
  EXPECT_EQ(lines[5], "                <g transform=\"matrix(1.0 0.0 0.0 1.0 72.0 0.0)\">");

  // Paths that need two mats get two, stacked in one document.
  const std::string twoMats =
      outputOf({"composition-layout", "-s", "2,2", "-m", "0,0,0,0", "-p", "0,0,0,0", "--",
                "M 0 0 L 100 0 L 100 100 Z", "M 0 0 L 100 0 L 100 100 Z"});
  // Each mat is 144 units square, too small for two paths 100 wide and high side by side or one
  // above the other. Two mats give a height of 2 × 144 = 288.
  EXPECT_NE(twoMats.find("viewBox=\"0.0 0.0 144.0 288.0\""), std::string::npos) << twoMats;
}

TEST(CompositionLayoutCommand, FailsWithoutOutputWhenAPathFindsNoPlace) {
  // The default margins leave 936 - 72 = 864 by 936 - 144 = 792 units at most, so a path of 900 by
  // 900 cannot fit. This failure carries no usage text.
  EXPECT_EQ(errorOf({"composition-layout", "--", "M 0 0 L 900 0 L 900 900 Z"}),
            "\nError: couldNotPlace");
  // One path without a place fails the whole run: errorOf also expects that nothing was printed
  // for the first path, which would fit.
  EXPECT_EQ(errorOf({"composition-layout", "--", "M 0 0 L 10 0 L 10 10 Z", "M 0 0 L 2000 0 L 0 5 Z"}),
            "\nError: couldNotPlace");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"composition-layout", "-m", "1,2,3", "--", "M 0 0 L 1 1"},
        std::vector<std::string>{"composition-layout", "-s", "12", "--", "M 0 0 L 1 1"},
        std::vector<std::string>{"composition-layout"}}) {
    // Three margins, a size of one number and a missing path are refused while the command line is
    // parsed, so the usage text comes with the error.
    EXPECT_NE(errorOf(arguments).find("Usage: bvxgeo-cli composition-layout"), std::string::npos);
  }
}

}  // namespace
}  // namespace bvx
