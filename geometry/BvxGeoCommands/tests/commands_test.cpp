// The root of the geometry command line: its table, the texts execute() hands back for
// every way a command line ends, and the two streams around runs, nested ones included.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BvxGeoCommands/Commands.h"
#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::linesOf;
using command_test::outputOf;
using command_test::run;

// The position of a name matters as much as its spelling. One test compares this list whole with
// the root's subcommands and another walks it through the help text with a search that only moves
// forward, so a new subcommand needs its entry here at the same place.
const std::vector<std::string> commandTable = {
    // clang-format off
    "curve-value", "curve-canonical-type", "curve-bounds", "curve-length", "curve-point-along",
    "curve-derivative", "curve-tangent", "curve-normal", "curve-curvature",
    "curve-nearest-parameter", "curve-distance", "curve-split", "curve-combine",
    "curve-intersections", "contour-curve-count", "contour-curve", "contour-curves",
    "contour-value", "contour-bounds", "contour-length", "contour-point-along", "contour-area",
    "contour-winding", "contour-tangent", "contour-normal", "contour-curvature",
    "contour-nearest-parameter", "contour-distance", "contour-reverse", "contour-split",
    "contour-multi-split", "contour-combine-curves", "contour-intersections",
    "path-contour-count", "path-contour", "path-contours", "path-bounds", "path-intersects",
    "path-intersections", "path-intersects-self", "path-intersections-self", "path-classify",
    "path-classification-violating-contours", "path-contains", "path-enclosed-contours",
    "path-enclosing-contours", "path-enclosed-contour-depths", "path-boundary", "path-overlaps",
    "path-overlapping-pairs", "path-clip", "path-multi-clip", "path-union", "path-multi-union",
    "path-intersection", "path-multi-intersection", "path-difference", "path-multi-difference",
    "path-symmetric-difference", "path-multi-symmetric-difference", "path-weld", "path-slice",
    "path-offset", "path-multi-offset", "path-fill", "path-pattern-fill", "path-translate",
    "path-rotate", "path-scale", "path-transform", "path-command-convert-mlqcz",
    "path-command-convert-mlcz", "path-command-convert-ml", "path-convert-polylines",
    "path-convert-svg", "path-convert-svg-polyline", "path-convert-svg-contours",
    "path-convert-svg-curves", "path-convert-svg-commands", "path-multi-convert-svg",
    "path-convert-canvas", "path-multi-convert-canvas", "composition-layout", "layout-paths",
    "canvas-image-download", "canvas-convert-svg", "canvas-convert-path",
    "canvas-convert-multi-path", "svg-emit-xml-schema", "svg-validate", "svg-convert-canvas",
    // clang-format on
    "svg-convert-path", "svg-convert-multi-path"};

// Ends the error for an unknown subcommand, which the root itself reports. It has no newline in
// front, so the expected texts put one between the message and this.
const std::string rootUsage =
    "Usage: bvxgeo-cli <subcommand>\n  See 'bvxgeo-cli --help' for more information.";

// Looks the name up by a linear pass over the root's subcommands. A name that is not there gives
// an empty text instead of a failure, and the static keeps the returned reference valid after the
// call.
const std::string& abstractOf(const std::string& name) {
  for (const CommandConfiguration* subcommand : Commands::configuration().subcommands) {
    if (subcommand->commandName == name) return subcommand->abstract;
  }
  static const std::string none;
  return none;
}

TEST(Commands, DeclaresTheNinetyThreeSubcommandsInTheirOrder) {
  const CommandConfiguration& root = Commands::configuration();
  EXPECT_EQ(root.commandName, "bvxgeo-cli");
  EXPECT_EQ(root.abstract, "Brivex Geometry Command Line Interface");
  EXPECT_EQ(root.version, "0.5.11");
  // With no default subcommand, a bare command line has no command to fall back to; the test of
  // the empty command line relies on getting the root's help instead.
  EXPECT_EQ(root.defaultSubcommand, nullptr);
  std::vector<std::string> names;
  for (const CommandConfiguration* subcommand : root.subcommands) {
    names.push_back(subcommand->commandName);
  }
  // Comparing the whole vectors checks count, order and spelling at once.
  EXPECT_EQ(names, commandTable);
}

