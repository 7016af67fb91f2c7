// bvxgeo-server as the host runs it: its command line, its frames, how it ends, and its
// text shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxGeo.pb.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "testkit/CrossingCombs.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace bvx {
namespace {

// Runs the built server as a child process and judges it from outside, by exit status, standard
// output and standard error. Most tests feed it a stream of length-prefixed Command frames, split
// the output back into frames and parse the answers in order. Others give the text shell command
// lines and compare the printed text. The helpers build the process run, a framed message and the
// curve-bounds command that often serves to show that the server still answers.
testkit::ProgramResult server(std::vector<std::string> arguments, std::string input) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bvxgeo-server");
  run.arguments = std::move(arguments);
  run.input = std::move(input);
  return testkit::RunProgram(run);
}

std::string frame(const google::protobuf::MessageLite& message) {
  return testkit::Frame(serialized(message));
}

BvxGeo::Command curveBounds(const std::string& id, const std::string& curve) {
  BvxGeo::Command command;
  command.set_id(id);
  command.mutable_curve_bounds()->set_curvedata(curve);
  return command;
}

TEST(ServerProgram, VersionAndHelpEndWithStatusZero) {
  const testkit::ProgramResult version = server({"--version"}, "");
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "0.5.11\n");
  const testkit::ProgramResult help = server({"--help"}, "");
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("Brivex Geometry Command Execution Server"), std::string::npos);
  EXPECT_NE(help.out.find("protobuf-shell"), std::string::npos);
  EXPECT_NE(help.out.find("text-shell"), std::string::npos);
  const testkit::ProgramResult unknown = server({"--bogus"}, "");
  EXPECT_NE(unknown.exitStatus, 0);
  // The complaint about an unknown option must not appear on standard output, where a host expects
  // frames.
  EXPECT_EQ(unknown.out, "");
}

TEST(ServerProgram, TheProtobufShellIsTheDefaultAndAnswersEveryFrameWithOne) {
  BvxGeo::Command withoutCase;
  withoutCase.set_id("no case");
  // Five frames: a good command, an empty payload, a Command with an id but no case, bytes that do
  // not parse, and a command whose curve text is wrong. Only the last of the faulty ones names a
  // command, so only it can get an error with an id.
  const std::string input = frame(curveBounds("1", "M 0 0 L 10 5")) + testkit::LengthPrefix(0) +
                            frame(withoutCase) + testkit::Frame("\xff\xff garbage") +
                            frame(curveBounds("2", "not a curve"));
  // The same stream goes through the default and the named shell, so both must give the same five
  // answers.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"protobuf-shell"}}) {
    const testkit::ProgramResult result = server(arguments, input);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto answers = testkit::Unframe(result.out);
    ASSERT_TRUE(answers);
    ASSERT_EQ(answers->size(), 5u);
    BvxGeo::CommandResponse first;
    ASSERT_TRUE(first.ParseFromString((*answers)[0]));
    // The box runs from 0,0 to 10,5; only its width and height appear in the text.
    EXPECT_EQ(first.ShortDebugString(),
              "id: \"1\" curve_bounds_response { bounds { width: 10 height: 5 } }");
    // An empty frame, a Command without a case (its id not echoed) and bytes that are no
    // Command: the empty response each.
    EXPECT_EQ((*answers)[1], "");
    EXPECT_EQ((*answers)[2], "");
    EXPECT_EQ((*answers)[3], "");
    BvxGeo::CommandResponse failed;
    ASSERT_TRUE(failed.ParseFromString((*answers)[4]));
    EXPECT_EQ(failed.id(), "2");
    EXPECT_EQ(failed.error_response().code_case(),
              BvxGeo::ErrorResponse::kCurveBoundsResponseErrorCode);
  }
}

