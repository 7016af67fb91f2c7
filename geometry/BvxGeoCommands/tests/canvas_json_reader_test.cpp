// The Canvas JSON reader on single nodes: what it rebuilds of groups and layers, what
// counts as absent, and everything it refuses.
#include <gtest/gtest.h>

#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/CanvasJSON.h"

namespace bvx {
namespace {

using canvas_json::elementFromCanvasNode;
using canvas_json::JSON;
using svg::Element;

// Shared by the tests that read a layer: the only entry is "L", so a layer needs that id to be
// rebuilt. The path data is the last member of the entry, after an object that the reader has to
// pass over.
const JSON layerData = JSON::parse(R"({"L": [{"I": 0, "U": 0}, "M 0.0,0.0 L 1.0,1.0"]})");

Element readNode(const std::string& node) {
  return elementFromCanvasNode(JSON::parse(node), layerData);
}

// A LAYER node with id "L" and the given further members.
Element readLayer(const std::string& members) {
  // The comma is added only when there are members, because JSON allows none before the closing
  // brace. For the member "groupVisible": "0" the node has three members, with the type and the id
  // first.
  return readNode(R"({"groupType": "LAYER", "groupGUID": "L")" +
                  (members.empty() ? std::string() : ", " + members) + "}");
}

// The path a LAYER node with id "L" and the given members rebuilds into.
Element::Path readLayerPath(const std::string& members) {
  // The element is local, so the path it holds is returned as a copy and not as a pointer into it.
  const Element element = readLayer(members);
  EXPECT_EQ(element.kind(), Element::Kind::path);
  return *element.as<Element::Path>();
}

// Only a CommandError counts as a refusal; any other exception escapes and fails the test. A
// CommandError with a different text still returns true but is recorded as a failure, so each
// refusal is also checked for its message.
bool refuses(const std::string& node, const JSON& data = layerData) {
  try {
    elementFromCanvasNode(JSON::parse(node), data);
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), "invalidCanvas");
    return true;
  }
  return false;
}

// The type is matched without regard to letter case. Visibility is set even when the node says
// nothing about it, whereas a missing id or name stays absent instead of becoming an empty text.
TEST(CanvasJSONReader, RebuildsAnEmptyGroupFromAnyLetterCase) {
  const Element element = readNode(R"({"groupType": "group", "groupGroups": []})");
  const Element::Group* group = element.as<Element::Group>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->elements.empty());
  EXPECT_FALSE(group->core.id.has_value());
  EXPECT_EQ(group->presentation->visibility, svg::Visibility::visible);
  EXPECT_TRUE(group->transform.isIdentity());
  EXPECT_FALSE(group->label.has_value());
}

// The first child is found in the shared layer data by its id "L". Children of different kinds are
// mixed to show that groups and layers keep one common order.
TEST(CanvasJSONReader, RebuildsGroupsWithTheirChildrenInOrder) {
  const Element element = readNode(R"({"groupType": "GROUP", "groupGUID": "G", "groupName": "Name",
      "groupVisible": "0", "groupGroups": [
        {"groupType": "LAYER", "groupGUID": "L"},
        {"groupType": "GROUP", "groupGroups": []}]})");
  const Element::Group* group = element.as<Element::Group>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->core.id, svg::UnicodeText("G"));
  EXPECT_EQ(group->label, svg::UnicodeText("Name"));
  EXPECT_EQ(group->presentation->visibility, svg::Visibility::hidden);
  ASSERT_EQ(group->elements.size(), 2u);
  EXPECT_EQ(group->elements[0].kind(), Element::Kind::path);
  EXPECT_EQ(group->elements[1].kind(), Element::Kind::group);
}

// The comparison is with the text "0", not with a truth value, so the JSON values false and 0 both
// leave the layer visible. The writer puts a boolean in this place, so a hidden element it wrote
// reads back as visible.
TEST(CanvasJSONReader, ReadsVisibilityOnlyFromTheTextZero) {
  const std::pair<const char*, svg::Visibility> cases[] = {
      {"", svg::Visibility::visible},
      {R"("groupVisible": "0")", svg::Visibility::hidden},
      {R"("groupVisible": "1")", svg::Visibility::visible},
      {R"("groupVisible": false)", svg::Visibility::visible},
      {R"("groupVisible": 0)", svg::Visibility::visible},
  };
  for (const auto& [member, visibility] : cases) {
    EXPECT_EQ(readLayerPath(member).presentation->visibility, visibility) << member;
  }
}

