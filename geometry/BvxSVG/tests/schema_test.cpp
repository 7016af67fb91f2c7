// The schema texts: their layout and order, and what libxml2's XML Schema validator
// accepts and rejects with them.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BvxSVG/Schema.h"
#include "SchemaCases.h"

namespace bvx::svg {
namespace {

// A missing part is reported but does not stop the test, and npos goes back to the caller. npos is
// the largest size_t, so in an ordered walk the missing part itself passes the order check and the
// next part that is found fails it. The first failure printed is therefore the one to look into.
std::size_t positionOf(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  return at;
}

TEST(SchemaTest, NamespacesAndFileNames) {
  const auto& schemas = Schema::schemas();
  // A fatal check, because at() below throws on a missing key and would end the test with an
  // exception instead of a readable count.
  ASSERT_EQ(schemas.size(), 2u);
  EXPECT_EQ(schemas.at(std::string(Schema::svgNamespaceURI)), Schema::svgSchema());
  EXPECT_EQ(schemas.at(std::string(Schema::brivexSVGNamespaceURI)), Schema::brivexSVGSchema());
  EXPECT_EQ(schemas.find("http://www.w3.org/1999/xlink"), schemas.end());
  EXPECT_EQ(Schema::svgNamespaceURI, "http://www.w3.org/2000/svg");
  // Just the two ends of this namespace are pinned here; the text between them can change without
  // failing the test.
  EXPECT_TRUE(Schema::brivexSVGNamespaceURI.starts_with("http://"));
  EXPECT_TRUE(Schema::brivexSVGNamespaceURI.ends_with("/schemas/svg/v0_0_1"));
  EXPECT_EQ(Schema::schemaLocation, "brivex-svg.xsd");
  EXPECT_EQ(Schema::brivexSVGSchemaLocation, "brivex-svg-extensions.xsd");
}

TEST(SchemaTest, TextsFollowTheirLayout) {
  const std::string& svg = Schema::svgSchema();
  EXPECT_TRUE(
      svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<xsd:schema xmlns=\"http://www.w3.org/2000/svg\"\n"
                      "        xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n"));
  EXPECT_TRUE(svg.ends_with("\n</xsd:schema>\n"));
  // Sections, declarations and simple types in their order.
  const std::vector<std::string> order = {
      "<!-- Schema Information -->",
      "<xsd:import namespace=\"" + std::string(Schema::brivexSVGNamespaceURI) +
          // clang-format off
                                              "\" schemaLocation=\"brivex-svg-extensions.xsd\"/>",
                                          "Standard Vector Graphics schema for features used by Brivex.",
                                          "<!-- Root Element -->",
                                          "    <xsd:element name=\"svg\" type=\"SVGType\"/>",
                                          "<!-- Container Elements -->",
                                          "name=\"SVGType\"",
                                          "name=\"GroupType\"",
                                          "name=\"DefinitionsType\"",
                                          "name=\"PatternType\"",
                                          "<!-- Graphics Elements -->",
                                          "name=\"PathType\"",
                                          "name=\"PolygonType\"",
                                          "<xsd:group name=\"paths\">",
                                          "name=\"TextType\"",
                                          "name=\"ImageType\"",
                                          "<!-- Core Attributes -->",
                                          "<!-- Presentation Attributes -->",
                                          "<!-- Restricted String Types -->",
                                          "name=\"IRIType\"",
                                          "name=\"LengthType\"",
                                          "name=\"ViewBoxType\"",
                                          "name=\"ViewBoxMappingType\"",
                                          "name=\"TransformType\"",
                                          "name=\"ColorType\"",
                                          "name=\"PaintType\"",
                                          "name=\"VisibilityType\"",
                                          "name=\"FontFamilyType\"",
                                          "name=\"FontStyleType\"",
                                          "name=\"FontVariantType\"",
                                          "name=\"FontWeightType\"",
                                          "name=\"FontStretchType\"",
                                          "name=\"FontSizeType\"",
                                          "name=\"PatternUnitsType\"",
                                          "<!-- Restricted Number Types -->",
      // clang-format on
      "name=\"OpacityType\""};
  // Zero lets the first part stand at any position.
  std::size_t previous = 0;
  // Each search starts at the top of the text, so a part is placed by its first occurrence. An
  // entry must therefore be specific enough not to match earlier: name="SVGType" skips the root
  // element, which holds type="SVGType" instead.
  for (const std::string& part : order) {
    const std::size_t at = positionOf(svg, part);
    EXPECT_GE(at, previous) << part;
    previous = at;
  }
  // The whole facet is pinned, with its indentation. A schema pattern has to match the complete
  // value: "-1.5e3px" passes as sign, 1, point, 5, exponent e3 and unit, while "5." fails because
  // a digit must follow the point.
  EXPECT_NE(svg.find("        <xsd:pattern value=\"[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?"
                     "(px|in|pt|pc|cm|mm|ex|em|%)?\"/>"),
            std::string::npos);
  // The white space before the mode is optional, so the pattern also takes "xMidYMidslice". It has
  // no place for a comma, although ViewBoxMapping::read accepts "xMaxYMid,slice".
  EXPECT_NE(svg.find("value=\"(none|xMinYMin|xMidYMin|xMaxYMin|xMinYMid|xMidYMid|xMaxYMid|xMinYMax|"
                     "xMidYMax|xMaxYMax)\\s*(meet|slice)?\""),
            std::string::npos);
  // "all" stands alone and cannot join a list. In "normal, italic" the separator class takes the
  // comma and the space, then the group matches the second name.
  EXPECT_NE(svg.find("value=\"(all|\\s*(normal|italic|oblique)(\\s*[\\s,]+\\s*(normal|italic|"
                     "oblique)\\s*)*)\""),
            std::string::npos);
  // A family name is any run without a comma, and at least one character is required, so an empty
  // value does not match.
  EXPECT_NE(svg.find("value=\"\\s*[^,]+(\\s*[\\s,]+\\s*[^,]+\\s*)*\""), std::string::npos);
  // The bars on both sides show that the two colour names are neighbouring alternatives inside a
  // longer list, not the start or end of it.
  EXPECT_NE(svg.find("|aliceblue|antiquewhite|"), std::string::npos);

