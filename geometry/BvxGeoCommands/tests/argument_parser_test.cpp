// The argument parser on a small root of its own: how words become fields, which failure
// wins, and the full messages of each kind of failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/Commands.h"
#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::linesOf;

// Prints every field, so a run shows what the parser filled.
struct Probe final : ParsableCommand {
  // The initial values are what a run prints for options that were not given. The help test
  // expects "(default: 0.5)" here and "(default: false)" for mirror, but no default for count or
  // verbose, so changing a value changes expected texts in several tests.
  double number = 0.5;
  std::int64_t count = 0;
  bool verbose = false;
  bool mirror = false;
  std::string name;
  std::optional<std::string> extra;

  // Fields that were not filled still print, so one line compares the whole state of the struct. A
  // double keeps its decimal point ("-1" prints as -1.0), and a missing extra prints as "-", so a
  // test that passes the word "-" should fill name with it, not extra.
  void run() override {
    printLine("number=" + argumentText(number) + " count=" + std::to_string(count) +
              " verbose=" + (verbose ? "1" : "0") + " mirror=" + (mirror ? "1" : "0") +
              " name=" + name + " extra=" + extra.value_or("-"));
  }
};

// Prints one line per point. With no points it prints nothing, which is how the default subcommand
// test recognises that this command ran instead of Probe.
struct Lister final : ParsableCommand {
  std::vector<Point> points;
  void run() override {
    for (const Point& point : points) printLine(argumentText(point));
  }
};

// Takes a secret among its words: no message may repeat any of them.
struct Secretive final : ParsableCommand {
  std::string user;
  // Declared hidden in testRoot, and that declaration is what silences the words in messages. The
  // field itself holds the word unchanged.
  std::optional<std::string> password;
  // A typed option, so that a word which is no number can fail conversion. For an ordinary command
  // that message would quote the word.
  double limit = 1;
  void run() override { printLine(user); }
};

// Everything here is a function-local static: it is built on the first call, in the order written,
// and lives until the program ends. That lifetime matters because the root keeps plain pointers to
// the three subcommands, and callers get a reference to the root.
const CommandConfiguration& testRoot() {
  // The order of the declarations counts twice. Positionals take words in this order, so the first
  // goes to name and the second to extra, and the usage line and the help list follow it too.
  static const CommandConfiguration probe =
      subcommand<Probe>("ProbeCommand", "Shows what it was given",
                        {option(&Probe::number, "number", shortAndLongName('n'), "A number"),
                         option(&Probe::count, "count", longName, "A count"),
                         flag(&Probe::verbose, "verbose", shortAndLongName('v'), "Say more"),
                         option(&Probe::mirror, "mirror", shortAndLongName('m'), "Mirror or not"),
                         positional(&Probe::name, "name", "A name"),
                         optionalPositional(&Probe::extra, "extra", "Something more")});
  // A list takes every remaining positional word, each converted on its own: "1,2" "3" fails on
  // "3" although the first word was a point. An empty list is refused as a missing argument.
  static const CommandConfiguration lister =
      subcommand<Lister>("ListPoints", "Lists points",
                         {positionalList(&Lister::points, "points", "Points, as \"x,y\"")});
  // One hidden declaration is enough to silence messages about the others: the invalid value
  // tested below belongs to limit, which is not hidden itself.
  static const CommandConfiguration secretive = subcommand<Secretive>(
      "SecretiveCommand", "Keeps a secret",
      {positional(&Secretive::user, "user", "The user"),
       optionalPositional(&Secretive::password, "password", "The password").hidden(),
       option(&Secretive::limit, "limit", longName, "A limit")});
  static const CommandConfiguration root = [] {
    CommandConfiguration configuration;
    configuration.commandName = "probe-root";
    configuration.abstract = "A root for testing";
    configuration.version = "1.2.3";
    // The subcommands are named on the command line by their converted type names, such as
    // "list-points" for "ListPoints". No default subcommand is set here, so an unknown first word
    // is an error and no words at all give the help.
    configuration.subcommands = {&probe, &lister, &secretive};
    return configuration;
  }();
  return root;
}

// Goes through the same entry as a whole command line, with output and error returned as two texts
// instead of being printed, so both can be compared exactly.
Commands::Result runTestRoot(std::vector<std::string> words) {
  return Commands::execute(testRoot(), words);
}

// The synopsis must bring its own leading space, since nothing is put between it and the command
// name. With "list-points" and " <points> ..." the first line reads "Usage: probe-root list-points
// <points> ...".
std::string usage(const std::string& command, const std::string& synopsis) {
  return "Usage: probe-root " + command + synopsis + "\n  See 'probe-root " + command +
         " --help' for more information.";
}