TEST(CanvasJSONReader, ReadsEachTransformCoefficientOnItsOwn) {
  struct TransformCase {
    std::string member;
    // Coefficients in the order a to f. The empty braces stand for the identity, with a and d at 1
    // and the others at 0.
    svg::Transform::Matrix matrix;
    // Tells a missing transform from a matrix with the same numbers, which the comparison of
    // coefficients alone cannot do.
    bool identity;
  };
  // Coefficients that are left out take their identity values: "a": 2 alone gives 2, 0, 0, 1, 0,
  // 0. A value of the wrong type costs the good ones as well, so the 7 for e is lost beside the
  // "x" for b. In the last row -0.0 compares equal to 0, so a map that spells out the identity
  // counts as no transform.
  const TransformCase cases[] = {
      {"", {}, true},
      {R"("groupTransform": {"a": 2})", {2, 0, 0, 1, 0, 0}, false},
      {R"("groupTransform": {"a": 1, "b": 0, "c": 0, "d": 1, "e": 5.5, "f": -3})",
       {1, 0, 0, 1, 5.5, -3},
       false},
      // One value that is no number empties the whole map.
      {R"("groupTransform": {"a": 1, "b": "x", "e": 7})", {}, true},
      {R"("groupTransform": {"e": true})", {}, true},
      {R"("groupTransform": [2, 0, 0, 1, 0, 0])", {}, true},
      {R"("groupTransform": {"a": 1.0, "d": 1, "e": -0.0})", {}, true},
  };
  for (const TransformCase& c : cases) {
    const svg::Transform transform = readLayerPath(c.member).transform;
    EXPECT_EQ(transform.asMatrix(), c.matrix) << c.member;
    // The identity is no transform attribute at all, not a matrix that equals it.
    EXPECT_EQ(std::holds_alternative<svg::Transform::Identity>(transform.function()), c.identity)
        << c.member;
  }
}

TEST(CanvasJSONReader, ReadsSolidPaintsOfObjectsOnly) {
  struct PaintCase {
    std::string member;
    // Empty when the reader is expected to leave the stroke unset, which is not the same as a
    // stroke of "none".
    std::optional<svg::Paint> stroke;
  };
  const svg::Paint red = svg::Paint::color(svg::Color::keyword(svg::Color::Keyword::red));
  const svg::Paint black = svg::Paint::color(svg::Color::rgb(0, 0, 0));
  // An unreadable colour name still paints, in black, while an empty or missing colour gives no
  // stroke at all. The type is matched in any letter case, and anything but SOLID leaves the
  // colour unused.
  const PaintCase cases[] = {
      {R"("layerStroke": {"strokeType": "SOLID", "strokeColor": "red"})", red},
      {R"("layerStroke": {"strokeType": "solid", "strokeColor": "not a colour"})", black},
      {R"("layerStroke": {"strokeType": "NONE", "strokeColor": "red"})", std::nullopt},
      {R"("layerStroke": {"strokeType": "SOLID", "strokeColor": ""})", std::nullopt},
      {R"("layerStroke": {"strokeType": "SOLID"})", std::nullopt},
      // As the writer puts it: in an array, which the reader does not take.
      {R"("layerStroke": [{"strokeType": "SOLID", "strokeColor": "red"}])", std::nullopt},
  };
  for (const PaintCase& c : cases) {
    const Element::Path path = readLayerPath(c.member);
    EXPECT_EQ(path.presentation->stroke, c.stroke) << c.member;
    EXPECT_FALSE(path.presentation->fill.has_value());
    EXPECT_FALSE(path.presentation->strokeWidth.has_value());
  }
  // The fill has a key of its own for the colour, fillSolidColor, where the stroke uses
  // strokeColor.
  const Element::Path filled =
      readLayerPath(R"("layerFill": {"fillType": "Solid", "fillSolidColor": "#0A0B0C"})");
  EXPECT_EQ(filled.presentation->fill, svg::Paint::color(*svg::Color::read("#0A0B0C")));
}

TEST(CanvasJSONReader, MapsOutputTypesToTools) {
  // The writer gives several tools the same output type, so the way back has to settle on one: CUT
  // becomes the drag knife even if a rolling blade was written, SCORE the stylus, CORVEL the fine
  // tip. Letter case is ignored but spaces are not trimmed, so "CUT " names no tool. An unknown
  // type is no error; the path just has no tool.
  const std::pair<const char*, std::optional<svg::Tool>> cases[] = {
      {"CUT", svg::Tool::dragKnife},
      {"draw", svg::Tool::pen},
      {"Score", svg::Tool::scoringStylus},
      {"PERF_BASIC", svg::Tool::perforationWheel},
      {"DEBOSS_FINE", svg::Tool::debossingTip},
      // Upper-cased as Unicode text: the ligature "ﬁ" becomes "FI".
      {"deboss_\xEF\xAC\x81ne", svg::Tool::debossingTip},
      {"WAVE", svg::Tool::waveWheel},
      {"ENGRAVE", svg::Tool::engraver},
      {"CORVEL", svg::Tool::corvelFineTip},
      {"AUTO_CUTOFF", svg::Tool::autoCutoffBlade},
      {"null", std::nullopt},
      {"", std::nullopt},
      {"CUT ", std::nullopt},
  };
  for (const auto& [type, tool] : cases) {
    EXPECT_EQ(readLayerPath(R"("layerOutputType": ")" + std::string(type) + "\"").tool, tool)
        << type;
  }
  EXPECT_FALSE(readLayerPath(R"("layerOutputType": 1)").tool.has_value());
}