TEST(ServerProgram, ACleanEndIsSilentAndABrokenOneFailsWithoutAnAnswer) {
  struct Case {
    std::string input;
    bool clean;
  };
  // Four zero bytes are the length prefix of an empty frame, a complete exchange. The broken
  // inputs are one byte of a two-byte payload, one byte of a four-byte prefix, a negative length
  // and an oversized one.
  const Case cases[] = {
      {"", true},
      {std::string(4, '\0'), true},
      {testkit::LengthPrefix(2) + "A", false},
      {std::string("\x03", 1), false},
      {testkit::LengthPrefix(-1), false},
      // Far beyond what a frame may hold: refused before anything is allocated or read.
      {testkit::LengthPrefix(0x7fffffff) + "xyz", false},
  };
  for (const Case& c : cases) {
    const testkit::ProgramResult result = server({}, c.input);
    EXPECT_EQ(result.exitStatus == 0, c.clean) << ::testing::PrintToString(c.input) << result.err;
    EXPECT_FALSE(result.timedOut);
    // No input gives no output, and an empty frame is answered by an empty frame, again four zero
    // bytes. A broken input must leave standard output empty.
    EXPECT_EQ(result.out, c.clean && !c.input.empty() ? std::string(4, '\0') : "");
  }
  // Frames answered before the break stay answered.
  const testkit::ProgramResult partial = server({}, frame(curveBounds("1", "M0 0L1 1")) + "\x09");
  // The stray byte 0x09 begins a second length prefix that never completes, so the run fails
  // although the first frame was good.
  EXPECT_NE(partial.exitStatus, 0);
  const auto answers = testkit::Unframe(partial.out);
  ASSERT_TRUE(answers);
  EXPECT_EQ(answers->size(), 1u);
}

// Every frame whose text is no UTF-8 makes the protocol-buffer runtime report it: a host
// that never reads the server's standard error must still have every frame answered, and
// finds only the first few reports there.
TEST(ServerProgram, AnswersEveryFrameWhileItsStandardErrorIsLeftUnread) {
  std::string notUTF8 = serialized(curveBounds("1", "M0 0L1 1"));
  // The byte 0xff occurs in no UTF-8 text. Replacing one byte by one byte keeps the lengths inside
  // the message right, so the text is its only fault.
  notUTF8[notUTF8.find('L')] = '\xff';
  std::string input;
  for (int k = 0; k < 2000; ++k) input += testkit::Frame(notUTF8);
  // A good frame at the end shows that the server got through all the bad ones and still works.
  input += frame(curveBounds("2", "M 0 0 L 10 5"));
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bvxgeo-server");
  run.input = input;
  run.standardErrorUnread = true;
  const testkit::ProgramResult result = testkit::RunProgram(run);
  // A server blocked on writing to the unread standard error would show up here as a run out of
  // time.
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  const auto answers = testkit::Unframe(result.out);
  ASSERT_TRUE(answers);
  ASSERT_EQ(answers->size(), 2001u);
  // Index 1999 is the last of the 2,000 bad frames; its parse fails, so its answer is the empty
  // response.
  EXPECT_EQ((*answers)[1999], "");
  BvxGeo::CommandResponse last;
  ASSERT_TRUE(last.ParseFromString(answers->back()));
  EXPECT_EQ(last.ShortDebugString(),
            "id: \"2\" curve_bounds_response { bounds { width: 10 height: 5 } }");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < result.err.size();) {
    const std::size_t end = result.err.find('\n', start);
    // Every line must end in a line feed, so a message cut off in the middle of its line fails the
    // test.
    ASSERT_NE(end, std::string::npos) << result.err;
    lines.push_back(result.err.substr(start, end - start));
    start = end + 1;
  }
  // ProtobufLog.cpp shows 8 messages, turns the ninth into the closing notice and drops the rest:
  // 8 + 1 = 9 lines. A change of mostMessagesShown must be followed here.
  ASSERT_EQ(lines.size(), 9u) << result.err;
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_TRUE(lines[k].starts_with("bvxgeo-server: protocol-buffer runtime: String field "))
        << lines[k];
  }
  EXPECT_EQ(lines[8],
            "bvxgeo-server: further messages of the protocol-buffer runtime are not shown");
}