// Options come first, then positionals. Brackets mark what may be left out: the options, and
// extra, which is optional. Only name is bare, so it is the one argument whose absence is
// reported. The short names do not appear here.
const std::string probeUsage =
    usage("probe-command",
          " [--number <number>] [--count <count>] [--verbose] [--mirror <mirror>] "
          "<name> [<extra>]");

TEST(ArgumentParser, NamesCommandsAndOptionsAfterTheWordsOfTheirTypeAndFieldNames) {
  // A run of capitals stays one word, except that its last capital starts the next word when a
  // small letter follows: "SVGEmitXMLSchema" splits before "Emit" and before "Schema". A run at
  // the very end, as in "ConvertMLQCZ", stays whole. Names that start with a small letter follow
  // the same rule.
  const std::pair<std::string, std::string> cases[] = {
      {"PathCommandConvertMLQCZ", "path-command-convert-mlqcz"},
      {"SVGEmitXMLSchema", "svg-emit-xml-schema"},
      {"PathMultiConvertSVG", "path-multi-convert-svg"},
      {"CanvasConvertSVG", "canvas-convert-svg"},
      {"PathIntersectionsSelf", "path-intersections-self"},
      {"coordinateAxisColor", "coordinate-axis-color"},
      {"viewBox", "view-box"},
      {"omit", "omit"},
  };
  for (const auto& [typeName, name] : cases) EXPECT_EQ(commandNameFromTypeName(typeName), name);
}

TEST(ArgumentParser, FillsFieldsFromTheWords) {
  // Options and positionals may be mixed in any order, as in "x -v --mirror true y", where x and y
  // still fill name and extra. A lone "-" is a positional word, not an option, and an integer may
  // carry a plus sign.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"probe-command", "x"}, "number=0.5 count=0 verbose=0 mirror=0 name=x extra=-"},
      // An option's value is the next word, whatever it looks like.
      {{"probe-command", "-n", "-1", "x"}, "number=-1.0 count=0 verbose=0 mirror=0 name=x extra=-"},
      {{"probe-command", "--number", "1e3", "--count", "-7", "x"},
       "number=1000.0 count=-7 verbose=0 mirror=0 name=x extra=-"},
      {{"probe-command", "x", "-v", "--mirror", "true", "y"},
       "number=0.5 count=0 verbose=1 mirror=1 name=x extra=y"},
      // After "--" every word is positional, help and negative numbers included.
      {{"probe-command", "--", "--help", "-1"},
       "number=0.5 count=0 verbose=0 mirror=0 name=--help extra=-1"},
      {{"probe-command", "-", "--count", "+12"},
       "number=0.5 count=12 verbose=0 mirror=0 name=- extra=-"},
  };
  for (const auto& [words, line] : cases) {
    const Commands::Result result = runTestRoot(words);
    EXPECT_EQ(result.error, "") << ::testing::PrintToString(words);
    EXPECT_EQ(result.output, line + "\n") << ::testing::PrintToString(words);
  }
}

// The rows fall into four groups: words taken for unknown options, values that do not convert,
// missing words and surplus words. Failures tied to a declaration add its help text between the
// error and the usage; the others do not.
TEST(ArgumentParser, ReportsWordsItDoesNotTakeWithTheCommandsUsage) {
  // An option and its value must be two words, and short letters cannot be joined, so "-n0.5",
  // "--number=1" and "-vn" are looked up whole and not found. "-1" is refused as an option here
  // although it is a good value right after "-n". The count 9223372036854775808 is one more than a
  // signed 64-bit integer can hold, and must be refused rather than wrapped or clamped.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"probe-command", "-n0.5", "x"}, "Error: Unknown option '-n0.5'\n" + probeUsage},
      {{"probe-command", "--number=1", "x"}, "Error: Unknown option '--number=1'\n" + probeUsage},
      {{"probe-command", "-vn", "1", "x"}, "Error: Unknown option '-vn'\n" + probeUsage},
      {{"probe-command", "-1"}, "Error: Unknown option '-1'\n" + probeUsage},
      {{"probe-command", "-n", "", "x"},
       "Error: The value '' is invalid for '--number <number>'\nHelp:  A number\n" + probeUsage},
      {{"probe-command", "--count", "1.5", "x"},
       "Error: The value '1.5' is invalid for '--count <count>'\nHelp:  A count\n" + probeUsage},
      {{"probe-command", "--count", "9223372036854775808", "x"},
       "Error: The value '9223372036854775808' is invalid for '--count <count>'\nHelp:  A count\n" +
           probeUsage},
      {{"probe-command", "--mirror", "yes", "x"},
       "Error: The value 'yes' is invalid for '--mirror <mirror>'\nHelp:  Mirror or not\n" +
           probeUsage},
      {{"probe-command"},
       "Error: Missing expected argument '<name>'\nHelp:  A name\n" + probeUsage},
      {{"probe-command", "x", "-n"},
       "Error: Missing value for '--number <number>'\nHelp:  A number\n" + probeUsage},
      {{"probe-command", "a", "b", "c"}, "Error: Unexpected argument 'c'\n" + probeUsage},
      {{"list-points", "1,2", "3"},
       "Error: The value '3' is invalid for '<points>'\nHelp:  Points, as \"x,y\"\n" +
           usage("list-points", " <points> ...")},
      {{"list-points"},
       "Error: Missing expected argument '<points>'\nHelp:  Points, as \"x,y\"\n" +
           usage("list-points", " <points> ...")},
      {{"no-such-command"},
       "Error: Unknown subcommand 'no-such-command'\nUsage: probe-root <subcommand>\n"
       "  See 'probe-root --help' for more information."},
      {{"--verbose"},
       "Error: Unknown option '--verbose'\nUsage: probe-root <subcommand>\n"
       "  See 'probe-root --help' for more information."},
  };
  for (const auto& [words, message] : cases) {
    const Commands::Result result = runTestRoot(words);
    // An empty output shows that the command's run printed nothing: the words are refused before
    // it starts.
    EXPECT_EQ(result.output, "") << ::testing::PrintToString(words);
    // The leading line break belongs to the error text of an execution. The failure's own message,
    // tested at the end, starts directly with "Error: ".
    EXPECT_EQ(result.error, "\n" + message) << ::testing::PrintToString(words);
  }
}

