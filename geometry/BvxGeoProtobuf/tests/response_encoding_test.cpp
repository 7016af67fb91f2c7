// The answers' bytes: the pairs of path-overlapping-pairs, encoded from the printed lines,
// must be the bytes of the message the dispatch builds from them, for every form a pair
// and an id can take; an answer longer than a frame is the command's error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "BvxGeoProtobuf/ResponseEncoding.h"
#include "ServiceTestSupport.h"

namespace bvx {
namespace {

TEST(ResponseEncoding, PairsAreTheBytesOfTheDispatchesMessage) {
  const std::string longId(200, 'i');
  struct Case {
    std::string command;  // a Command in text format
    std::string output;   // what the stand-in prints
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"(path_overlapping_pairs { pathDataStrings: ["A", "B"] })", "", ""},
      {R"(id: "7" path_overlapping_pairs { pathDataStrings: ["A"] })", "0,1\n", ""},
      // Values of 0 are left out, larger ones take more bytes, negative ones ten.
      {R"(id: "7" path_overlapping_pairs { })", "0,0\n127,128\n16383,16384\n2147483647,5\n", ""},
      {R"(path_overlapping_pairs { })", "-1,3\n-2147483648,-1\n", ""},
      // Lines of white space are dropped, pieces that are no integer skipped.
      {R"(path_overlapping_pairs { })", "\n  \n1,2\n\n3,x,4\n,5,,6,\n", ""},
      {"id: \"" + longId + "\" path_overlapping_pairs { }", "1,2\n", ""},
      // A line without exactly two integers fails the output; an error text the command.
      {R"(id: "7" path_overlapping_pairs { })", "1,2\n1,2,3\n", ""},
      {R"(id: "7" path_overlapping_pairs { })", "1\n", ""},
      {R"(id: "7" path_overlapping_pairs { })", "1,2\n", "\nError: the command failed"},
      // Other commands are the dispatch's messages encoded.
      {R"(id: "a" curve_value { t: 0.5 curveData: "M0 0L1 1" })", "0.5,0.5\n", ""},
      {R"(id: "a" path_union { pathData: "A" otherPathData: "B" })", "", "\nError: failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " printing " + c.output);
    const BvxGeo::Command command = testing::fromText<BvxGeo::Command>(c.command);
    testing::FakeCommandLine encoding;
    encoding.printed = {c.output, c.error};
    testing::FakeCommandLine dispatching;
    dispatching.printed = {c.output, c.error};
    EXPECT_EQ(encodedResponse(command, encoding.runner()),
              serialized(executeCommand(command, dispatching.runner())));
    EXPECT_EQ(encoding.calls, dispatching.calls);
  }
}

// Pairs of negative numbers take 24 bytes encoded for the 6 of their line: 11,184,811 of
// them pass the frame by a few bytes.
TEST(ResponseEncoding, AnAnswerLongerThanAFrameIsTheCommandsError) {
  std::string output;
  for (int k = 0; k < 11'184'811; ++k) output += "-1,-1\n";
  testing::FakeCommandLine commandLine;
  commandLine.printed = {std::move(output), ""};
  BvxGeo::CommandResponse answer;
  ASSERT_TRUE(answer.ParseFromString(
      encodedResponse(testing::fromText<BvxGeo::Command>(R"(id: "7" path_overlapping_pairs { })"),
                      commandLine.runner())));
  EXPECT_TRUE(testing::sameMessage(answer, testing::fromText<BvxGeo::CommandResponse>(
                                               R"(id: "7" error_response {
                       path_overlapping_pairs_response_error_code: UNKNOWN
                       detail: "\nError: the answer takes 268435474 bytes, more than the 268435456 bytes one frame may carry"
                     })")));
}

}  // namespace
}  // namespace bvx