// The texts are compared exactly, unusual wording included, so a reworded abstract must be changed
// here too.
TEST(Commands, KeepsTheAbstractsWordForWord) {
  EXPECT_EQ(abstractOf("curve-point-along"),
            "Calculate the curve parameter value of a point on a curve which is found at a "
            "spacial distance along the curve from a reference point on it");
  EXPECT_EQ(abstractOf("path-intersects"), "Determines if a two paths intersect");
  EXPECT_EQ(abstractOf("path-enclosing-contours"),
            "Lists the contours in the path paired with the inner-most contour that and "
            "completely encloses it, as a newline-delimited contour list (one contour path data "
            "string per line) followed by a newline-delimited enclosing list (index, colon, the "
            "index of its enclosing contour if any).");
  EXPECT_EQ(abstractOf("path-classify"),
            "Classify path artwork to \"openContourFree,intersectionFree,singleContourBounded,"
            "boundary,boundaryReachable,negativeStencil,positiveStencil\"");
  EXPECT_EQ(abstractOf("curve-curvature"), "The curvature `\u03BA` of a curve at a point on it");
  EXPECT_EQ(abstractOf("path-slice"),
            "Slice two paths A and B, resulting in 3 paths, separated by newline characters: "
            "A\u2229B, A\u2216B, B\u2216A");
  // The size counts bytes, not characters. Only the first line is spelled out below; the length
  // stands for the rest, so it notices added or removed text but not a change that keeps the
  // length.
  EXPECT_EQ(abstractOf("path-transform").size(), 446u);
  EXPECT_TRUE(abstractOf("path-transform").starts_with("Transform a path with a transform.\n"));
}

TEST(Commands, AnEmptyCommandLineAsksForTheRootsHelpListingEverySubcommandInOrder) {
  const std::string error = errorOf({});
  ASSERT_TRUE(error.starts_with("\nOVERVIEW: Brivex Geometry Command Line Interface\n")) << error;
  // Each search starts behind the previous match, so a name listed too early is not found and the
  // test fails on order as well as on absence.
  std::size_t from = 0;
  for (const std::string& name : commandTable) {
    // The newline and two spaces take three characters, so the one after the name is at + 3 + its
    // size. It must be a space or a newline, or a longer name would count: if contour-curve were
    // missing, the search would land on contour-curves, see the 's' and move on.
    std::size_t at = error.find("\n  " + name, from);
    while (at != std::string::npos && error[at + 3 + name.size()] != ' ' &&
           error[at + 3 + name.size()] != '\n') {
      at = error.find("\n  " + name, at + 1);
    }
    // This has to stop the test, not just record a failure: npos + 1 wraps to 0, and the next
    // search would start again from the top.
    ASSERT_NE(at, std::string::npos) << name << " missing or out of order";
    from = at + 1;
  }
  // The abstract of path-transform has several lines; its first one is expected beside the name,
  // after two spaces, the 14 characters of the name and ten more spaces.
  EXPECT_NE(error.find("  path-transform          Transform a path with a transform.\n"),
            std::string::npos);
  EXPECT_EQ(errorOf({"--help"}), error);
}

TEST(Commands, ComposesTheErrorTextOfEveryFailure) {
  // Fetched once as the expected text of the cases where help wins. Its opening is checked first,
  // so that those cases are not just comparing two equally wrong texts.
  const std::string curveValueHelp = errorOf({"curve-value", "--help"});
  EXPECT_TRUE(curveValueHelp.starts_with("\nOVERVIEW: Evaluate the curve at a location on it\n"))
      << curveValueHelp;
  // Words refused while parsing get a usage text after the message, while a failure inside a run,
  // such as indexOutOfRange, gets the message alone. After "--" a word is a plain value: "-1" is
  // an index, and "--version" becomes a third argument that path-union has no place for. In the
  // long word, 15 + 48 bytes make 63 and "é" takes two, which would reach 65, so the quote stops
  // at 63; with the 100 letters the total is 165.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--version"}, "\n0.5.11"},
      {{"curve-value", "--version"}, "\n0.5.11"},
      {{"path-union", "--", "M0,0", "M1,1", "--version"},
       "\nError: Unexpected argument '--version'\n"
       "Usage: bvxgeo-cli path-union <path> <otherPath>\n"
       "  See 'bvxgeo-cli path-union --help' for more "
       "information."},
      {{"curve-value", "--version", "--help"}, curveValueHelp},
      {{"curve-value", "-h"}, curveValueHelp},
      {{"contour-curve", "--", "1", "M0,0 L1,0"}, "\nError: indexOutOfRange"},
      {{"path-contour", "--", "-1", "M0,0 L1,0"}, "\nError: indexOutOfRange"},
      {{"no-such-command"}, "\nError: Unknown subcommand 'no-such-command'\n" + rootUsage},
      {{"curve-value", "x", "M0,0 L1,1"},
       "\nError: The value 'x' is invalid for '<t>'\nHelp:  A value in the range 0...1 for which "
       "to calculate the curve sample point. Values outside the 0...1 range result in points on "
       "the extended curve\nUsage: bvxgeo-cli curve-value <t> <curve>\n  See 'bvxgeo-cli "
       "curve-value --help' for more information."},
      // A long refused word is quoted by its first 64 bytes, cut before a character that
      // would not fit whole, and its length.
      {{"no-such-command" + std::string(48, 'x') + "é" + std::string(100, 'y')},
       "\nError: Unknown subcommand 'no-such-command" + std::string(48, 'x') + "… (165 bytes)'\n" +
           rootUsage},
      {{"path-multi-union", "--"},
       "\nError: One or more paths required for operation\nUsage: bvxgeo-cli path-multi-union "
       "[<paths> ...]\n  See 'bvxgeo-cli path-multi-union --help' for more information."},
  };
  for (const auto& [words, error] : cases) {
    EXPECT_EQ(errorOf(words), error) << ::testing::PrintToString(words);
  }
}