TEST(ArgumentParser, HelpWinsOverVersionAndBothWinOverFaults) {
  // The help text is taken from a run and only its beginning is checked here, since its layout has
  // a test of its own. The rows below then compare against the whole text.
  const std::string probeHelp = runTestRoot({"probe-command", "--help"}).error;
  ASSERT_TRUE(probeHelp.starts_with("\nOVERVIEW: Shows what it was given\n")) << probeHelp;
  // No words at all count as a request for help when the root has no default subcommand.
  const std::string rootHelp = runTestRoot({}).error;
  ASSERT_TRUE(rootHelp.starts_with("\nOVERVIEW: A root for testing\n")) << rootHelp;

  // The position of a request does not matter: "-h" before the subcommand still shows the help of
  // that subcommand, not of the root. In "--bogus -n x --help" two faults come before the request
  // and neither is reported, so the parser cannot stop at the first fault it meets.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"probe-command", "--version", "--help"}, probeHelp},
      {{"probe-command", "-h", "--version"}, probeHelp},
      {{"probe-command", "--bogus", "-n", "x", "--help"}, probeHelp},
      {{"-h", "probe-command"}, probeHelp},
      {{"--help"}, rootHelp},
      {{"--version", "--help"}, rootHelp},
      {{"--version"}, "\n1.2.3"},
      {{"probe-command", "x", "--version"}, "\n1.2.3"},
      {{"probe-command", "--bogus", "--version"}, "\n1.2.3"},
      // As an option's value, or after "--", neither is a request.
      {{"probe-command", "-n", "--help", "x"},
       "\nError: The value '--help' is invalid for '--number <number>'\nHelp:  A number\n" +
           probeUsage},
  };
  for (const auto& [words, error] : cases) {
    const Commands::Result result = runTestRoot(words);
    // Help and version texts arrive in the error text, and the output stays empty, just as for a
    // failure. They differ from failures by their exit status of 0.
    EXPECT_EQ(result.output, "") << ::testing::PrintToString(words);
    EXPECT_EQ(result.error, error) << ::testing::PrintToString(words);
  }
}

TEST(ArgumentParser, HelpListsDeclarationsWithDefaultsAndLeavesHiddenOnesOut) {
  // Drops the line break that starts the error text, so that the first line is the overview and
  // not an empty one.
  const std::vector<std::string> help =
      linesOf(runTestRoot({"probe-command", "-h"}).error.substr(1));
  // Declarations keep their order within each section, and the help option is added after the
  // declared ones. An option without a letter, like count, starts directly with its long name. A
  // bool that takes a value lists the values it accepts; a flag does not.
  const std::vector<std::string> expected = {
      "OVERVIEW: Shows what it was given",
      "",
      "USAGE: probe-root probe-command [--number <number>] [--count <count>] [--verbose] "
      "[--mirror <mirror>] <name> [<extra>]",
      "",
      "ARGUMENTS:",
      "  <name>                  A name",
      "  <extra>                 Something more",
      "",
      "OPTIONS:",
      "  -n, --number <number>   A number (default: 0.5)",
      "  --count <count>         A count",
      "  -v, --verbose           Say more",
      "  -m, --mirror <mirror>   Mirror or not (values: true, false) (default: false)",
      "  -h, --help              Show help information.",
  };
  EXPECT_EQ(help, expected);

  const std::string secretiveHelp = runTestRoot({"secretive-command", "--help"}).error;
  // The hidden field is called "password" and its help text says "The password", so this one
  // search covers the usage line as well as the list of arguments.
  EXPECT_EQ(secretiveHelp.find("password"), std::string::npos) << secretiveHelp;
}