// Paths whose boxes all meet: 2,000 strips rising at 45 degrees a unit apart, of which no
// two overlap, are answered with no pair; 300 copies of one triangle with all 44,850.
TEST(ServerProgram, AnswersTheOverlappingPairsOfPathsWhoseBoxesAllMeet) {
  BvxGeo::Command strips;
  strips.set_id("strips");
  // Strip k is 0.5 high at each x and the next one starts 1 further along y, which leaves a gap of
  // 0.5. Its box spans y from k to k + 2100.5, so even the boxes of strips 0 and 1999 meet and
  // boxes alone can rule out no pair.
  for (int k = 0; k < 2000; ++k) {
    strips.mutable_path_overlapping_pairs()->add_pathdatastrings("M0 " + std::to_string(k) +
                                                                 "l2100 2100l0 0.5l-2100-2100Z");
  }
  BvxGeo::Command copies;
  copies.set_id("copies");
  for (int k = 0; k < 300; ++k) {
    copies.mutable_path_overlapping_pairs()->add_pathdatastrings("M0 0L4 0L4 4Z");
  }
  const testkit::ProgramResult result = server({}, frame(strips) + frame(copies));
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const auto answers = testkit::Unframe(result.out);
  ASSERT_TRUE(answers);
  ASSERT_EQ(answers->size(), 2u);
  BvxGeo::CommandResponse apart;
  ASSERT_TRUE(apart.ParseFromString((*answers)[0]));
  EXPECT_EQ(apart.id(), "strips");
  // An error would also read as zero pairs, so the response itself must be present before its
  // count means anything.
  ASSERT_TRUE(apart.has_path_overlapping_pairs_response());
  EXPECT_EQ(apart.path_overlapping_pairs_response().pairs_size(), 0);
  BvxGeo::CommandResponse answered;
  ASSERT_TRUE(answered.ParseFromString((*answers)[1]));
  EXPECT_EQ(answered.id(), "copies");
  const auto& pairs = answered.path_overlapping_pairs_response().pairs();
  ASSERT_EQ(pairs.size(), 300 * 299 / 2);
  // The pairs come ordered by first, then second index. Those starting with 0 are (0, 1) to (0,
  // 299) and fill places 0 to 298, so place 299 holds (1, 2).
  EXPECT_EQ(pairs[299].first(), 1);
  EXPECT_EQ(pairs[299].second(), 2);
  EXPECT_EQ(pairs[pairs.size() - 1].first(), 298);
  EXPECT_EQ(pairs[pairs.size() - 1].second(), 299);
}

// Many commands of every kind, answers read back strictly frame by frame.
TEST(ServerProgram, ALongMixedStreamReadsBackAsFrames) {
  std::string input;
  std::vector<std::string> ids;
  for (int i = 0; i < 300; ++i) {
    BvxGeo::Command command;
    command.set_id(std::to_string(i));
    switch (i % 5) {
      case 0:
        command.mutable_path_union()->set_pathdata("M0 0L4 0L4 4Z");
        // The start of the second triangle moves through 0 to 6, which varies the unions along the
        // stream.
        command.mutable_path_union()->set_otherpathdata("M" + std::to_string(i % 7) +
                                                        " 0L9 0L9 9Z");
        break;
      case 1: command.mutable_path_convert_svg()->set_pathdata("M0 0L1 1"); break;
      case 2:
        command.mutable_path_contour()->set_pathdata("M0 0L1 1");
        // The path has a single contour and the indices run 2, 7, 12 and on, all past it. The
        // checks below accept a result or an error, as long as the id and a case are set.
        command.mutable_path_contour()->set_index(i);
        break;
      case 3:
        command.mutable_curve_intersections()->set_curvedataa("M0 0L9 9");
        command.mutable_curve_intersections()->set_curvedatab("M0 9L9 0");
        break;
      default: command.mutable_svg_validate()->set_svg("<svg/>"); break;
    }
    input += frame(command);
    // The ids are kept in the order sent; comparing them place by place shows that no answer is
    // lost, doubled or out of turn.
    ids.push_back(command.id());
  }
  const testkit::ProgramResult result = server({}, input);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const auto answers = testkit::Unframe(result.out);
  ASSERT_TRUE(answers);
  ASSERT_EQ(answers->size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    BvxGeo::CommandResponse answer;
    ASSERT_TRUE(answer.ParseFromString((*answers)[i]));
    EXPECT_EQ(answer.id(), ids[i]);
    EXPECT_NE(answer.type_case(), BvxGeo::CommandResponse::TYPE_NOT_SET);
  }
}

