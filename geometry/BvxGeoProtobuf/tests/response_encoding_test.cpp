// The answers' bytes: the pairs of path-overlapping-pairs, encoded from the printed lines,
// must be the bytes of the message the dispatch builds from them, for every form a pair
// and an id can take; an answer longer than may be carried is the command's error.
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

// An answer is the command's error only once it is longer than may be carried: one that
// takes exactly the most bytes is answered, one byte more is refused, for the pairs
// encoded from their lines as for any other answer.
TEST(ResponseEncoding, AnAnswerPastWhatMayBeCarriedIsTheCommandsError) {
  struct Case {
    std::string command;
    std::string output;
    std::string errorCase;
  };
  const Case cases[] = {
      {R"(id: "7" path_overlapping_pairs { })", "-1,-1\n0,5\n300,2\n",
       "path_overlapping_pairs_response_error_code"},
      {R"(id: "7" curve_value { t: 0.5 curveData: "M0 0L1 1" })", "0.5,0.5\n",
       "curve_value_response_error_code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const BvxGeo::Command command = testing::fromText<BvxGeo::Command>(c.command);
    testing::FakeCommandLine commandLine;
    commandLine.printed = {c.output, ""};
    const std::string answer = encodedResponse(command, commandLine.runner());
    BvxGeo::CommandResponse decoded;
    ASSERT_TRUE(decoded.ParseFromString(answer));
    ASSERT_FALSE(decoded.has_error_response());
    EXPECT_EQ(encodedResponse(command, commandLine.runner(), answer.size()), answer);

    BvxGeo::CommandResponse refused;
    ASSERT_TRUE(
        refused.ParseFromString(encodedResponse(command, commandLine.runner(), answer.size() - 1)));
    EXPECT_TRUE(testing::sameMessage(
        refused, testing::fromText<BvxGeo::CommandResponse>(
                     "id: \"7\" error_response { " + c.errorCase +
                     ": UNKNOWN detail: \"\\nError: the answer takes " +
                     std::to_string(answer.size()) + " bytes, more than the " +
                     std::to_string(answer.size() - 1) + " bytes one answer may carry\" }")));
  }
}

}  // namespace
}  // namespace bvx