TEST(ArgumentParser, NeverRepeatsTheWordsOfACommandWithAHiddenArgument) {
  // Three different failures that would each quote a word for an ordinary command: a surplus
  // positional, an unknown option, and a value that does not convert. In the last one "hunter2"
  // stands where a number is expected, so the secret is at risk even when it never reaches the
  // password field.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"secretive-command", "user", "hunter2", "surplus"},
        std::vector<std::string>{"secretive-command", "user", "hunter2", "--hunter2"},
        std::vector<std::string>{"secretive-command", "--limit", "hunter2", "user"}}) {
    const Commands::Result result = runTestRoot(words);
    // Makes sure that there was a failure at all; without this the searches below would pass on an
    // empty text.
    EXPECT_TRUE(result.error.starts_with("\nError: ")) << result.error;
    EXPECT_EQ(result.error.find("hunter2"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("surplus"), std::string::npos) << result.error;
  }
  // With good words the command still runs as usual: hiding affects messages, not parsing.
  EXPECT_EQ(runTestRoot({"secretive-command", "user", "hunter2"}).output, "user\n");
}

TEST(ArgumentParser, ADefaultSubcommandTakesTheWordsNoSubcommandNames) {
  // The positional must be optional here. With a required name, as in testRoot, running the
  // default with no words would fail as a missing argument.
  static const CommandConfiguration probe =
      subcommand<Probe>("ProbeCommand", "Shows what it was given",
                        {optionalPositional(&Probe::extra, "extra", "Something more")});
  // Declared without arguments, so its list stays empty and it prints nothing.
  static const CommandConfiguration other = subcommand<Lister>("ListPoints", "Lists points", {});
  // A local root is enough because it outlives the calls below. The subcommands it points to must
  // outlive them as well.
  CommandConfiguration root;
  root.commandName = "server";
  root.version = "2.0";
  root.subcommands = {&probe, &other};
  // The default is also one of the subcommands, so it can be called by name. Then the name is used
  // up: "probe-command" leaves extra empty, while "word", which names no subcommand, becomes the
  // value of extra.
  root.defaultSubcommand = &probe;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "number=0.5 count=0 verbose=0 mirror=0 name= extra=-\n"},
      {{"probe-command"}, "number=0.5 count=0 verbose=0 mirror=0 name= extra=-\n"},
      {{"word"}, "number=0.5 count=0 verbose=0 mirror=0 name= extra=word\n"},
      {{"list-points"}, ""},
  };
  for (const auto& [words, output] : cases) {
    const Commands::Result result = Commands::execute(root, words);
    EXPECT_EQ(result.error, "") << ::testing::PrintToString(words);
    EXPECT_EQ(result.output, output) << ::testing::PrintToString(words);
  }
  // Help and version asked of the root are answered by the root and not passed on to the default
  // subcommand, whose own help would not list the subcommands.
  EXPECT_TRUE(Commands::execute(root, std::vector<std::string>{"--help"})
                  .error.find("probe-command (default)") != std::string::npos);
  EXPECT_EQ(Commands::execute(root, std::vector<std::string>{"--version"}).error, "\n2.0");
}

TEST(ArgumentParser, ReportsEachKindOfFailureWithItsExitStatus) {
  // Requests for help or version end with 0, words the parser refuses with 64, and a failure while
  // running, checked further down, with 1.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--help"}, 0}, {{"--version"}, 0}, {{"probe-command", "-1"}, 64}, {{"nothing"}, 64}};
  for (const auto& [words, status] : cases) {
    const std::optional<CommandLineFailure> failure = parseAndRun(testRoot(), words);
    // Leaves the test at once when there is no failure, since the next line reads through the
    // optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->exitStatus(), status) << ::testing::PrintToString(words);
  }
  EXPECT_EQ(runFailure(std::make_exception_ptr(CommandError("indexOutOfRange"))).fullMessage(),
            "Error: indexOutOfRange");
  EXPECT_EQ(runFailure(std::make_exception_ptr(CommandError("x"))).exitStatus(), 1);
  // Running out of memory gets a fixed sentence of its own, because the text carried by the
  // standard exception differs between library implementations.
  EXPECT_EQ(runFailure(std::make_exception_ptr(std::bad_alloc())).fullMessage(),
            "Error: not enough memory to complete the command");
}

}  // namespace
}  // namespace bvx
