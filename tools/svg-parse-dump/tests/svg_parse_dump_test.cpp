// svg-parse-dump as a person or a script runs it: documents on standard input or in a
// file, the printed tree or the error case, and the schema files checked by xmllint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SchemaCases.h"
#include "testkit/ProgramRun.h"

namespace {

// The declarations that the printed root element carries even when the input had none. The
// expected texts splice them in right after "<svg".
const std::string namespaces =
    " xmlns=\"http://www.w3.org/2000/svg\" xmlns:brivex=\"http://developer.brivex.com/schemas/svg/v0_0_1\"";

// Runs the built program itself, so the tests cover its command line and exit status as well as
// the parsing. With no input given, the program meets the end of its standard input at once.
testkit::ProgramResult dump(std::vector<std::string> arguments, std::string input = "") {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("svg-parse-dump");
  run.arguments = std::move(arguments);
  run.input = std::move(input);
  return testkit::RunProgram(run);
}

TEST(SVGParseDumpTest, PrintsTheTreeOfStandardInput) {
  // The capitalised element names are accepted and printed in lower case, and the rectangle comes
  // back as a closed path through its corners.
  const auto result = dump({"-"}, "<SVG><Rect width=\"1\" height=\"1\"/></SVG>");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "<svg" + namespaces +
                            ">\n    <path d=\"M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0 Z\" />\n</svg>\n");
  EXPECT_EQ(result.err, "");
}

// An image's data reference printed once and printed again from that print: the same
// text both times, parameters in the document's order, a base64 flag only where it was.
TEST(SVGParseDumpTest, PrintsDataReferencesAsTheDocumentHasThem) {
  struct Case {
    std::string href;
    std::string printed;
  };
  // In turn: "base64" inside a parameter's value is not taken for the flag, a stray semicolon
  // after the flag is dropped, a space inside base64 data is dropped, and parameters are not
  // sorted (z stays before a).
  const Case cases[] = {
      {"data:image/svg+xml;name=logo-base64;charset=utf-8,PHN2Zz4=",
       "data:image/svg+xml;name=logo-base64;charset=utf-8,PHN2Zz4="},
      {"data:/;=base64;,", "data:/;=base64,"},
      {"data:image/png;name=a;base64,iVBO Rw0K", "data:image/png;name=a;base64,iVBORw0K"},
      {"data:text/plain;z=1;a=2,hi", "data:text/plain;z=1;a=2,hi"},
  };
  for (const Case& c : cases) {
    const std::string expected = "<svg" + namespaces + ">\n    <image href=\"" + c.printed + "\" />\n</svg>\n";
    const auto once = dump({"-"}, "<svg><image href=\"" + c.href + "\"/></svg>");
    EXPECT_EQ(once.out, expected) << c.href;
    // The first print becomes the input of a second run, so printing has to be stable: a change
    // that altered the text a little on each pass would show here.
    const auto twice = dump({"-"}, once.out);
    EXPECT_EQ(twice.out, expected) << c.href;
  }
}

TEST(SVGParseDumpTest, NamesTheErrorCaseAndFails) {
  // A tspan inside text is refused as a whole document: nothing reaches standard output, and the
  // error's name goes to standard error.
  const auto result = dump({"-"}, "<svg><text>a<tspan>b</tspan></text></svg>");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "invalidSVGData\n");
  EXPECT_EQ(dump({"-"}, "").err, "invalidSVGData\n");
}

