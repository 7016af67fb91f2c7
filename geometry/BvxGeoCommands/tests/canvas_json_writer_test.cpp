// The Canvas JSON writer through svg-convert-canvas and the path commands built on it:
// node kinds and their keys, ids, inherited paints and fonts, text styles, output types,
// the layer data, and what cannot be written.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "DocumentTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::outputOf;
using document_test::canvasOfSVG;
using document_test::canvasPrintedBy;
using document_test::firstNode;
using document_test::JSON;
using document_test::nodesBelow;
using document_test::svgDocument;
using document_test::withNumberedIds;

// Collects the names alone, as a set, so two nodes can be compared for the members they have
// regardless of order and values.
std::set<std::string> keysOf(const JSON& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

TEST(CanvasJSONWriter, WritesOnePathAsOneLayerUnderTheRootGroup) {
  // Ids are new in every run, so they are replaced by numbered ones before comparing: ID0 for the
  // root group and ID1 for its layer. The links between nodes stay visible, as the layer's parent
  // is ID0 and its data is filed under ID1.
  const JSON canvas =
      withNumberedIds(canvasPrintedBy({"path-convert-canvas", "--", "M 0 0 L 10 5"}));
  const JSON identity = {{"a", 1.0}, {"b", 0.0}, {"c", 0.0}, {"d", 1.0}, {"e", 0.0}, {"f", 0.0}};
  // The path goes from 0,0 to 10,5, which makes it 10 wide and 5 high. Both size members of the
  // layer carry these numbers, and the height returns divided by 72 as imageSourceHeightDefault.
  const JSON size = {{"width", 10.0}, {"height", 5.0}};
  // Absent texts are written as the text "null", not as the JSON null. groupVisible is false since
  // neither the document nor the path states a visibility. Stroke and fill are arrays of one
  // object each, and the path is never closed, so its single contour counts as open.
  const JSON expected = {
      {"version", "1.0"},
      {"savedOn", ""},
      {"imageId", 0},
      {"imageLayerData", {{"ID1", JSON::array({{{"I", 0}, {"U", 0}}, "M 0.0,0.0 L 10.0,5.0"})}}},
      {"imageModel",
       {{"groupType", "GROUP"},
        {"groupGUID", "ID0"},
        {"groupParentGUID", "null"},
        {"groupVisible", false},
        {"groupTransform", identity},
        {"groupGroups",
         JSON::array(
             {{{"groupType", "LAYER"},
               // clang-format off
                       {"groupGUID", "ID1"},
                       {"groupParentGUID", "ID0"},
                       {"groupNativeSize", size},
                       {"groupTransform", identity},
                       {"groupVisible", false},
                       {"layerName", "null"},
                       {"layerOutputType", "null"},
                       {"layerNativeSize", size},
                       {"layerStroke", JSON::array({{{"strokeType", "SOLID"},
                                                     {"strokeColor", "#A9A9A9"},
                                                     {"strokeWidth", 1.0}}})},
               // clang-format on
               {"layerFill", JSON::array({{{"fillType", "SOLID"}, {"fillSolidColor", "#D3D3D3"}}})},
               {"layerContourDetails",
                {{"contourCount", 1}, {"contourClosedCount", 0}, {"contourOpenCount", 1}}},
               {"layerImageDetails",
                JSON::array({{{"imageSourceID", 0},
                              {"imageSourceName", "null"},
                              {"imageSourceHeightDefault", 5.0 / 72}}})}}})}}}};
  // The JSON library compares an integer and a floating-point number by value, so 0 and 0.0 pass
  // as equal here. That is why the number types are checked separately below.
  EXPECT_EQ(canvas, expected) << canvas.dump(2);
  // Integers stay integers on the wire.
  EXPECT_TRUE(canvas.at("imageId").is_number_integer());
  EXPECT_TRUE(canvas.at("imageLayerData").at("ID1").at(0).at("I").is_number_integer());
}

TEST(CanvasJSONWriter, WritesSeveralPathsAsBlackOutlinesInTheirOrder) {
  const JSON canvas = canvasPrintedBy(
      {"path-multi-convert-canvas", "--", "M 0 0 L 10 5", "M 0 0 L 1 1 L 0 1 Z", "M 5 5 L 6 6"});
  const std::vector<JSON> layers = nodesBelow(canvas.at("imageModel"));
  // Stops the test when the count is wrong, since the loop below uses the same index for the three
  // expected texts.
  ASSERT_EQ(layers.size(), 3u);
  // A closed contour that does not end at its start gets the missing line written out before the
  // Z: "L 0 1 Z" becomes "L 0.0,1.0 L 0.0,0.0 Z". Open paths get nothing added.
  const char* expectedData[] = {"M 0.0,0.0 L 10.0,5.0", "M 0.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0 Z",
                                "M 5.0,5.0 L 6.0,6.0"};
  for (std::size_t i = 0; i < layers.size(); ++i) {
    EXPECT_EQ(layers[i].at("groupType"), "LAYER");
    // The colours differ from those of the single path command, which paints in two greys: here
    // the outline is black and there is no fill.
    EXPECT_EQ(layers[i].at("layerStroke"),
              JSON::parse(R"([{"strokeType":"SOLID","strokeColor":"#000000","strokeWidth":1.0}])"));
    EXPECT_EQ(layers[i].at("layerFill"), JSON::parse(R"([{"fillType":"NONE"}])"));
    const std::string id = layers[i].at("groupGUID");
    // The order of the layers comes from the model. The layer data is keyed by fresh ids, so its
    // own order says nothing, and each text has to be looked up through the id of its layer.
    EXPECT_EQ(canvas.at("imageLayerData").at(id).at(1), expectedData[i]);
  }
  // The middle path ends in Z and is the one closed contour among the three.
  EXPECT_EQ(layers[1].at("layerContourDetails"),
            JSON::parse(R"({"contourCount":1,"contourClosedCount":1,"contourOpenCount":0})"));
}

TEST(CanvasJSONWriter, PathCanvasEqualsTheCanvasOfThePathDocument) {
  // The empty path is included because either way of converting it may end in an error or a
  // canvas; what matters is that both ways do the same.
  for (const char* pathData : {"M 0 0 L 10 5", "M 0 0 C 1 2 3 4 5 6 Z M 7 7 Q 8 9 10 7", ""}) {
    const std::string document = outputOf({"path-convert-svg", "--", pathData});
    const Commands::Result direct = command_test::run({"path-convert-canvas", "--", pathData});
    const Commands::Result composed = command_test::run({"svg-convert-canvas", "--", document});
    EXPECT_EQ(direct.error, composed.error) << pathData;
    // After a failure there is no JSON to parse, and the equal error texts have already been
    // compared.
    if (!composed.error.empty()) continue;
    // The two canvases come from separate runs with different ids, so both are numbered before
    // they are compared. The command prints an array holding the canvas, hence the first member.
    EXPECT_EQ(withNumberedIds(JSON::parse(direct.output).at(0)),
              withNumberedIds(JSON::parse(composed.output).at(0)))
        << pathData;
  }
}

TEST(CanvasJSONWriter, GivesEachKindOfElementItsNode) {
  // Three elements stand directly in the document: a group, the definitions and an image. Each
  // gets a place in the list of children, even the two for which nothing is written, so positions
  // in the canvas match those in the document.
  const JSON canvas =
      canvasOfSVG(svgDocument("<g><path d=\"M0 0 L1 1\"/><text>Hi</text></g>"
                              "<defs><pattern id=\"p\"><path d=\"M5 5 L6 6\"/></pattern></defs>"
                              "<image href=\"#i\" width=\"1\" height=\"1\"/>"));
  const JSON& root = canvas.at("imageModel");
  EXPECT_EQ(keysOf(root), (std::set<std::string>{"groupType", "groupGUID", "groupParentGUID",
                                                 "groupVisible", "groupTransform", "groupGroups"}));
  ASSERT_EQ(root.at("groupGroups").size(), 3u);
  const JSON& group = root.at("groupGroups").at(0);
  EXPECT_EQ(group.at("groupType"), "GROUP");
  EXPECT_EQ(keysOf(group), keysOf(root));
  // Layers and texts share the first members with groups but have no groupGroups, and a text has
  // neither a native size nor any of the layer members.
  EXPECT_EQ(keysOf(group.at("groupGroups").at(0)),
            (std::set<std::string>{"groupType", "groupGUID", "groupParentGUID", "groupNativeSize",
                                   "groupTransform", "groupVisible", "layerName", "layerOutputType",
                                   "layerNativeSize", "layerStroke", "layerFill",
                                   "layerContourDetails", "layerImageDetails"}));
  const JSON& text = group.at("groupGroups").at(1);
  EXPECT_EQ(keysOf(text),
            (std::set<std::string>{"groupType", "groupGUID", "groupParentGUID", "groupTransform",
                                   // clang-format off
                                   "groupVisible", "textFontID", "textFontFamilyName",
                                   "textFontIsSystem", "textFontSize", "textFontStyle",
                                   "textFontType", "textLetterSpacing", "textLineSpacing",
                                   // clang-format on
                                   "textAlign", "textStyle", "textValue"}));
  EXPECT_EQ(text.at("textValue"), "Hi");
  // Definitions and images are empty objects, but the pattern's path keeps its layer data.
  EXPECT_EQ(root.at("groupGroups").at(1), JSON::object());
  EXPECT_EQ(root.at("groupGroups").at(2), JSON::object());
  // One entry for the path in the group and one for the path in the pattern, which has no node of
  // its own in the model. The text adds none.
  EXPECT_EQ(canvas.at("imageLayerData").size(), 2u);
  std::set<std::string> paths;
  // The keys are fresh ids, so the entries are compared by their path data, the second member of
  // each.
  for (const auto& [id, entry] : canvas.at("imageLayerData").items()) paths.insert(entry.at(1));
  EXPECT_EQ(paths, (std::set<std::string>{"M 0.0,0.0 L 1.0,1.0", "M 5.0,5.0 L 6.0,6.0"}));
}

TEST(CanvasJSONWriter, LinksNodesByFreshUpperCaseIds) {
  // Each group has a single child, so the nodes below the root form a chain. The loop depends on
  // that: with siblings, the node visited before would not be the parent.
  const std::string document = svgDocument("<g><g><path d=\"M0 0 L1 1\"/></g></g>");
  const JSON canvas = canvasOfSVG(document);
  const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  // Carries the id of the node visited last. It starts at the root and is moved on only after the
  // node's link to its parent has been checked.
  std::string parent = canvas.at("imageModel").at("groupGUID");
  EXPECT_TRUE(std::regex_match(parent, uuid)) << parent;
  EXPECT_EQ(canvas.at("imageModel").at("groupParentGUID"), "null");
  std::set<std::string> ids{parent};
  for (const JSON& node : nodesBelow(canvas.at("imageModel"))) {
    EXPECT_EQ(node.at("groupParentGUID"), parent);
    parent = node.at("groupGUID");
    EXPECT_TRUE(std::regex_match(parent, uuid)) << parent;
    ids.insert(parent);
  }
  // The root, two groups and the path. A repeated id would make the set smaller.
  EXPECT_EQ(ids.size(), 4u);
  // After the loop this is the id of the path, the last node of the chain, and the layer data must
  // be filed under the same one.
  EXPECT_TRUE(canvas.at("imageLayerData").contains(parent));
  // Converting the same document again gives other ids, so nothing may be derived from the content
  // of the document.
  EXPECT_NE(canvasOfSVG(document).at("imageModel").at("groupGUID"),
            canvas.at("imageModel").at("groupGUID"));
}

TEST(CanvasJSONWriter, WritesOnlyTheElementsOwnVisibilityAndTransform) {
  // Visibility and transform are set on the document and on the group, with children that state
  // nothing, something different, or the same, so that an inherited value would show up in the
  // wrong node.
  const JSON canvas = canvasOfSVG(svgDocument(
      // clang-format off
      "<g visibility=\"visible\" transform=\"translate(10, 20)\">"
      "<path d=\"M0 0 L1 1\"/><path visibility=\"hidden\" d=\"M0 0\"/>"
      "<path visibility=\"visible\" transform=\"matrix(1 2 3 4 5 6)\" d=\"M0 0\"/></g>",
      // clang-format on
      "visibility=\"visible\""));
  EXPECT_EQ(canvas.at("imageModel").at("groupVisible"), true);
  const JSON group = firstNode(canvas);
  EXPECT_EQ(group.at("groupVisible"), true);
  EXPECT_EQ(group.at("groupTransform"),
            JSON::parse(R"({"a":1.0,"b":0.0,"c":0.0,"d":1.0,"e":10.0,"f":20.0})"));
  const JSON& paths = group.at("groupGroups");
  // The first path is visible in the drawing through its group, but states nothing itself and is
  // therefore written as false, exactly like the hidden one beside it. Only an explicit "visible"
  // on the element gives true.
  EXPECT_EQ(paths.at(0).at("groupVisible"), false);
  EXPECT_EQ(paths.at(1).at("groupVisible"), false);
  EXPECT_EQ(paths.at(2).at("groupVisible"), true);
  // The group moves its content by 10 and 20. The path does not repeat that, as the move would
  // otherwise be applied twice when the tree is put together.
  EXPECT_EQ(paths.at(0).at("groupTransform").at("e"), 0.0);
  EXPECT_EQ(paths.at(2).at("groupTransform"),
            JSON::parse(R"({"a":1.0,"b":2.0,"c":3.0,"d":4.0,"e":5.0,"f":6.0})"));
  // The native size is the path's own, before any transform.
  EXPECT_EQ(paths.at(0).at("groupNativeSize"), JSON::parse(R"({"width":1.0,"height":1.0})"));
}

TEST(CanvasJSONWriter, PaintsWithTheInheritedStrokeAndFill) {
  struct PaintCase {
    // Attribute text for the group around the path, not for the path, so every expected colour has
    // to arrive by inheritance.
    std::string attributes;
    // The single object expected within the array. Without a stroke it has nothing but its type:
    // colour and width are left out rather than written as empty or 0.
    JSON stroke;
    JSON fill;
  };
  // A paint that refers to a pattern has no single colour and is written as solid black, for
  // stroke and fill alike. Colours come out as six upper-case hex digits whatever way they were
  // given: rgb(10, 11, 12) becomes #0A0B0C. A stroke without a stated width gets 1.0.
  const PaintCase cases[] = {
      // The document defaults: no stroke, black fill.
      {"", {{"strokeType", "NONE"}}, {{"fillType", "SOLID"}, {"fillSolidColor", "#000000"}}},
      {"stroke=\"rgb(10, 11, 12)\" stroke-width=\"2.5\" fill=\"none\"",
       {{"strokeType", "SOLID"}, {"strokeColor", "#0A0B0C"}, {"strokeWidth", 2.5}},
       {{"fillType", "NONE"}}},
      {"stroke=\"url(#p)\" fill=\"url(#p)\"",
       {{"strokeType", "SOLID"}, {"strokeColor", "#000000"}, {"strokeWidth", 1.0}},
       {{"fillType", "SOLID"}, {"fillSolidColor", "#000000"}}},
      {"color=\"#FF0800\" stroke=\"currentColor\" fill=\"currentColor\"",
       {{"strokeType", "SOLID"}, {"strokeColor", "#FF0800"}, {"strokeWidth", 1.0}},
       {{"fillType", "SOLID"}, {"fillSolidColor", "#FF0800"}}},
      {"stroke=\"darkgray\" fill=\"lightgray\"",
       {{"strokeType", "SOLID"}, {"strokeColor", "#A9A9A9"}, {"strokeWidth", 1.0}},
       {{"fillType", "SOLID"}, {"fillSolidColor", "#D3D3D3"}}},
  };
  for (const PaintCase& c : cases) {
    // Set on the group, inherited by the path.
    const JSON layer =
        firstNode(canvasOfSVG(svgDocument("<g " + c.attributes + "><path d=\"M0 0 L1 1\"/></g>")))
            .at("groupGroups")
            .at(0);
    EXPECT_EQ(layer.at("layerStroke"), JSON::array({c.stroke})) << c.attributes;
    EXPECT_EQ(layer.at("layerFill"), JSON::array({c.fill})) << c.attributes;
  }
  // currentColor takes the colour in effect where it is used.
  const JSON layer =
      firstNode(
          canvasOfSVG(svgDocument(
              "<g color=\"red\" stroke=\"currentColor\"><path color=\"blue\" d=\"M0 0\"/></g>")))
          .at("groupGroups")
          .at(0);
  // The stroke is declared on the group, where the colour is red, but it is the path that draws
  // with it and its own colour is blue. Resolving currentColor at the group would give red here.
  EXPECT_EQ(layer.at("layerStroke").at(0).at("strokeColor"), "#0000FF");
}

TEST(CanvasJSONWriter, NamesFontsAndStylesAsTheHostDoes) {
  struct FontCase {
    std::string groupFamily;
    std::string family;
  };
  // Generic family names are replaced by the name of an actual font, and no family at all gives
  // the same one as "serif". From a list the first name is taken, so "Futura, serif" never reaches
  // the generic name.
  const FontCase families[] = {
      // clang-format off
      {"", "Times New Roman"},          {"font-family=\"serif\"", "Times New Roman"},
      {"font-family=\"sans-serif\"", "Ariel"}, {"font-family=\"cursive\"", "Zapfino"},
      {"font-family=\"fantasy\"", "Wingdings"}, {"font-family=\"monospace\"", "Consolas"},
      {"font-family=\"Futura, serif\"", "Futura"},
      // clang-format on
  };
  for (const FontCase& c : families) {
    const JSON text =
        firstNode(canvasOfSVG(svgDocument("<g " + c.groupFamily + "><text>t</text></g>")))
            .at("groupGroups")
            .at(0);
    EXPECT_EQ(text.at("textFontFamilyName"), c.family) << c.groupFamily;
  }

  struct StyleCase {
    std::string attributes;
    // The style alone; the weight never shows here.
    std::string fontStyle;
    // Style and weight joined in one word. It has no form for oblique, so oblique text counts as
    // upright here, and with weight 700 it becomes plain BOLD.
    std::string textStyle;
  };
  // The weights 500 and 600 mark the two sides of the limit. Numeric weights are given alone and
  // with italic, because the joined word has four outcomes and the weight must not disturb the
  // italic part.
  const StyleCase styles[] = {
      {"", "NORMAL", "NORMAL"},
      {"font-style=\"italic\"", "ITALIC", "ITALIC"},
      {"font-style=\"oblique\"", "OBLIQUE", "NORMAL"},
      {"font-weight=\"bold\"", "NORMAL", "BOLD"},
      {"font-style=\"italic\" font-weight=\"bold\"", "ITALIC", "BOLD_ITALIC"},
      {"font-style=\"oblique\" font-weight=\"700\"", "OBLIQUE", "BOLD"},
      // Bold is 600 and above; 400 is normal written as a number.
      {"font-style=\"italic\" font-weight=\"100\"", "ITALIC", "ITALIC"},
      {"font-weight=\"300\"", "NORMAL", "NORMAL"},
      {"font-weight=\"400\"", "NORMAL", "NORMAL"},
      {"font-style=\"italic\" font-weight=\"400\"", "ITALIC", "ITALIC"},
      {"font-weight=\"500\"", "NORMAL", "NORMAL"},
      {"font-weight=\"600\"", "NORMAL", "BOLD"},
      {"font-style=\"italic\" font-weight=\"900\"", "ITALIC", "BOLD_ITALIC"},
      {"font-weight=\"normal\"", "NORMAL", "NORMAL"},
  };
  for (const StyleCase& c : styles) {
    const JSON text = firstNode(canvasOfSVG(svgDocument("<text " + c.attributes + ">t</text>")));
    EXPECT_EQ(text.at("textFontStyle"), c.fontStyle) << c.attributes;
    EXPECT_EQ(text.at("textStyle"), c.textStyle) << c.attributes;
  }
  // Style and weight are the text's own; the size is inherited, in user units.
  const JSON text = firstNode(canvasOfSVG(svgDocument(
                                  "<g font-style=\"italic\" font-weight=\"bold\" font-size=\"20\">"
                                  "<text x=\"5\" y=\"6\" brivex:label=\"L\">t</text></g>")))
                        .at("groupGroups")
                        .at(0);
  EXPECT_EQ(text.at("textStyle"), "NORMAL");
  // The size reaches the text from the group, while the italic and bold of the same group do not.
  EXPECT_EQ(text.at("textFontSize"), 20.0);
  // The position of the text, x 5 and y 6, is not turned into a move, and the label has no member
  // to go to: its text appears nowhere in the node.
  EXPECT_EQ(text.at("groupTransform").at("e"), 0.0);
  EXPECT_EQ(text.dump().find("\"L\""), std::string::npos);
}

TEST(CanvasJSONWriter, WritesLabelsAndOutputTypesOfTools) {
  // Several tools share an output type: four blades become CUT, three scoring tools SCORE and the
  // three corvel tips CORVEL. The canvas therefore cannot tell them apart any more, and reading it
  // back yields one tool per type.
  const std::pair<const char*, const char*> tools[] = {
      // clang-format off
      {"drag_knife", "CUT"},          {"rolling_blade", "CUT"},
      {"tangential_blade", "CUT"},    {"deep_cut_blade", "CUT"},
      {"pen", "DRAW"},                {"scoring_stylus", "SCORE"},
      {"scoring_wheel", "SCORE"},     {"double_scoring_wheel", "SCORE"},
      {"perforation_wheel", "PERF_BASIC"}, {"debossing_tip", "DEBOSS_FINE"},
      {"wave_wheel", "WAVE"},         {"engraver", "ENGRAVE"},
      {"corvel_fine_tip", "CORVEL"},  {"corvel_regular_tip", "CORVEL"},
      {"corvel_bold_tip", "CORVEL"},  {"auto_cutoff_blade", "AUTO_CUTOFF"},
      // clang-format on
  };
  for (const auto& [tool, outputType] : tools) {
    const JSON layer = firstNode(canvasOfSVG(svgDocument(
        "<path brivex:tool=\"" + std::string(tool) + "\" brivex:label=\"Leaf\" d=\"M0 0\"/>")));
    EXPECT_EQ(layer.at("layerOutputType"), outputType) << tool;
    EXPECT_EQ(layer.at("layerName"), "Leaf");
    // The label is written twice, as the name of the layer and as the source name of its image
    // details. The reader looks at the source name first, so the two should stay equal.
    EXPECT_EQ(layer.at("layerImageDetails").at(0).at("imageSourceName"), "Leaf");
  }
  // A tool on the group is not the path's own; a group's label is not written at all.
  const JSON group = firstNode(
      canvasOfSVG(svgDocument("<g brivex:tool=\"pen\" brivex:label=\"G\"><path d=\"M0 0\"/></g>")));
  // Unlike stroke and fill, the tool is not inherited: a path inside a pen group still has no
  // output type.
  EXPECT_EQ(group.at("groupGroups").at(0).at("layerOutputType"), "null");
  EXPECT_EQ(group.dump().find("\"G\""), std::string::npos);
}

TEST(CanvasJSONWriter, WritesAnEmptyPathAsAnEmptyLayer) {
  // A path without data is kept as a layer with zero size and no contours. Its layer data entry
  // exists as well, with an empty text, because the reader refuses a layer that has no entry.
  const JSON canvas = canvasOfSVG(svgDocument("<path d=\"\"/>"));
  const JSON layer = firstNode(canvas);
  EXPECT_EQ(layer.at("groupNativeSize"), JSON::parse(R"({"width":0.0,"height":0.0})"));
  EXPECT_EQ(layer.at("layerContourDetails"),
            JSON::parse(R"({"contourCount":0,"contourClosedCount":0,"contourOpenCount":0})"));
  EXPECT_EQ(canvas.at("imageLayerData").at(layer.at("groupGUID").get<std::string>()).at(1), "");
}

TEST(CanvasJSONWriter, WritesCompactOrIndentedJSON) {
  const std::string document = svgDocument("<g><path d=\"M0 0 L1 1\"/></g>");
  const std::string compact = outputOf({"svg-convert-canvas", "--", document});
  const std::string pretty = outputOf({"svg-convert-canvas", "-p", "--", document});
  // The first line break found is the last character, so the compact form is one line closed by a
  // single break.
  EXPECT_EQ(compact.find('\n'), compact.size() - 1);
  EXPECT_TRUE(compact.starts_with("[{\""));
  EXPECT_TRUE(pretty.starts_with("[\n  {\n    \"")) << pretty;
  EXPECT_TRUE(pretty.ends_with("\n]\n"));
  // Two runs never print the same text, because their ids differ. Ids all have the same length,
  // though, so equal sizes show that the long and the short form of the option lay the canvas out
  // alike.
  EXPECT_EQ(outputOf({"svg-convert-canvas", "--pretty", "--", document}).size(), pretty.size());
  EXPECT_EQ(withNumberedIds(JSON::parse(compact).at(0)).at("imageModel").at("groupGroups").size(),
            1u);
}

// The document is written as the tree is walked; its text is laid out byte for byte as a
// JSON library writes the same value: members in key order, numbers in shortest form,
// escapes, empty objects and arrays, and the indentation of the indented form.
TEST(CanvasJSONWriter, WritesTheLayoutOfAJSONLibrarysDump) {
  for (const std::string& document : {
           // A document without elements comes first, then a small one, then one that brings
           // together quotes and a backslash in a label, characters outside ASCII, escaped angle
           // brackets, very small numbers, a rotation, a nested svg element and definitions.
           svgDocument(""),
           svgDocument("<g><path d=\"M0 0 L1 1\"/></g>"),
           svgDocument("<g transform=\"rotate(30)\" fill=\"red\" visibility=\"visible\">"
                       // clang-format off
                       "<path d=\"M 0.1 0.2 C 1e-7 3 4 5 6 7 Z M 9 9 L 10 10\" stroke=\"blue\" stroke-width=\"0.3mm\" "
                       "brivex:label=\"a &quot;b&quot; \\ c\" brivex:tool=\"pen\"/>"
                       "<text font-weight=\"bold\" font-style=\"italic\" font-family=\"Zed, serif\">\u00e9 \u2603 &lt;tab&gt;</text>"
                       "<g/><svg width=\"5\"><rect width=\"1\" height=\"2\"/></svg></g>"
                       "<defs><path d=\"M5 5 L6 6\"/><pattern id=\"p\"><g><path d=\"M7 7 L8 8\"/></g></pattern></defs>"
                       // clang-format on
                       "<image href=\"#i\" width=\"1\" height=\"1\"/><path d=\"\"/>"),
       }) {
    const std::string compact = outputOf({"svg-convert-canvas", "--", document});
    const std::string pretty = outputOf({"svg-convert-canvas", "-p", "--", document});
    // Each output is parsed and dumped again, and so is compared with itself: two runs could not
    // be compared because of their ids. Parsing sorts the members of an object, so a member
    // written out of key order changes the text and fails the test.
    EXPECT_EQ(compact, JSON::parse(compact).dump() + "\n") << document;
    EXPECT_EQ(pretty, JSON::parse(pretty).dump(2) + "\n") << document;
  }
}

// The first path is 2e308 wide, more than a double can hold, though both its ends are finite.
// Multiplying the two scales overflows in the same way, and so does turning 1e308 inches into user
// units. The overflow arises from calculations after parsing, so a check of the numbers in the
// document would not find it.
TEST(CanvasJSONWriter, RefusesNumbersJSONCannotCarry) {
  // Each document parses, but leaves a size or a transform coefficient infinite or NaN,
  // which JSON could only write as null.
  for (const char* content : {"<path d=\"M -1e308 0 L 1e308 0\"/>",
                              "<g transform=\"scale(1e308) scale(1e308)\"><path d=\"M0 0\"/></g>",
                              "<path stroke=\"red\" stroke-width=\"1e308in\" d=\"M0 0\"/>"}) {
    const std::string error = errorOf({"svg-convert-canvas", "--", svgDocument(content)});
    // Searches for the beginning of the message only, which leaves the rest of its wording free.
    EXPECT_NE(error.find("Error: The canvas holds a number that is not finite"), std::string::npos)
        << content << "\n"
        << error;
  }
}

TEST(CanvasJSONWriter, ReportsDocumentsItCannotRead) {
  // Text that is no SVG and no text at all are reported alike, as the error of the document
  // reader.
  EXPECT_TRUE(errorOf({"svg-convert-canvas", "--", "not svg"}).ends_with("Error: invalidSVGData"));
  EXPECT_TRUE(errorOf({"svg-convert-canvas", "--", ""}).ends_with("Error: invalidSVGData"));
  // Groups nest as deep as the parser reads, and no deeper: the writer never recurses
  // further than that.
  auto nested = [](int depth) {
    // Builds the given number of groups inside each other around one path. Together with the
    // surrounding document, the real nesting is therefore somewhat deeper than the number.
    std::string groups;
    for (int i = 0; i < depth; ++i) groups += "<g>";
    groups += "<path d=\"M0 0 L1 1\"/>";
    for (int i = 0; i < depth; ++i) groups += "</g>";
    return svgDocument(groups);
  };
  // 250 groups and the path make 251 nodes; the root group is the starting point and is not
  // counted.
  EXPECT_EQ(nodesBelow(canvasOfSVG(nested(250)).at("imageModel")).size(), 251u);
  // The depth is refused while the document is read, with the same error as text that is no SVG,
  // so no canvas is begun.
  EXPECT_EQ(errorOf({"svg-convert-canvas", "--", nested(5000)}), "\nError: invalidSVGData");
}

}  // namespace
}  // namespace bvx