// An operation the kernel refuses as too much work (two combs laid across each other cross
// 4 million times) is answered with its command's error, and the shell goes on answering;
// the text shell ends at it as at any failing line.
TEST(ServerProgram, AnOperationBeyondTheWorkLimitIsAnsweredAndTheNextCommandToo) {
  const testkit::CombPathData combs = testkit::CrossingCombs(1000);
  BvxGeo::Command refused;
  refused.set_id("combs");
  refused.mutable_path_intersection()->set_pathdata(combs.upright);
  refused.mutable_path_intersection()->set_otherpathdata(combs.across);
  const testkit::ProgramResult result =
      server({}, frame(refused) + frame(curveBounds("next", "M 0 0 L 10 5")));
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_FALSE(result.timedOut);
  const auto answers = testkit::Unframe(result.out);
  ASSERT_TRUE(answers);
  ASSERT_EQ(answers->size(), 2u);
  BvxGeo::CommandResponse failed;
  ASSERT_TRUE(failed.ParseFromString((*answers)[0]));
  EXPECT_EQ(failed.id(), "combs");
  // The error code is the one of the refused command, so a host can tell which operation failed.
  EXPECT_EQ(failed.error_response().code_case(),
            BvxGeo::ErrorResponse::kPathIntersectionResponseErrorCode);
  EXPECT_NE(failed.error_response().detail().find("exceeds the geometry kernel's work limit"),
            std::string::npos)
      << failed.error_response().detail();
  BvxGeo::CommandResponse next;
  ASSERT_TRUE(next.ParseFromString((*answers)[1]));
  EXPECT_EQ(next.ShortDebugString(),
            "id: \"next\" curve_bounds_response { bounds { width: 10 height: 5 } }");

  // Three lines: the first prints its bounds, the union fails at the work limit, and the third
  // must not run.
  const testkit::ProgramResult text =
      server({"text-shell"}, "curve-bounds -- \"M 0 0 L 10 5\"\npath-union -- \"" + combs.upright +
                                 "\" \"" + combs.across + "\"\ncurve-bounds -- \"M 0 0 L 1 1\"\n");
  EXPECT_NE(text.exitStatus, 0);
  EXPECT_FALSE(text.timedOut);
  // Compared whole, because bounds printed by the third line would show up after these.
  EXPECT_EQ(text.out, "0.0,0.0,10.0,5.0\n");
  EXPECT_TRUE(
      text.err.starts_with("Error: the path operation exceeds the geometry kernel's "
                           "work limit"))
      << text.err;
}

TEST(ServerProgram, TheTextShellRunsLinesUntilOneFailsOrAsksForHelp) {
  const testkit::ProgramResult bounds =
      server({"text-shell"}, "curve-bounds -- \"M 0 0 L 10 5\"\n");
  // A request for help ends the shell through a CommandLineFailure as well, but with status 0.
  EXPECT_EQ(bounds.exitStatus, 0);
  // The end of input reads as an empty line, which asks for the command set's help.
  EXPECT_TRUE(
      bounds.out.starts_with("0.0,0.0,10.0,5.0\nOVERVIEW: Brivex Geometry Command Line Interface"))
      << bounds.out;

  // The first line prints 2. The second has its curve unquoted, so it splits into the six words M,
  // 0, 0, L, 10 and 5 where one is wanted, and fails. The third is not reached, so the output is
  // the 2 alone.
  const testkit::ProgramResult lines = server({"text-shell"},
                                              "path-contour-count -- \"M0 0L1 1 M2 2L3 3\"\n"
                                              "curve-bounds -- M 0 0 L 10 5\n"
                                              "path-contour-count -- \"\"\n");
  EXPECT_NE(lines.exitStatus, 0);
  EXPECT_EQ(lines.out, "2\n");
  EXPECT_TRUE(lines.err.starts_with("Error: ")) << lines.err;

  // A non-ASCII character inside a quoted path is dropped before the line runs.
  const testkit::ProgramResult accented =
      server({"text-shell"}, "path-contour-count -- \"M0 0L1\xC3\xA9 1\"\n");
  // Both bytes of the character are dropped, which leaves M0 0L1 1 with its one contour. Only the
  // start is compared, since the help follows at the end of input.
  EXPECT_TRUE(accented.out.starts_with("1\n")) << accented.out << accented.err;

  // Three spaces give no words, so this line counts as empty and asks for help; the curve line
  // after it is not run.
  const testkit::ProgramResult blank =
      server({"text-shell"}, "   \ncurve-bounds -- \"M0 0L1 1\"\n");
  EXPECT_EQ(blank.exitStatus, 0);
  EXPECT_TRUE(blank.out.starts_with("OVERVIEW: Brivex Geometry Command Line Interface"))
      << blank.out;

  const testkit::ProgramResult version =
      server({"text-shell"}, "--version\ncurve-bounds -- \"M0 0L1 1\"\n");
  EXPECT_EQ(version.exitStatus, 0);
  // This is the command set's own version, which serverConfiguration() copies into the root, so
  // both places print the same. The whole comparison also shows that the second line did not run.
  EXPECT_EQ(version.out, "0.5.11\n");
}

}  // namespace
}  // namespace bvx