TEST(Commands, WithoutAnArgumentListRunsTheProcesssOwnArguments) {
  // This test program's arguments (none, or its own options) name no subcommand: the root
  // answers with its help or an error, and prints nothing.
  const Commands::Result result = Commands::execute();
  EXPECT_EQ(result.output, "");
  EXPECT_TRUE(result.error.starts_with("\nOVERVIEW: ") || result.error.starts_with("\nError: "))
      << result.error;
}

TEST(Commands, TheDocumentCommandsHoldTheirPlaces) {
  // The list holds character literals; naming the loop variable a std::string lets it serve both
  // as a word of the command line and in the concatenation below.
  for (const std::string name : {"path-convert-canvas", "composition-layout", "svg-validate",
                                 "canvas-image-download", "svg-convert-multi-path"}) {
    // abstractOf() answers an unknown name with an empty text, which would leave only the OVERVIEW
    // mark to compare. The names used here are also in commandTable, whose test would report a
    // missing one.
    EXPECT_TRUE(errorOf({name, "--help"}).starts_with("\nOVERVIEW: " + abstractOf(name)));
  }
}

// A root of test commands: one prints and then fails, one runs a command line of the real
// root inside its own run.
struct PrintsThenFails final : ParsableCommand {
  // Writes to both streams before throwing, so a test can tell whether earlier text survives the
  // failure. The what() text of the exception ends up behind "Error: ".
  void run() override {
    printLine("printed first");
    Commands::errorStream().write("a note\n");
    throw std::runtime_error("broke down");
  }
};

struct RunsNested final : ParsableCommand {
  // Bound to --fail in testRoot(); while it is false the run ends normally.
  bool fail = false;
  void run() override {
    printLine("outer before");
    // Halfway along the line from (0,0) to (2,4) lies (1,2), so this output is "1.0,2.0" and a
    // newline.
    const Commands::Result inner =
        Commands::execute(std::vector<std::string>{"curve-value", "--", "0.5", "M0,0 L2,4"});
    // The exception of the inner command comes back as text in the result and does not leave
    // execute(), so this run goes on to its last line.
    const Commands::Result failing =
        Commands::execute(testRoot(), std::vector<std::string>{"prints-then-fails"});
    // The captured texts carry their own line ends, so the empty terminator keeps print() from
    // adding another.
    Commands::outputStream().print(inner.output, "");
    Commands::outputStream().print(failing.output, "");
    Commands::errorStream().print(failing.error, "");
    printLine("outer after");
    // Thrown last, so that the printed text is the same with and without the flag and only the
    // error differs.
    if (fail) throw CommandError("outerFailure");
  }

  static const CommandConfiguration& testRoot();
};

// The root keeps plain pointers to the two subcommands, so they are statics that live as long as
// it does, and they are made before it. On the command line they go by prints-then-fails and
// runs-nested.
const CommandConfiguration& RunsNested::testRoot() {
  static const CommandConfiguration printsThenFails =
      subcommand<PrintsThenFails>("PrintsThenFails", "Prints, then fails", {});
  static const CommandConfiguration runsNested =
      subcommand<RunsNested>("RunsNested", "Runs command lines inside its own run",
                             {flag(&RunsNested::fail, "fail", longName, "Fail at the end")});
  static const CommandConfiguration root = [] {
    CommandConfiguration configuration;
    configuration.commandName = "nesting";
    configuration.subcommands = {&printsThenFails, &runsNested};
    return configuration;
  }();
  return root;
}

