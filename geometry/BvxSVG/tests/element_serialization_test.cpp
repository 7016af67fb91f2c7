// Attribute lists of every kind and the SVG XML text written from trees, exactly; and
// libxml2 reading written values back unchanged.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "BvxSVG/Element.h"
#include "BvxSVG/Schema.h"
#include "ElementTestSupport.h"

namespace bvx::svg {
namespace {

using namespace test;

// A list has a pair for each key its kind knows, with no value where there is nothing to write.
// This keeps the keys that would appear in the tag, in list order.
std::vector<std::string> writtenKeys(const AttributeList& list) {
  std::vector<std::string> keys;
  for (const AttributePair& pair : list) {
    if (pair.value) keys.emplace_back(pair.key);
  }
  return keys;
}

TEST(ElementSerializationTest, WorkedExample) {
  Element::Group payload;
  payload.core.id = UnicodeText("g1");
  payload.elements = ElementList{path("M0 0L9 9"), text("Hi"), definitions()};
  const Element element = payload;
  // Children are indented four spaces a level. Containers take an opening and a closing line even
  // without children, a text puts its characters on a line of their own, and a path closes itself.
  const std::string expected =
      "<g id=\"g1\">\n"
      "    <path d=\"M0 0L9 9\" />\n"
      "    <text>\n"
      "        Hi\n"
      "    </text>\n"
      "    <defs>\n"
      "    </defs>\n"
      "</g>";
  EXPECT_EQ(element.serialize(), expected);
  EXPECT_EQ(payload.serialize(), expected);
  const std::vector<std::string> lines = element.serializedLines(1);
  // An assertion and not an expectation, because the indexing below needs the lines to exist. The
  // eight are g, path, three for the text, two for defs, and the closing g.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines.front(), "    <g id=\"g1\">");
  // Three levels, 12 spaces: the starting level of 1, one for being inside g and one for being
  // inside text.
  EXPECT_EQ(lines[3], "            Hi");
  EXPECT_EQ(lines.back(), "    </g>");
  std::string indented = "    " + expected;
  // Builds the indented text independently of the serializer by putting four spaces after each
  // line break. The search goes on from at + 1, past the break just handled, or it would find the
  // same one for ever.
  for (std::size_t at = indented.find('\n'); at != std::string::npos;
       at = indented.find('\n', at + 1)) {
    indented.insert(at + 1, "    ");
  }
  EXPECT_EQ(element.serialize(1), indented);
}

TEST(ElementSerializationTest, EmptyFormsOfEveryKind) {
  // The root declares both namespaces even when it has no attributes of its own, since brivex:
  // names need their prefix declared.
  const std::string root = "<svg xmlns=\"" + std::string(Schema::svgNamespaceURI) +
                           "\" xmlns:brivex=\"" + std::string(Schema::brivexSVGNamespaceURI) +
                           "\">";
  EXPECT_EQ(svg().serialize(), root + "\n</svg>");
  EXPECT_EQ(path().serialize(), "<path />");
  EXPECT_EQ(image().serialize(), "<image />");
  EXPECT_EQ(group().serialize(), "<g>\n</g>");
  EXPECT_EQ(definitions().serialize(), "<defs>\n</defs>");
  EXPECT_EQ(pattern().serialize(), "<pattern>\n</pattern>");
  EXPECT_EQ(text("").serialize(2), "        <text>\n            \n        </text>");
  EXPECT_EQ(path("M0 0").serialize(2), "        <path d=\"M0 0\" />");
}

TEST(ElementSerializationTest, ListsHoldEveryKeyOfTheirKind) {
  // The counts include keys without a value, so adding an attribute to a kind means changing its
  // number here.
  const std::vector<std::pair<Element, std::size_t>> kinds = {
      {svg(), 25},  {group(), 18},  {definitions(), 16}, {pattern(), 24},
      {path(), 19}, {text(""), 20}, {image(), 9}};
  for (const auto& [element, count] : kinds) {
    // The payload types each have their own attributes(), so the list is fetched by visiting the
    // element with a generic lambda.
    const AttributeList list =
        element.visit([](const auto& payload) { return payload.attributes(); });
    EXPECT_EQ(list.size(), count) << element.shortDescription();
    const std::vector<std::string> written = writtenKeys(list);
    if (element.kind() == Element::Kind::svg) {
      EXPECT_EQ(written, (std::vector<std::string>{"xmlns", "xmlns:brivex"}));
    } else {
      EXPECT_TRUE(written.empty()) << element.shortDescription();
    }
  }
  EXPECT_EQ(Element::SVG::brivexXMLNamespaceName, "xmlns:brivex");
  EXPECT_EQ(Element::Image::hrefName, "href");
}

// The start tag of an element, its own attributes only (no namespaces).
template <class Payload>
std::string tagOf(const Payload& payload) {
  // For a leaf the first line is the whole element, closing included; for the root it also holds
  // the namespace declarations. The line is copied into a string here because the list it comes
  // from is a temporary that ends with this statement.
  const std::string line = Element(payload).serializedLines(0).front();
  return line;
}

TEST(ElementSerializationTest, NeutralValuesWriteNothingAndOthersTheirText) {
  const std::string namespaces = "xmlns=\"" + std::string(Schema::svgNamespaceURI) +
                                 "\" xmlns:brivex=\"" + std::string(Schema::brivexSVGNamespaceURI) +
                                 "\"";
  Element::SVG root;
  root.width = Length::user(100);
  root.height = Length::relative(50, Length::RelativeUnit::percent);
  // Zero is left out only as a plain user length. With a unit it is written, so x appears as
  // 0.0px, while y, whose -0.0 equals 0, does not appear.
  root.x = Length::absolute(0, Length::AbsoluteUnit::pixels);
  root.y = Length::user(-0.0);
  root.viewBox = ViewBox{0, 0, 210, 297};
  root.preserveAspectRatio = {ViewBoxMapping::Alignment::none, ViewBoxMapping::Mode::meet};
  root.label = UnicodeText("");
  root.tool = Tool::doubleScoringWheel;
  EXPECT_EQ(tagOf(root),
            "<svg " + namespaces +
                " viewBox=\"0.0,0.0,210.0,297.0\" preserveAspectRatio=\"none meet\" x=\"0.0px\" "
                "width=\"100.0\" height=\"50.0%\" brivex:label=\"\" "
                "brivex:tool=\"double_scoring_wheel\">");

  Element::Pattern tile;
  // Both units are set to the opposite of their SVG defaults, so both must be written. The
  // rotation by 0 and the height of 0 set below are neutral and must not be.
  tile.patternUnits = PatternUnits::userSpaceOnUse;
  tile.patternContentUnits = PatternUnits::objectBoundingBox;
  tile.patternTransform = Transform::rotate(0);
  tile.preserveAspectRatio = {ViewBoxMapping::Alignment::xMidYMid, ViewBoxMapping::Mode::slice};
  tile.width = Length::relative(100, Length::RelativeUnit::percent);
  tile.height = Length::user(0);
  EXPECT_EQ(tagOf(tile),
            "<pattern patternUnits=\"userSpaceOnUse\" patternContentUnits=\"objectBoundingBox\" "
            "preserveAspectRatio=\"xMidYMid slice\" width=\"100.0%\">");

  // Whether a transform is left out depends on what it does and not on how it was given: each of
  // these forms is the identity.
  for (const Transform& identity :
       {Transform::translate(0, 0), Transform::scale(1), Transform::rotate(0),
        Transform::matrix(1, 0, 0, 1, 0, 0), Transform::identity()}) {
    Element::Group g;
    g.transform = identity;
    EXPECT_EQ(tagOf(g), "<g>");
  }
  Element::Group moved;
  moved.transform = Transform::translate(10, 0);
  EXPECT_EQ(tagOf(moved), "<g transform=\"translate(10.0,0.0)\">");
  // A translation given with one argument is written with one, although it moves by the same
  // amount as translate(10, 0). The form survives writing.
  moved.transform = Transform::translate(10);
  EXPECT_EQ(tagOf(moved), "<g transform=\"translate(10.0)\">");

  Element::Text words;
  words.x = Length::user(3);
  words.tool = Tool::pen;
  words.text = "ignored in the tag";
  EXPECT_EQ(tagOf(words), "<text x=\"3.0\" brivex:tool=\"pen\">");

  Element::Image picture;
  picture.href = IRI::local("");
  EXPECT_EQ(tagOf(picture), "<image />");
  picture.href = IRI::local("pic");
  picture.width = Length::user(5);
  picture.transform = Transform::scale(2);
  EXPECT_EQ(tagOf(picture), "<image transform=\"scale(2.0)\" width=\"5.0\" href=\"#pic\" />");

  Element::Path outline;
  outline.core.language = UnicodeText("de");
  outline.presentation.edit().fill = Paint::none();
  outline.d = "M0 0";
  // Core attributes come first, then presentation, then those of the kind itself.
  EXPECT_EQ(tagOf(outline), "<path xml:lang=\"de\" fill=\"none\" d=\"M0 0\" />");
}

// libxml2 reads a written document; the attribute value and text content it gives back.
struct ReadBack {
  std::string value;
  std::string content;
};

// Reads the first child element of the root. It gives no result if the document does not parse or
// the root has no child element, so a malformed document shows as a failed assertion in the
// caller. The owning pointer frees the document on each way out.
std::optional<ReadBack> readBack(const std::string& document) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  // The line break and indentation after the root's tag are a text node to libxml2, so the first
  // child is not yet the element.
  const xmlNode* textElement = root->children;
  while (textElement != nullptr && textElement->type != XML_ELEMENT_NODE)
    textElement = textElement->next;
  if (textElement == nullptr) return std::nullopt;
  // Both calls return newly allocated strings that the caller must release, or null. They are
  // copied into the result before xmlFree, with null read as empty.
  xmlChar* value = xmlGetProp(textElement, reinterpret_cast<const xmlChar*>("id"));
  xmlChar* content = xmlNodeGetContent(textElement);
  ReadBack result{value ? reinterpret_cast<char*>(value) : "",
                  content ? reinterpret_cast<char*>(content) : ""};
  xmlFree(value);
  xmlFree(content);
  return result;
}

TEST(ElementSerializationTest, AnXMLReaderReadsWrittenValuesBack) {
  // A character array because the text contains a NUL: a string made from the pointer alone would
  // end after "nul". The case below therefore passes the size, less the terminator.
  static const char uncarried[] = "nul\0bel\a\x1f|\xef\xbf\xbe|\xef\xbf\xbf|\xff|";
  struct Case {
    std::string written;
    std::string readAsValue;    // what an XML reader gets back from the attribute
    std::string readAsContent;  // and from the content, before our normalisation
  };
  // An XML reader turns a raw tab or line break in an attribute into a space, and a raw carriage
  // return in content into a line feed. These characters come back unchanged only if they are
  // written as character references.
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"a & b < c > d \"e\" 'f'", "a & b < c > d \"e\" 'f'", "a & b < c > d \"e\" 'f'"},
      {"tab\tline\nreturn\rend", "tab\tline\nreturn\rend", "tab\tline\nreturn\rend"},
      {"\r\n", "\r\n", "\r\n"},
      {"caf\u00e9 \u2028 \U0001F600", "caf\u00e9 \u2028 \U0001F600", "caf\u00e9 \u2028 \U0001F600"},
      // Characters XML 1.0 cannot carry are left out.
      {std::string(uncarried, sizeof uncarried - 1), "nulbel||||", "nulbel||||"},
  };
  for (const Case& c : cases) {
    Element::Text payload;
    // The same characters go into the id and the content, because the two places are read under
    // different rules.
    payload.core.id = UnicodeText(c.written);
    payload.text = c.written;
    Element::SVG root;
    root.elements = ElementList{payload};
    const std::string document = root.serialize();
    const auto read = readBack(document);
    // Must stop here on failure, since read is dereferenced next; the document is shown to make
    // the cause visible.
    ASSERT_TRUE(read) << document;
    EXPECT_EQ(read->value, c.readAsValue) << document;
    // The content line carries the indentation the serializer adds around it.
    EXPECT_EQ(read->content, "\n        " + c.readAsContent + "\n    ") << document;
  }
}

}  // namespace
}  // namespace bvx::svg
