// The three ways into the engine agree: the server's protobuf shell, libBvxGeoC.so (as
// bvxgeo-probe drives it) and a direct call give the same CommandResponse bytes for one
// corpus of commands; the text shell and the library's text call print the same texts.
// Where the two entries differ by design, for bytes that are no Command, both answers are
// checked.
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace bvx {
namespace {

// Sends the same commands through separate entries to the engine and compares what comes back. For
// frames, the expected bytes come from executeCommand called in the test process, and the server's
// and the library's unframed answers must equal them. For command lines, the text shell's output
// is held against the library's, allowing for their different placing of line feeds and for the
// help the shell prints at the end of its input. bvxgeo-probe stands between the tests and the
// library.
testkit::ProgramResult runProgram(const std::string& name, std::vector<std::string> arguments,
                                  std::string input) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath(name);
  run.arguments = std::move(arguments);
  run.input = std::move(input);
  return testkit::RunProgram(run);
}

// Commands in protobuf text format, numbered by id and not limited to plain good input: id 15
// holds text that is no path, and id 5 asks for curve 9 of a triangle. A new entry needs no
// expected answer written down.
const std::vector<std::string>& corpus() {
  static const std::vector<std::string> commands = {
      R"(id: "1" curve_value { t: 0.25 curveData: "M0 0C1 2 3 4 5 0" })",
      R"(id: "2" curve_canonical_type { curveData: "M0 0C3 3 0 3 3 0" })",
      R"(id: "3" curve_split { curveData: "M0 0Q1 2 3 0" t: 0.3 })",
      R"(id: "4" contour_multi_split { parameters: [0.2, 0.7] contourData: "M0 0L10 0L10 10Z" })",
      R"(id: "5" contour_curve { index: 9 contourData: "M0 0L10 0L10 10Z" })",
      R"(id: "6" path_classify { pathData: "M0 0L10 0L10 10Z M20 0L21 1" })",
      R"(id: "7" path_classification_violating_contours { pathData: "M0 0L10 0L10 10Z M2 1L3 1L3 2Z" })",
      R"(id: "8" path_enclosed_contours { pathData: "M0 0L10 0L10 10L0 10Z M2 2L8 2L8 8L2 8Z" })",
      R"(id: "9" path_overlapping_pairs { pathDataStrings: ["M0 0L4 0L4 4Z", "M1 0L5 0L5 4Z", "M9 9L10 9L10 10Z"] })",
      R"(id: "10" path_slice { pathData: "M0 0L4 0L4 4L0 4Z" otherPathData: "M2 2L6 2L6 6L2 6Z" })",
      R"(id: "11" path_multi_offset { pathDataStrings: ["M0 0L4 0L4 4Z", "M9 9L10 9L10 10Z"] delta: 0.5 join: ROUND separate: true })",
      R"(id: "12" path_pattern_fill { pathData: "M0 0L10 0L10 10L0 10Z" pattern: CROSS_HATCH kerf: 2 })",
      R"(id: "13" path_convert_polylines { pathData: "M0 0C1 1 2 1 3 0" flatness: 1.01 })",
      R"(id: "14" path_multi_convert_svg { pathDataStrings: ["M0 0L1 1"] stroke: "red" strokeWidth: 0.5 })",
      R"(id: "15" path_bounds { pathData: "not path data" })",
      R"(id: "16" canvas_image_download { mNumbers: ["M1"] })",
      R"(id: "17" path_transform { pathData: "M1e7 -1e7 L1e-2 3" a: 0.5 b: -0.25 c: 0.125 d: 2 tx: 1e6 ty: -1e-3 })",
      R"(id: "18" svg_validate { svg: "<svg/>" })",
  };
  return commands;
}

TEST(ServiceDifferential, ServerLibraryAndDirectCallGiveTheSameBytes) {
  std::string frames;
  std::vector<std::string> direct;
  for (const std::string& text : corpus()) {
    BvxGeo::Command command;
    // A mistyped entry stops the test here and prints its text, before any program is run.
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &command)) << text;
    frames += testkit::Frame(serialized(command));
    // The expectation is computed, not written by hand: the test proves that the entries agree, so
    // a wrong result shared by all of them would pass.
    direct.push_back(serialized(executeCommand(command)));
  }
  const testkit::ProgramResult server = runProgram("bvxgeo-server", {}, frames);
  const testkit::ProgramResult library =
      runProgram("bvxgeo-probe", {"--library", "--frames"}, frames);
  ASSERT_EQ(server.exitStatus, 0) << server.err;
  ASSERT_EQ(library.exitStatus, 0) << library.err;
  EXPECT_EQ(server.err, "");
  EXPECT_EQ(library.err, "");
  // Output that does not split into frames compares unequal to the vector, so it fails here
  // without a check of its own.
  EXPECT_EQ(testkit::Unframe(server.out), direct);
  EXPECT_EQ(testkit::Unframe(library.out), direct);
}

