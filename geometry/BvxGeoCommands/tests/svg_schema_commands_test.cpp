// svg-emit-xml-schema and svg-validate: the schema texts by namespace, verdicts that agree
// with xmllint on the emitted schema files, and documents that try to reach outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BvxSVG/Schema.h"
#include "BvxSVG/tests/SchemaCases.h"
#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::outputOf;
using command_test::run;
using svg::Schema;

// Checks the two commands by comparing their printed output and error text with the library's own
// schema strings, with fixed fragments, and with the report of a real xmllint run. Small documents
// are built in memory and passed as the positional argument after "--". The tests that need a disk
// work inside a TemporaryFolder, which the xmllint comparison fills with schemas and documents and
// the last test uses to show that validating leaves a directory untouched. No verdict is
// hard-coded in the comparison, so a document added there needs no expected value.
std::string svgOf(const std::string& content, const std::string& prolog = "") {
  return prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\">" + content + "</svg>";
}

// A folder of its own under the system's temporary folder, removed afterwards.
class TemporaryFolder {
 public:
  // mkdtemp overwrites the six X's in place with a unique suffix and creates the directory, so the
  // pattern has to be a modifiable string rather than a literal.
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "svg-schema-XXXXXX").string();
    mPath = mkdtemp(pattern.data());
  }
  // Entries can only be removed from a directory that is writable, so a test that takes write
  // permission away must give it back before this runs.
  ~TemporaryFolder() { std::filesystem::remove_all(mPath); }
  const std::filesystem::path& path() const { return mPath; }
  // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the end
  // of the statement, so the file is complete on return and another process can read it.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(mPath / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path mPath;
};

// What a shell command prints on its standard output.
std::string outputOfShell(const std::string& command) {
  // popen hands the text to a shell, so callers quote their paths, and it captures standard output
  // alone unless the command redirects the rest.
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string output;
  char buffer[4096];
  // Each read may be shorter than the buffer and carries no terminator, hence the append by count;
  // zero means the end of the output.
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  // The exit status is dropped on purpose of the comparison: xmllint reports failure as soon as
  // one document is refused, which the test expects, so only the text counts.
  pclose(pipe);
  return output;
}

TEST(SVGSchemaCommands, EmitTheSchemaOfANamespace) {
  EXPECT_EQ(outputOf({"svg-emit-xml-schema"}), Schema::svgSchema() + "\n");
  EXPECT_EQ(outputOf({"svg-emit-xml-schema", "--", std::string(Schema::svgNamespaceURI)}),
            Schema::svgSchema() + "\n");
  EXPECT_EQ(outputOf({"svg-emit-xml-schema", "--", std::string(Schema::brivexSVGNamespaceURI)}),
            Schema::brivexSVGSchema() + "\n");
  // The trailing slash shows that the namespace must match exactly. "--help" follows "--" here, so
  // it is taken as a namespace; without the separator, as below, it asks for the help.
  for (const char* name : {"", "http://www.w3.org/2000/svg/", "--help"}) {
    EXPECT_EQ(outputOf({"svg-emit-xml-schema", "--", name}),
              "Unknown schema namespace: " + std::string(name) + "\n");
  }
  // The help text arrives as error text, not as output.
  const std::string help = run({"svg-emit-xml-schema", "--help"}).error;
  EXPECT_NE(help.find("One of: "), std::string::npos);
  EXPECT_NE(help.find(std::string(Schema::brivexSVGNamespaceURI)), std::string::npos);
}

TEST(SVGSchemaCommands, ValidateAndDescribeWhatFails) {
  const Commands::Result valid =
      run({"svg-validate", "--", svgOf("<g id=\"a\"><path d=\"M0 0\" fill=\"red\"/></g>")});
  EXPECT_EQ(valid.output, "1\n");
  EXPECT_EQ(valid.error, "");

  // The described text is a fragment to be found somewhere in the error, so the rest of the
  // message may vary.
  struct InvalidCase {
    std::string document;
    std::string described;
  };
  // The cases fail at different stages: "<svg" does not parse, "<svg/>" parses but has no
  // namespace and so matches no declaration, and "Red" is refused although "red" passes above,
  // because the value is case-sensitive.
  const InvalidCase cases[] = {
      {"", "Document is empty"},
      {"<svg", "line 1: "},
      {svgOf("<unknown/>"), "line 1: Element '{http://www.w3.org/2000/svg}unknown'"},
      {"<svg/>", "Element 'svg': No matching global declaration"},
      {svgOf("<path fill=\"Red\"/>"), "'fill'"},
  };
  for (const InvalidCase& c : cases) {
    // An invalid document still yields a verdict on the output, "0"; the reasons go to the error
    // text under a fixed heading.
    const Commands::Result result = run({"svg-validate", "--", c.document});
    EXPECT_EQ(result.output, "0\n") << c.document;
    EXPECT_TRUE(result.error.starts_with("Validation failed:\n")) << result.error;
    EXPECT_TRUE(result.error.ends_with("\n")) << result.error;
    EXPECT_NE(result.error.find(c.described), std::string::npos) << result.error;
  }
}

