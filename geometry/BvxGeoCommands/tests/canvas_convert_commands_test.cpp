// The canvas conversion commands: a canvas rebuilt as an SVG document sized to its paths,
// its path data on one line or one per layer, and the failures they report or relay.
#include <gtest/gtest.h>

#include "DocumentTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::linesOf;
using command_test::outputOf;
using command_test::run;
using document_test::JSON;
using document_test::svgDocument;

// A group holding a moved, labelled drawing layer and a hidden group, scaled twice, of one
// closed triangle.
const std::string twoLayers = R"([{"imageModel": {"groupType": "GROUP", "groupGUID": "R",
  "groupGroups": [
    {"groupType": "LAYER", "groupGUID": "A", "groupTransform": {"e": 10, "f": 20},
     "layerOutputType": "DRAW", "layerName": "Leaf",
     "layerStroke": {"strokeType": "SOLID", "strokeColor": "red"}},
    {"groupType": "GROUP", "groupGUID": "G", "groupVisible": "0",
     "groupTransform": {"a": 2, "d": 2},
     "groupGroups": [{"groupType": "LAYER", "groupGUID": "B"}]}]},
  "imageLayerData": {"A": [{"I": 0, "U": 0}, "M 0 0 L 10 10"], "B": ["M 1 1 L 2 3 Z"]}}])";

TEST(CanvasConvertCommands, RebuildTheCanvasAsADocumentSizedToItsPaths) {
  EXPECT_EQ(
      outputOf({"canvas-convert-svg", "--", twoLayers}),
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:brivex=\"http://developer.brivex.com/schemas/svg/v0_0_1\" "
      "viewBox=\"2.0,2.0,18.0,28.0\" width=\"0.25in\" height=\"0.3888888888888889in\">\n"
      "    <g id=\"R\" visibility=\"visible\">\n"
      "        <path id=\"A\" visibility=\"visible\" stroke=\"red\" "
      "transform=\"matrix(1.0,0.0,0.0,1.0,10.0,20.0)\" brivex:label=\"Leaf\" brivex:tool=\"pen\" "
      "d=\"M 0 0 L 10 10\" />\n"
      "        <g id=\"G\" visibility=\"hidden\" transform=\"matrix(2.0,0.0,0.0,2.0,0.0,0.0)\">\n"
      "            <path id=\"B\" visibility=\"visible\" d=\"M 1 1 L 2 3 Z\" />\n"
      "        </g>\n"
      "    </g>\n"
      "</svg>\n");
  // A root group without children measures nothing: all zero.
  EXPECT_EQ(outputOf({"canvas-convert-svg", "--",
                      R"([{"imageModel": {"groupType": "GROUP", "groupGroups": []}}, {}])"}),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:brivex=\"http://developer.brivex.com/schemas/svg/v0_0_1\" "
            "viewBox=\"0.0,0.0,0.0,0.0\" width=\"0.0in\" height=\"0.0in\">\n"
            "    <g visibility=\"visible\">\n"
            "    </g>\n"
            "</svg>\n");
}

TEST(CanvasConvertCommands, PrintThePathDataInTheDocumentsUserSpace) {
  EXPECT_EQ(outputOf({"canvas-convert-path", "--", twoLayers}),
            "M 10.0,20.0 L 20.0,30.0 M 2.0,2.0 L 4.0,6.0 L 2.0,2.0 Z \n");
  EXPECT_EQ(outputOf({"canvas-convert-multi-path", "--", twoLayers}),
            "M 10.0,20.0 L 20.0,30.0\nM 2.0,2.0 L 4.0,6.0 L 2.0,2.0 Z\n");
}

TEST(CanvasConvertCommands, ConvertWhatSVGConvertCanvasWrote) {
  const std::string canvas = outputOf({"svg-convert-canvas", "--",
                                       svgDocument("<path brivex:tool=\"pen\" stroke=\"red\" "
                                                   "d=\"M0 0 L3 4\"/>")});
  const std::string document = outputOf({"canvas-convert-svg", "--", canvas});
  // The writer's stroke and fill come in arrays the reader does not take: both are lost.
  EXPECT_EQ(document.find("stroke="), std::string::npos) << document;
  EXPECT_EQ(document.find("fill="), std::string::npos) << document;
  EXPECT_NE(document.find("brivex:tool=\"pen\""), std::string::npos) << document;
  EXPECT_NE(document.find("brivex:label=\"null\""), std::string::npos) << document;
  EXPECT_NE(document.find("viewBox=\"0.0,0.0,3.0,4.0\""), std::string::npos) << document;
  EXPECT_EQ(outputOf({"canvas-convert-multi-path", "--", canvas}), "M 0.0,0.0 L 3.0,4.0\n");
}

TEST(CanvasConvertCommands, RefuseCanvasesWithoutACanvasObject) {
  for (const char* canvas :
       {R"({"imageModel": {"groupType": "GROUP", "groupGroups": []}})", "[]",
        R"([{"imageModel": {"groupType": "GROUP", "groupGroups": []}}, 1])", "[{}]",
        R"([{"imageModel": []}])", R"([{"imageModel": {"groupType": "TEXT"}}])",
        R"([{"imageModel": {"groupType": "LAYER", "groupGUID": "A"}, "imageLayerData": []}])"}) {
    EXPECT_EQ(errorOf({"canvas-convert-svg", "--", canvas}), "\nError: invalidCanvas") << canvas;
    // The path commands relay the inner error text and end normally themselves.
    EXPECT_EQ(errorOf({"canvas-convert-path", "--", canvas}), "\nError: invalidCanvas") << canvas;
    EXPECT_EQ(errorOf({"canvas-convert-multi-path", "--", canvas}), "\nError: invalidCanvas")
        << canvas;
  }
}

TEST(CanvasConvertCommands, ReportTextThatIsNoJSONDocumentAsSuch) {
  for (const char* canvas : {"", "[", "5", "\"text\"", "[1,]", "{\"a\": \"\xFF\"}"}) {
    const std::string error = errorOf({"canvas-convert-svg", "--", canvas});
    EXPECT_TRUE(error.starts_with("\nError: The canvas is not JSON: ")) << canvas << error;
    EXPECT_EQ(error.find("invalidCanvas"), std::string::npos) << error;
    EXPECT_EQ(errorOf({"canvas-convert-path", "--", canvas}), error);
  }
}

TEST(CanvasConvertCommands, TakePayloadsThatLookLikeOptions) {
  // A payload is never read as an option of an inner command line.
  const std::string canvas = R"([{"imageModel": {"groupType": "LAYER", "groupGUID": "--user"},
      "imageLayerData": {"--user": ["M 0 0 L 1 1"]}}])";
  EXPECT_EQ(outputOf({"canvas-convert-path", "--", canvas}), "M 0.0,0.0 L 1.0,1.0 \n");
  EXPECT_EQ(errorOf({"canvas-convert-path", "--", "--help"}).find("OVERVIEW"), std::string::npos);
}

}  // namespace
}  // namespace bvx