  const std::string& extension = Schema::brivexSVGSchema();
  EXPECT_TRUE(extension.ends_with("</xsd:schema>\n"));
  EXPECT_LT(
      positionOf(extension,
                 "Standard Vector Graphics schema for additional features defined by Brivex."),
      positionOf(extension, "<xsd:attribute name=\"label\" type=\"xsd:string\"/>"));
  EXPECT_LT(positionOf(extension, "<xsd:attribute name=\"tool\" type=\"ToolType\"/>"),
            positionOf(extension, "<!-- Brivex Extension Types -->"));
  // The opening parenthesis fixes drag_knife as the first alternative of its group.
  EXPECT_NE(extension.find("(drag_knife|rolling_blade|"), std::string::npos);
}

// Both schema files in a folder, and libxml2's validator built from them.
class SchemaValidationTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share one parsed schema. The
  // process id in the folder name keeps test processes running at the same time from overwriting
  // each other's files.
  static void SetUpTestSuite() {
    mFolder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("svg-schema-test-" + std::to_string(getpid())));
    std::filesystem::create_directories(*mFolder);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement.
    // Both files have to be complete before the parser opens them.
    std::ofstream(*mFolder / std::string(Schema::schemaLocation)) << Schema::svgSchema();
    std::ofstream(*mFolder / std::string(Schema::brivexSVGSchemaLocation))
        << Schema::brivexSVGSchema();
    // Parsing from a file gives the import a base: its schemaLocation is a bare file name,
    // resolved against the folder of the main schema. Hence both files share one folder under
    // exactly the names the schema texts use.
    xmlSchemaParserCtxtPtr parser =
        xmlSchemaNewParserCtxt((*mFolder / std::string(Schema::schemaLocation)).c_str());
    // Null when libxml2 cannot build the schema. Nothing is checked here, so a test has to assert
    // mSchema before using it. The schema outlives the parser context freed next.
    mSchema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
  }
  static void TearDownTestSuite() {
    xmlSchemaFree(mSchema);
    // The folder is removed while mFolder still holds its path; deleting the pointer first would
    // leave nothing to read it from.
    std::filesystem::remove_all(*mFolder);
    delete mFolder;
  }

  // True only for a document that is well formed and that the schema accepts. A text that does not
  // parse counts as rejected, so a case expecting false also passes on broken XML.
  static bool valid(const std::string& document) {
    // The owner frees the document on each way out. The options forbid network access and silence
    // parser messages, since some cases are meant to fail.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc) return false;
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(mSchema);
    // The empty handler swallows the validation messages; the result code alone decides.
    xmlSchemaSetValidStructuredErrors(
        validation, [](void*, xmlErrorPtr) {}, nullptr);
    // Zero means valid, a positive code names a validation error and -1 an internal failure, so
    // both kinds of non-zero result read as rejection.
    const int result = xmlSchemaValidateDoc(validation, doc.get());
    xmlSchemaFreeValidCtxt(validation);
    return result == 0;
  }

  // Static because the suite-level set-up and tear-down are static. mFolder is an owning pointer,
  // created and deleted by that pair.
  static std::filesystem::path* mFolder;
  static xmlSchemaPtr mSchema;
};

std::filesystem::path* SchemaValidationTest::mFolder = nullptr;
xmlSchemaPtr SchemaValidationTest::mSchema = nullptr;

TEST_F(SchemaValidationTest, AcceptsAndRejectsEveryCase) {
  // Stops before the cases when the schema itself did not build, since their results would then
  // say nothing about the documents.
  ASSERT_NE(mSchema, nullptr);
  // Expectations rather than assertions, so one run lists each failing case together with its
  // document.
  for (const test::SchemaCase& c : test::schemaCases())
    EXPECT_EQ(valid(c.document), c.valid) << c.document;
}

}  // namespace
}  // namespace bvx::svg
