// The parser never reads outside the document, never prints, and leaves libxml2's error
// handling of the process as it found it: external entities, DTDs, parameter entities,
// over-deep nesting and entity expansion all end in invalidSVGData, never in a tree with
// outside content or with content left out. The document's own entities are replaced.
#include <gtest/gtest.h>

#include <libxml/xmlerror.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BvxSVG/ParserDelegate.h"
#include "ParserTestSupport.h"

namespace bvx::svg {
namespace {

using namespace test;

class ParserSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder =
        std::filesystem::temp_directory_path() /
        ("svg-parser-safety-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
    mSecret = mFolder / "secret.txt";
    std::ofstream(mSecret) << "SECRET-CONTENT";
  }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  std::string secretURL() const { return "file://" + mSecret.string(); }

  std::filesystem::path mFolder;
  std::filesystem::path mSecret;
};

TEST_F(ParserSafetyTest, ExternalEntitiesAndDTDsAreNeverLoaded) {
  // The DTD names a network address; the entity a readable file.
  const std::string document =
      "<!DOCTYPE svg SYSTEM \"http://127.0.0.1:9/svg.dtd\" [\n"
      "  <!ENTITY secret SYSTEM \"" +
      secretURL() +
      "\">\n"
      "]>\n"
      "<svg><text id=\"&secret;\">before&secret;after</text></svg>";
  const ParseRun run = runParse(document);
  EXPECT_EQ(std::get<Parser::Error>(run.result), Parser::Error::invalidSVGData);
  EXPECT_EQ(run.reading.refusedLoads, 0);
}

TEST_F(ParserSafetyTest, DocumentsThatNeedOutsideContentFail) {
  const std::string documents[] = {
      // An external entity declared in the document alone: undeclared for the reader.
      // clang-format off
      "<!DOCTYPE svg [<!ENTITY secret SYSTEM \"" + secretURL() + "\">]><svg><text>&secret;</text></svg>",
      // An external parameter entity pulled into the internal subset.
      "<!DOCTYPE svg [<!ENTITY % outside SYSTEM \"" + secretURL() + "\"> %outside;]><svg/>",
      "<svg><text>&undeclared;</text></svg>",
      // An external DTD could declare what the document does not; it is never read, and
      // a reference left unreplaced would lose content.
      "<!DOCTYPE svg SYSTEM \"svg.dtd\"><svg><text>&undeclared;</text></svg>",
      "<!DOCTYPE svg SYSTEM \"svg.dtd\"><svg><g fill=\"&undeclared;\"/></svg>",
      // clang-format on
  };
  for (const std::string& document : documents) {
    const ParseRun run = runParse(document);
    EXPECT_EQ(std::get_if<Parser::Error>(&run.result) != nullptr, true) << document;
    EXPECT_EQ(run.reading.refusedLoads, 0) << document;
  }
}

TEST_F(ParserSafetyTest, TheDocumentsOwnEntitiesAreReplacedInTextAndAttributes) {
  const std::string subset =
      "[<!ENTITY shape \"<rect width='3' height='4'/>\"><!ENTITY colour \"red\">"
      "<!ENTITY word \"in&amp;ner\"><!ENTITY twice \"&word;&word;\">]>";
  const std::string body =
      "<svg><g fill=\"&colour;\" id=\"&twice;\">&shape;<text>a &word; b</text></g></svg>";
  const std::string expected =
      "<svg>\n    <g id=\"in&amp;nerin&amp;ner\" fill=\"red\">\n"
      "        <path d=\"M 0.0,0.0 L 3.0,0.0 L 3.0,4.0 L 0.0,4.0 L 0.0,0.0 Z\" />\n"
      "        <text>\n            a in&amp;ner b\n        </text>\n    </g>\n</svg>";
  // With an external DTD named (never read) as without.
  for (const std::string doctype :
       {"<!DOCTYPE svg ", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\" "}) {
    SCOPED_TRACE(doctype);
    const ParseRun run = runParse(doctype + subset + body);
    ASSERT_TRUE(std::holds_alternative<Element::SVG>(run.result));
    EXPECT_EQ(withoutNamespaces(std::get<Element::SVG>(run.result).serialize()), expected);
    EXPECT_EQ(run.reading.refusedLoads, 0);
  }
}

TEST_F(ParserSafetyTest, EntityExpansionCannotGrowTheDocument) {
  std::string laughs = "<!DOCTYPE svg [<!ENTITY l0 \"lol\">";
  for (int level = 1; level < 10; ++level) {
    laughs += "<!ENTITY l" + std::to_string(level) + " \"";
    for (int copy = 0; copy < 10; ++copy) laughs += "&l" + std::to_string(level - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><svg><text>&l9;</text></svg>";
  EXPECT_EQ(parsed(laughs), "invalidSVGData");
}

// libxml2's check for repeated attributes takes time in the square of their number.
TEST_F(ParserSafetyTest, AnElementWithMoreThanTenThousandAttributesIsRefusedUnread) {
  const auto attributes = [](int count, char quote) {
    std::string text;
    for (int k = 0; k < count; ++k) {
      text += " a" + std::to_string(k) + "=" + quote + "x=" + std::to_string(k) + ">" + quote;
    }
    return text;
  };
  EXPECT_NE(parsed("<svg><g" + attributes(10000, '"') + "/></svg>"), "invalidSVGData");
  for (const std::string& document : {
           // clang-format off
           "<svg><g" + attributes(10001, '"') + "/></svg>",
           "<svg><g" + attributes(10001, '\'') + "></g></svg>",
           // The element comes through an entity the document declares.
           "<!DOCTYPE svg [<!ENTITY many \"<g" + attributes(10001, '\'') + "/>\">]><svg>&many;</svg>",
           // clang-format on
       }) {
    const ParseRun run = runParse(document);
    EXPECT_EQ(std::get<Parser::Error>(run.result), Parser::Error::invalidSVGData);
    EXPECT_EQ(run.reading.messages,
              std::vector<std::string>{"An element has more than 10000 attributes"});
  }
  // Attribute-like text in comments, CDATA and text content counts for nothing.
  const std::string lookalikes = "<!--" + attributes(10001, '"') + "--><svg><text><![CDATA[" +
                                 attributes(10001, '"') + "]]>a=b=c</text></svg>";
  EXPECT_NE(parsed(lookalikes), "invalidSVGData");
}

// The bound on the document's size is checked before anything is read. (The bound of
// ten million elements would need a document and a tree far too large for a test.)
TEST_F(ParserSafetyTest, ADocumentLargerThan256MiBIsRefusedUnread) {
  const std::size_t largest = std::size_t{256} << 20;
  std::string document = "<svg>";
  document.resize(largest + 1 - std::string_view("</svg>").size(), ' ');
  document += "</svg>";
  ASSERT_EQ(document.size(), largest + 1);
  const ParseRun run = runParse(document);
  EXPECT_EQ(std::get<Parser::Error>(run.result), Parser::Error::invalidSVGData);
  EXPECT_EQ(run.reading.messages,
            std::vector<std::string>{"The document is larger than 268435456 bytes"});
}

TEST_F(ParserSafetyTest, NestingBeyondTheReadersDepthLimitFails) {
  auto nested = [](int depth) {
    std::string document = "<svg>";
    for (int level = 0; level < depth; ++level) document += "<g>";
    for (int level = 0; level < depth; ++level) document += "</g>";
    return document + "</svg>";
  };
  EXPECT_NE(parsed(nested(200)), "invalidSVGData");
  EXPECT_EQ(parsed(nested(300)), "invalidSVGData");
}

int foreignErrors = 0;
void countForeignError(void*, xmlErrorPtr) { ++foreignErrors; }

TEST_F(ParserSafetyTest, MessagesAreCapturedNeverPrintedAndHandlersRestored) {
  foreignErrors = 0;
  xmlSetStructuredErrorFunc(nullptr, countForeignError);
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const ParseRun run = runParse("<svg><g></svg>");
  const std::string printedErrors = ::testing::internal::GetCapturedStderr();
  const std::string printedOutput = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(xmlStructuredError, countForeignError);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  EXPECT_EQ(std::get<Parser::Error>(run.result), Parser::Error::invalidSVGData);
  EXPECT_FALSE(run.reading.messages.empty());
  EXPECT_EQ(printedErrors, "");
  EXPECT_EQ(printedOutput, "");
  EXPECT_EQ(foreignErrors, 0);
}

}  // namespace
}  // namespace bvx::svg