TEST(ServiceDifferential,
     BytesThatAreNoCommandAreAnsweredEmptyByTheServerAndAsInvalidByTheLibrary) {
  // The payloads are nothing at all, field 1 holding the three bytes xyz, which sets no command
  // case, and a tag with a wire type that does not exist.
  const std::string frames =
      testkit::Frame("") + testkit::Frame("\x0a\x03xyz") + testkit::Frame("\xff\x01");
  const testkit::ProgramResult server = runProgram("bvxgeo-server", {}, frames);
  EXPECT_EQ(testkit::Unframe(server.out), (std::vector<std::string>{"", "", ""}));
  const testkit::ProgramResult library =
      runProgram("bvxgeo-probe", {"--library", "--frames"}, frames);
  const auto answers = testkit::Unframe(library.out);
  ASSERT_TRUE(answers);
  // The payload sizes in bytes: 0, then 2 + 3 = 5, then 2. The library repeats them in its error
  // detail.
  const std::vector<int> lengths = {0, 5, 2};
  ASSERT_EQ(answers->size(), lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    BvxGeo::CommandResponse answer;
    ASSERT_TRUE(answer.ParseFromString((*answers)[i]));
    EXPECT_EQ(answer.id(), "");
    EXPECT_EQ(answer.error_response().code_case(), BvxGeo::ErrorResponse::kGenericErrorCode);
    EXPECT_EQ(answer.error_response().generic_error_code(), BvxGeo::ErrorResponse::COMMAND_INVALID);
    EXPECT_EQ(answer.error_response().detail(),
              "Command data could not be parsed to a valid command. Claimed length was: " +
                  std::to_string(lengths[i]));
  }
  EXPECT_EQ(library.err, "");
}

// The text shell prints a line's output and, for a failing line, the parser's message and
// a line feed on standard error; the library's text call hands back the output text and
// the error text, which is a line feed and that message.
TEST(ServiceDifferential, TheTextShellAndTheLibrarysTextCallPrintTheSameTexts) {
  // The lines mix successes and failures. The -0.5 stands after the double dash so that its minus
  // sign is not taken for an option.
  const std::vector<std::vector<std::string>> lines = {
      {"curve-bounds", "--", "M 0 0 L 10 5"},
      {"path-convert-svg-contours", "--", "M0 0L10 0L10 10Z"},
      {"contour-split", "--separate", "--", "-0.5", "M0 0L10 0L10 10Z"},
      {"path-contour", "--", "5", "M0 0L1 1"},
      {"path-bounds", "--", "xyz"},
      {"curve-length", "--bogus", "M0 0L1 1"},
  };
  for (const std::vector<std::string>& words : lines) {
    std::string line;
    // Quoting every word keeps those with spaces whole, and the blank between two quoted words
    // adds none of its own. The words themselves may hold no double quote, as the shell has no
    // escape for it.
    for (const std::string& word : words) line += "\"" + word + "\" ";
    SCOPED_TRACE(line);
    const testkit::ProgramResult shell = runProgram("bvxgeo-server", {"text-shell"}, line + "\n");
    std::vector<std::string> probeArguments = {"--library", "--command-line"};
    probeArguments.insert(probeArguments.end(), words.begin(), words.end());
    const testkit::ProgramResult library = runProgram("bvxgeo-probe", probeArguments, "");
    if (library.err.empty()) {
      EXPECT_EQ(shell.exitStatus, 0);
      // After a line that succeeds, the shell reads the end of input as an empty line and prints
      // the help, so the library's text is only the beginning of its output.
      EXPECT_TRUE(shell.out.starts_with(library.out)) << shell.out;
      EXPECT_EQ(shell.err, "");
    } else {
      EXPECT_NE(shell.exitStatus, 0);
      // A failing line ends the shell at once; no help follows, and the outputs must be equal as a
      // whole.
      EXPECT_EQ(shell.out, library.out);
      ASSERT_TRUE(library.err.starts_with("\n"));
      // Dropping the library's leading line feed and adding one at the end turns its error text
      // into the shell's.
      EXPECT_EQ(shell.err, library.err.substr(1) + "\n");
    }
  }
}

}  // namespace
}  // namespace bvx