TEST(CanvasJSONReader, PrefersTheImageSourceNameAsLabel) {
  // The list of image details is used as a whole or not at all: in the third row the first entry
  // has a good name, but the 1 after it makes the reader fall back to layerName. The text "null",
  // which the writer puts for a missing label, is not treated as absent and comes back as a label.
  const std::pair<const char*, std::optional<svg::UnicodeText>> cases[] = {
      {R"("layerName": "Name", "layerImageDetails": [{"imageSourceName": "Source"}])",
       svg::UnicodeText("Source")},
      {R"("layerName": "Name", "layerImageDetails": [{"imageSourceName": 5}])",
       svg::UnicodeText("Name")},
      {R"("layerName": "Name", "layerImageDetails": [{"imageSourceName": "S"}, 1])",
       svg::UnicodeText("Name")},
      {R"("layerName": "Name", "layerImageDetails": [])", svg::UnicodeText("Name")},
      {R"("layerImageDetails": [{"imageSourceName": "null"}])", svg::UnicodeText("null")},
      {"", std::nullopt},
  };
  for (const auto& [members, label] : cases) {
    EXPECT_EQ(readLayerPath(members).label, label) << members;
  }
}

TEST(CanvasJSONReader, TakesTheLastTextOfTheLayerDataAsPathData) {
  const Element::Path path = readLayerPath(R"("groupVisible": "1")");
  EXPECT_EQ(path.d, svg::UnicodeText("M 0.0,0.0 L 1.0,1.0"));
  EXPECT_EQ(path.core.id, svg::UnicodeText("L"));
  // Without an id the layer is looked up under the empty text.
  const Element path2 = elementFromCanvasNode(JSON::parse(R"({"groupType": "LAYER"})"),
                                              JSON::parse(R"({"": ["M 1 1"]})"));
  EXPECT_EQ(path2.as<Element::Path>()->d, svg::UnicodeText("M 1 1"));
  EXPECT_FALSE(path2.as<Element::Path>()->core.id.has_value());
}

// A fault deep in the tree refuses the whole canvas; no part of it is rebuilt. For the layer
// called "number" the entry holds a good text, but its last member is a number, and the reader
// does not search backwards for an earlier one.
TEST(CanvasJSONReader, RefusesWhatItCannotRebuild) {
  for (
      const char* node : {
          R"({})",
          R"({"groupType": 1, "groupGroups": []})",
          R"({"groupType": "TEXT", "textValue": "t"})",
          R"({"groupType": "IMAGE"})",
          R"({"groupType": "GROUP"})",
          R"({"groupType": "GROUP", "groupGroups": {}})",
          R"({"groupType": "GROUP", "groupGroups": [1]})",
          R"({"groupType": "GROUP", "groupGroups": [{"groupType": "GROUP", "groupGroups": [{}]}]})",
          R"({"groupType": "LAYER", "groupGUID": "missing"})",
          R"({"groupType": "LAYER", "groupGUID": "empty"})",
          R"({"groupType": "LAYER", "groupGUID": "number"})",
          R"({"groupType": "LAYER", "groupGUID": "object"})",
          R"({"groupType": "LAYER", "groupGUID": 7})",
      }) {
    EXPECT_TRUE(refuses(node, JSON::parse(R"({"empty": [], "number": ["M 0 0", 1],
                                             "object": {"d": "M 0 0"}, "L": ["M 0 0"]})")))
        << node;
  }
  // Layer data that is no object holds no entry.
  EXPECT_TRUE(refuses(R"({"groupType": "LAYER", "groupGUID": "L"})", JSON::array()));
}

// A chain of groups `depth` nodes deep, a layer at the bottom, as text: parsing is the one
// way to make so deep a value without recursing as deep.
std::string nestedNode(int depth) {
  // The depth counts the layer as well, so there are depth - 1 groups around it: 1 gives the bare
  // layer, 3 gives two groups and the layer. The second loop must run as often as the first to
  // close each list and object.
  std::string text;
  for (int i = 1; i < depth; ++i) text += R"({"groupType": "GROUP", "groupGroups": [)";
  text += R"({"groupType": "LAYER", "groupGUID": "L"})";
  for (int i = 1; i < depth; ++i) text += "]}";
  return text;
}

TEST(CanvasJSONReader, RefusesNodesNestedDeeperThanSVGCanHold) {
  // The layer at the bottom has to be found in the shared data, otherwise the deepest allowed tree
  // would be refused for another reason than its depth. Together with the next line this fixes the
  // limit to the exact node.
  EXPECT_NO_THROW(readNode(nestedNode(canvas_json::maximumNodeDepth)));
  EXPECT_TRUE(refuses(nestedNode(canvas_json::maximumNodeDepth + 1)));
  // Far beyond the limit the reader must still answer with its ordinary error, which requires it
  // to stop descending at the limit rather than measure the whole tree first.
  EXPECT_TRUE(refuses(nestedNode(30000)));
}

}  // namespace
}  // namespace bvx