TEST(Commands, ARunThatFailsAfterPrintingKeepsWhatItPrinted) {
  const Commands::Result result =
      Commands::execute(RunsNested::testRoot(), std::vector<std::string>{"prints-then-fails"});
  EXPECT_EQ(result.output, "printed first\n");
  // The note ends with its own newline and the error text starts with one, hence the empty line
  // between them.
  EXPECT_EQ(result.error, "a note\n\nError: broke down");
}

TEST(Commands, NestedRunsSeeOnlyTheirOwnTextsAndLeaveTheStreamsAsTheyWere) {
  Commands::outputStream().write("");  // make both streams before taking their picture
  Commands::errorStream().write("");
  // These are copies, not references, so they still hold the earlier state when compared after the
  // runs.
  const std::string outputBefore = Commands::outputStream().history();
  const std::string errorBefore = Commands::errorStream().history();

  // A normal end and an exception must both put the streams back, so the same checks run for each.
  for (const bool fail : {false, true}) {
    std::vector<std::string> words{"runs-nested"};
    if (fail) words.push_back("--fail");
    const Commands::Result result = Commands::execute(RunsNested::testRoot(), words);
    // The nested texts appear once, where the outer run prints them itself. Had the inner runs
    // also written into the outer capture, they would show up twice.
    EXPECT_EQ(result.output, "outer before\n1.0,2.0\nprinted first\nouter after\n");
    // The inner error was printed without a newline at its end; the one before "Error:
    // outerFailure" belongs to the outer error.
    EXPECT_EQ(result.error,
              std::string("a note\n\nError: broke down") + (fail ? "\nError: outerFailure" : ""));
    EXPECT_EQ(Commands::outputStream().target(), Commands::Stream::Target::standardOut);
    EXPECT_EQ(Commands::errorStream().target(), Commands::Stream::Target::standardError);
    // What a run prints inside execute() goes to its result and adds nothing to the history of the
    // process streams.
    EXPECT_EQ(Commands::outputStream().history(), outputBefore);
    EXPECT_EQ(Commands::errorStream().history(), errorBefore);
  }
}

TEST(Commands, OutsideExecuteTheStreamsPrintToTheProcessAndKeepTheirHistory) {
  // The streams are shared by the whole process and may hold text of earlier tests, so only what
  // comes after this offset is compared.
  const std::size_t historyBefore = Commands::outputStream().history().size();
  ::testing::internal::CaptureStdout();
  const int status = Commands::main(std::vector<std::string>{"curve-bounds", "M2,3 L0,1"});
  // Pushes out what the C library still buffers before the captured text is read.
  std::fflush(stdout);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  // The bounds read as x, y, width and height: (2,3) and (0,1) span 2 each way from (0,1).
  EXPECT_EQ(printed, "0.0,1.0,2.0,2.0\n");
  EXPECT_EQ(Commands::outputStream().history().substr(historyBefore), "0.0,1.0,2.0,2.0\n");
  // Hands over the whole history and leaves it empty, so the check through history() has to come
  // before it.
  EXPECT_EQ(Commands::outputStream().takeHistory().substr(historyBefore), "0.0,1.0,2.0,2.0\n");
  EXPECT_EQ(Commands::outputStream().history(), "");
}

TEST(Commands, PrintsItemsSeparatedAndTerminatedThroughWrite) {
  Commands::Stream stream(Commands::Stream::Target::historyOnly);
  const std::vector<std::string> items{"a", "b", "c"};
  stream.print(items);
  stream.print(items, ",", "");
  stream.print("d");
  // The first print uses the defaults, a space between items and a newline at the end. The second
  // ends with nothing, so "d" follows "c" directly.
  EXPECT_EQ(stream.history(), "a b c\na,b,cd\n");
  // An empty path has no contours, and an empty list prints nothing, not even a line end.
  EXPECT_EQ(outputOf({"path-contours", ""}), "");

  // A text taken over keeps its place after what was written before, and takes the
  // place of the history when it comes first.
  stream.take("e\n");
  EXPECT_EQ(stream.history(), "a b c\na,b,cd\ne\n");
  Commands::Stream fresh(Commands::Stream::Target::historyOnly);
  fresh.take("f");
  fresh.write("g");
  EXPECT_EQ(fresh.history(), "fg");
}

}  // namespace
}  // namespace bvx