// Every verdict of the schema cases, and of documents that reach for outside resources,
// equals xmllint's on the schema files svg-emit-xml-schema prints.
TEST(SVGSchemaCommands, AgreeWithXmllintOnTheEmittedSchemas) {
  TemporaryFolder folder;
  // Both schemas are saved under their own location names, side by side. Only the first is named
  // on the xmllint command line, so a relative reference from it to the second has to resolve
  // within this folder.
  folder.write(std::string(Schema::schemaLocation), outputOf({"svg-emit-xml-schema"}));
  folder.write(std::string(Schema::brivexSVGSchemaLocation),
               outputOf({"svg-emit-xml-schema", "--", std::string(Schema::brivexSVGNamespaceURI)}));
  // Were this subset loaded, it would give the svg element a "bogus" attribute by default, which
  // is how reading it could change a verdict.
  folder.write("bogus.dtd", "<!ATTLIST svg bogus CDATA \"x\">");

  std::vector<std::string> documents;
  for (const svg::test::SchemaCase& c : svg::test::schemaCases()) documents.push_back(c.document);
  for (const char* tool :
       {"rolling_blade", "tangential_blade", "deep_cut_blade", "scoring_stylus", "scoring_wheel",
        "double_scoring_wheel", "perforation_wheel", "debossing_tip", "wave_wheel", "engraver",
        "corvel_fine_tip", "corvel_regular_tip", "corvel_bold_tip", "pen"}) {
    documents.push_back(svg::test::svgDocumentWith(std::string("brivex:tool=\"") + tool + "\""));
  }
  // Accepted and refused values may be mixed freely here, since xmllint decides which is which.
  for (const char* attributes :
       {"font-stretch=\"ultra-condensed\"", "font-stretch=\"wider\"", "font-variant=\"small-caps\"",
        "font-style=\"all\"", "stroke=\"rgb(10, 11, 12)\"", "color=\"lightgoldenrodyellow\"",
        "version=\"1.1\"", "height=\"5pc\"", "stroke-width=\"1e3cm\""}) {
    documents.push_back(svg::test::svgDocumentWith(attributes));
  }
  const std::string dtd =
      "<!DOCTYPE svg SYSTEM \"" + (folder.path() / "bogus.dtd").string() + "\">";
  // A schema hint inside the document, naming a file that is never written to the folder. It is
  // tried with an unknown child and with an empty root, so both kinds of content are judged in its
  // presence.
  const std::string permissive =
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.w3.org/2000/svg other.xsd\"";
  for (const std::string& document : std::vector<std::string>{
           svgOf("<path d=\"M0 0\"/>", dtd), svgOf("<text>&amp;&#65;</text>"),
           svgOf("<text>&x;</text>", "<!DOCTYPE svg [<!ENTITY x SYSTEM \"/etc/passwd\">]>"),
           svgOf("<text>&x;</text>", "<!DOCTYPE svg [<!ENTITY x \"inner\">]>"),
           // clang-format off
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
        "<xi:include href=\"/etc/passwd\" parse=\"text\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" " + permissive + "><unknown/></svg>",
           // clang-format on
           "<svg xmlns=\"http://www.w3.org/2000/svg\" " + permissive + "/>"}) {
    documents.push_back(document);
  }

  // One xmllint run over every document: it reports "<file> validates" for each it accepts.
  std::string command = std::string(XMLLINT_PROGRAM) + " --noout --nonet --schema '" +
                        (folder.path() / Schema::schemaLocation).string() + "'";
  // The index in the file name is the only link between a document and its line in the report; the
  // loop below rebuilds the same name from it.
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string name = "document" + std::to_string(i) + ".svg";
    folder.write(name, documents[i]);
    command += " '" + (folder.path() / name).string() + "'";
  }
  // xmllint writes its verdicts to standard error, so they must be redirected to reach the pipe.
  const std::string report = outputOfShell(command + " 2>&1");
  // Both kinds of verdict must appear before any comparison. If xmllint were absent or could not
  // load the schema, no document would be reported valid, and the loop below would take every one
  // as refused.
  ASSERT_NE(report.find(" validates\n"), std::string::npos) << report;
  ASSERT_NE(report.find(" fails to validate\n"), std::string::npos) << report;

  for (std::size_t i = 0; i < documents.size(); ++i) {
    // The ".svg" right after the index keeps document 1 from matching the line of document 11, and
    // "fails to validate" does not contain " validates".
    const std::string validates =
        (folder.path() / ("document" + std::to_string(i) + ".svg")).string() + " validates\n";
    const bool xmllintValid = report.find(validates) != std::string::npos;
    const Commands::Result result = run({"svg-validate", "--", documents[i]});
    EXPECT_EQ(result.output, xmllintValid ? "1\n" : "0\n") << documents[i] << "\n" << result.error;
    // Nothing from outside reaches the description.
    EXPECT_EQ(result.error.find("root:"), std::string::npos) << result.error;
  }
}

TEST(SVGSchemaCommands, ValidateWithoutWritingAnyFile) {
  TemporaryFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  // A file written under a relative name would now land in this folder, where the listing below
  // would show it.
  std::filesystem::current_path(folder.path());
  // A user's file of the schema's name stays as it was.
  folder.write(std::string(Schema::schemaLocation), "mine");
  // Read and execute permission still let the folder be entered and listed, but a new entry cannot
  // be created, so a command that depended on a scratch file here would fail to give its verdict.
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(outputOf({"svg-validate", "--", svgOf("")}), "1\n");
  EXPECT_EQ(run({"svg-validate", "--", svgOf("<x/>")}).output, "0\n");
  // The working directory belongs to the whole process, so it is restored for later tests and
  // before the folder is deleted.
  std::filesystem::current_path(before);
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{std::string(Schema::schemaLocation)});
  // Stream buffer iterators read every character, whitespace included, so the comparison covers
  // the file's exact content.
  std::ifstream file(folder.path() / Schema::schemaLocation);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "mine");
}

}  // namespace
}  // namespace bvx