TEST(SVGParseDumpTest, ReadsFilesAndRefusesMissingOnes) {
  const auto result = dump({std::string(SVG_FIXTURES) + "/patterns.svg"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.out.find("<pattern id=\"grid\""), std::string::npos);
  // Status 2 sets an unreadable file or a wrong argument count apart from status 1, which a
  // document that fails to parse gives.
  EXPECT_EQ(dump({"/nonexistent/drawing.svg"}).exitStatus, 2);
  EXPECT_EQ(dump({}).exitStatus, 2);
}

// Gives each test a temporary folder for the schemas and documents that xmllint reads, and skips
// the test where xmllint can't be run.
class SVGParseDumpSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/xmllint", X_OK) != 0) GTEST_SKIP() << "xmllint is not installed";
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process reuse the name, which works because TearDown empties the place between
    // them.
    mFolder = std::filesystem::temp_directory_path() / ("svg-parse-dump-" + std::to_string(getpid()));
    std::filesystem::create_directories(mFolder);
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, and then the path is still empty because it was
    // never set.
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder);
  }

  // xmllint's verdict on a document against the written SVG schema.
  int xmllint(const std::string& document) {
    // Needs brivex-svg.xsd in the folder already, so a test must run --schemas first. Each call
    // overwrites the same document file.
    const std::filesystem::path file = mFolder / "document.svg";
    // The unnamed stream is closed at the end of this statement, so the document is complete on
    // disk before xmllint starts.
    std::ofstream(file) << document;
    testkit::ProgramRun run;
    run.path = "/usr/bin/xmllint";
    run.arguments = {"--noout", "--nonet", "--schema", (mFolder / "brivex-svg.xsd").string(), file.string()};
    return testkit::RunProgram(run).exitStatus;
  }

  std::filesystem::path mFolder;
};

TEST_F(SVGParseDumpSchemaTest, WrittenSchemasValidateWithXmllint) {
  const auto written = dump({"--schemas", mFolder.string()});
  // An assertion rather than an expectation, because every xmllint call below needs the written
  // schema.
  ASSERT_EQ(written.exitStatus, 0) << written.err;
  EXPECT_TRUE(std::filesystem::exists(mFolder / "brivex-svg.xsd"));
  EXPECT_TRUE(std::filesystem::exists(mFolder / "brivex-svg-extensions.xsd"));

  // A document the parser reads, and the tree it prints, are both valid.
  const std::string document =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:brivex=\"http://developer.brivex.com/schemas/svg/v0_0_1\" "
      "width=\"10cm\" brivex:tool=\"pen\"><g transform=\"translate(1, 2)\" fill=\"url(#p)\">"
      "<rect width=\"5\" height=\"5\" rx=\"1\"/><text x=\"1\">Hi</text></g>"
      "<defs><pattern id=\"p\" width=\"4\" height=\"4\"><circle r=\"1\"/></pattern></defs></svg>";
  EXPECT_EQ(xmllint(document), 0);
  const auto printed = dump({"-"}, document);
  ASSERT_EQ(printed.exitStatus, 0);
  EXPECT_EQ(xmllint(printed.out), 0) << printed.out;

  // The folder doesn't exist and is not created, so opening the first schema file fails and the
  // status is 1.
  EXPECT_EQ(dump({"--schemas", "/nonexistent/folder"}).exitStatus, 1);
}

TEST_F(SVGParseDumpSchemaTest, XmllintAgreesWithEveryCase) {
  ASSERT_EQ(dump({"--schemas", mFolder.string()}).exitStatus, 0);
  const std::vector<bvx::svg::test::SchemaCase> cases = bvx::svg::test::schemaCases();
  // One xmllint run over every case, each in its own file; it names each file's verdict.
  testkit::ProgramRun run;
  run.path = "/usr/bin/xmllint";
  run.arguments = {"--noout", "--nonet", "--schema", (mFolder / "brivex-svg.xsd").string()};
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const std::filesystem::path file = mFolder / ("case" + std::to_string(index) + ".svg");
    std::ofstream(file) << cases[index].document;
    run.arguments.push_back(file.string());
  }
  // The run's exit status covers all files together and can't tell which one failed, so the
  // verdicts are read from standard error instead.
  const testkit::ProgramResult result = testkit::RunProgram(run);
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const std::string file = (mFolder / ("case" + std::to_string(index) + ".svg")).string();
    // The ".svg" after the index keeps case1 from matching the line for case11.
    const bool validates = result.err.find(file + " validates") != std::string::npos;
    const bool fails = result.err.find(file + " fails to validate") != std::string::npos;
    // Exactly one verdict must appear for each file. Without this check, a file that xmllint never
    // reported would count as invalid and agree with a case expected to be invalid.
    EXPECT_NE(validates, fails) << file;
    EXPECT_EQ(validates, cases[index].valid) << cases[index].document;
  }
}

}  // namespace
