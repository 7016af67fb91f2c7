// The SVG path conversions: every path element in one coordinate space, the viewport the
// document is drawn into, and svg-convert-path on top of svg-convert-multi-path.
#include <gtest/gtest.h>

#include "DocumentTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::outputOf;
using document_test::svgDocument;

TEST(SVGConvertCommands, TransformEveryPathIntoTheRootsSpace) {
  const std::string moved = svgDocument(
      "<g transform=\"translate(10, 0)\"><path d=\"M0 0 L1 1\"/></g>"
      "<path transform=\"scale(2)\" d=\"M1 1 L2 2 Z\"/>");
  const std::string inches =
      svgDocument("<path d=\"M0 0 L1 1\"/>", "width=\"2in\" height=\"1in\" viewBox=\"0 0 2 1\"");
  // A percentage of no view box leaves the unit viewport; of a view box, the box's size.
  const std::string nested =
      "<svg width=\"50%\" height=\"50%\" viewBox=\"0 0 1 1\">"
      "<path d=\"M0 0 L1 1\"/></svg>";
  expectOutputs({
      {{"svg-convert-multi-path", "--", moved},
       "M 10.0,0.0 L 11.0,1.0\nM 2.0,2.0 L 4.0,4.0 L 2.0,2.0 Z\n"},
      {{"svg-convert-multi-path", "--user", "--", moved},
       "M 10.0,0.0 L 11.0,1.0\nM 2.0,2.0 L 4.0,4.0 L 2.0,2.0 Z\n"},
      {{"svg-convert-path", "--", moved},
       "M 10.0,0.0 L 11.0,1.0 M 2.0,2.0 L 4.0,4.0 L 2.0,2.0 Z \n"},
      {{"svg-convert-multi-path", "--", inches}, "M 0.0,0.0 L 72.0,72.0\n"},
      {{"svg-convert-multi-path", "--user", "--", inches}, "M 0.0,0.0 L 1.0,1.0\n"},
      {{"svg-convert-multi-path", "--", svgDocument(nested, "width=\"100%\"")},
       "M 0.0,0.0 L 0.5,0.5\n"},
      {{"svg-convert-multi-path", "--",
        svgDocument(nested, "width=\"100%\" viewBox=\"0 0 200 100\"")},
       "M 25.0,0.0 L 75.0,50.0\n"},
      // The user space of a nested viewport starts afresh.
      {{"svg-convert-multi-path", "--user", "--",
        svgDocument(nested, "width=\"100%\" viewBox=\"0 0 200 100\"")},
       "M 0.0,0.0 L 1.0,1.0\n"},
      {{"svg-convert-multi-path", "--", svgDocument("<g/>")}, ""},
      {{"svg-convert-path", "--", svgDocument("<g/>")}, "\n"},
  });
}

TEST(SVGConvertCommands, DrawIntoAGivenViewport) {
  const std::string unitBox = svgDocument("<path d=\"M0 0 L1 1\"/>", "viewBox=\"0 0 1 1\"");
  expectOutputs({
      {{"svg-convert-multi-path", "--viewport", "0,0,1,2", "--", unitBox}, "M 0.0,0.5 L 1.0,1.5\n"},
      {{"svg-convert-path", "--viewport", "0,0,1,2", "--", unitBox}, "M 0.0,0.5 L 1.0,1.5 \n"},
      // The viewport's size is what the root's lengths are taken of; the root stands at its
      // own x and y.
      {{"svg-convert-multi-path", "--viewport", "5,0,10,10", "--", unitBox},
       "M 0.0,0.0 L 10.0,10.0\n"},
      {{"svg-convert-path", "--viewport", "5,0,10,10", "--user", "--", unitBox},
       "M 0.0,0.0 L 1.0,1.0 \n"},
  });
  // svg-convert-path hands the viewport on in the rectangle's written form, which reads back
  // to the same numbers: the two commands agree on any viewport.
  for (const char* viewport : {"0.1,0.2,0.3,0.7", "1e-300,-2.5e7,3e-7,1e7", "0,0,-4,2"}) {
    const std::string lines =
        outputOf({"svg-convert-multi-path", "--viewport", viewport, "--", unitBox});
    EXPECT_EQ(outputOf({"svg-convert-path", "--viewport", viewport, "--", unitBox}),
              lines.substr(0, lines.size() - 1) + " \n")
        << viewport;
  }
}

TEST(SVGConvertCommands, ReportOrRelayDocumentsTheyCannotRead) {
  for (const char* text : {"", "not svg", "<svg", "--user", "<html/>"}) {
    EXPECT_EQ(errorOf({"svg-convert-multi-path", "--", text}), "\nError: invalidSVGData") << text;
    // The inner command's error text, relayed as it came.
    EXPECT_EQ(errorOf({"svg-convert-path", "--", text}), "\nError: invalidSVGData") << text;
  }
  const std::string refused =
      errorOf({"svg-convert-path", "--viewport", "1,2,3", "--", svgDocument("")});
  EXPECT_TRUE(refused.starts_with("\nError: ")) << refused;
  EXPECT_NE(refused.find("Usage: bvxgeo-cli svg-convert-path"), std::string::npos) << refused;
}

}  // namespace
}  // namespace bvx
