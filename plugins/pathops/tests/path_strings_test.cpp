// Encrypted path strings and the plain path queries, through the program.
#include <gtest/gtest.h>

#include "PathOpsProgram.h"

namespace {

using pathops_test::Answer;
using pathops_test::Envelope;
using pathops_test::PathOpsProgram;
using pathops_test::TestKey;
using pathops_test::TestKeyBase64;

// Sends path strings to the program and checks both the answer and what is left of the request in
// it. Every request runs in a process of its own, so a string encrypted in one run is decrypted in
// another with nothing shared but the key in the user settings. Encrypt supplies the valid
// encrypted items that later tests decrypt or parse. The point and direction queries run without a
// key.
Envelope WithKey(Envelope request) {
  request.mutable_user_settings()->set_settings10(TestKeyBase64());
  return request;
}

// Neither the key's text nor its bytes may travel back to the host.
void ExpectNoKeyIn(const Answer& answer) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(answer.envelope.has_value());
  EXPECT_FALSE(answer.envelope->has_user_settings());
  EXPECT_EQ(answer.frameBody.find(TestKeyBase64()), std::string::npos);
  // TestKey returns a reference to one static vector, so the two iterators belong to the same
  // range.
  const std::string keyBytes(TestKey().begin(), TestKey().end());
  // The first 16 bytes are the initialisation vector; the search is for the 32 key bytes after it.
  // It goes through the raw frame, so it does not depend on which field might carry them.
  EXPECT_EQ(answer.frameBody.find(keyBytes.substr(16)), std::string::npos);
}

// Encrypts all texts in one request and returns the results in the order of the answer. Without a
// readable answer it returns an empty list, which callers catch by comparing sizes before they
// index into it.
std::vector<std::string> Encrypt(const PathOpsProgram& program, const std::vector<std::string>& texts) {
  Envelope request;
  for (const std::string& text : texts) request.mutable_request_path_encrypt()->add_path_data(text);
  const Answer answer = program.Run(WithKey(request));
  EXPECT_EQ(answer.run.exitStatus, 0);
  ExpectNoKeyIn(answer);
  if (!answer.envelope) return {};
  // The request stays beside its answer.
  EXPECT_EQ(answer.envelope->request_path_encrypt().path_data_size(), static_cast<int>(texts.size()));
  const auto& encrypted = answer.envelope->response_path_encrypt().path_data();
  return {encrypted.begin(), encrypted.end()};
}

TEST(PathStrings, EncryptThenDecryptGivesThePathBack) {
  const PathOpsProgram program;
  const std::vector<std::string> texts{"M 0 0 L 10 0 L 10 10 Z", "M 1.5 2.25 C 3 4 5 6 7 8 Z"};
  const auto encrypted = Encrypt(program, texts);
  ASSERT_EQ(encrypted.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_NE(encrypted[i], texts[i]);
    EXPECT_EQ(encrypted[i].find("M 0 0"), std::string::npos);
    // Each item gets a decrypt request of its own, as that request holds a single path, while the
    // encrypt request holds a list.
    Envelope request;
    request.mutable_request_path_decrypt()->set_path_item(encrypted[i]);
    const Answer answer = program.Run(WithKey(request));
    EXPECT_EQ(answer.run.exitStatus, 0);
    ExpectNoKeyIn(answer);
    EXPECT_EQ(answer.envelope->response_path_decrypt().decrypted_path(), texts[i]);
    EXPECT_EQ(answer.envelope->request_path_decrypt().path_item(), encrypted[i]);
  }
}

// Unlike a decrypt request, a list with bad items still ends with status 0. A failed item becomes
// an empty string in its own place, so three items give three answers and the host can match them
// by index.
TEST(PathStrings, ParsePathAnswersTheWholeListAndFailsItemsOneByOne) {
  const PathOpsProgram program;
  const auto encrypted = Encrypt(program, {"M 0 0 L 1 1"});
  ASSERT_EQ(encrypted.size(), 1u);
  Envelope request;
  request.mutable_request_path_operation_parse_path()->add_path_data(encrypted[0]);
  request.mutable_request_path_operation_parse_path()->add_path_data("");
  request.mutable_request_path_operation_parse_path()->add_path_data("bm90IGFuIGVudmVsb3Bl");
  const Answer answer = program.Run(WithKey(request));
  EXPECT_EQ(answer.run.exitStatus, 0);
  ExpectNoKeyIn(answer);
  const auto& texts = answer.envelope->response_path_operation_parse_path().path_data();
  ASSERT_EQ(texts.size(), 3);
  // The decrypted path comes back as the second element of a bracketed list of quoted strings, not
  // as bare text.
  EXPECT_EQ(texts[0], "[\"{I:0,U:0}\",\"M 0 0 L 1 1\"]");
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], "");
  // This request is taken out of the answer, whereas encrypt and decrypt requests stay beside
  // theirs.
  EXPECT_FALSE(answer.envelope->has_request_path_operation_parse_path());
}

// A missing key does not fail an encrypt request: the status is 0 and each text gets an empty
// string. Decrypting without a key ends with status 5 instead.
TEST(PathStrings, EncryptWithoutKeyAnswersEmptyItems) {
  const PathOpsProgram program;
  Envelope request;
  request.mutable_request_path_encrypt()->add_path_data("M 0 0 L 1 1");
  request.mutable_request_path_encrypt()->add_path_data("M 2 2 L 3 3");
  const Answer answer = program.Run(request);
  EXPECT_EQ(answer.run.exitStatus, 0);
  ASSERT_TRUE(answer.envelope.has_value());
  ASSERT_EQ(answer.envelope->response_path_encrypt().path_data_size(), 2);
  EXPECT_EQ(answer.envelope->response_path_encrypt().path_data(0), "");
  EXPECT_EQ(answer.envelope->response_path_encrypt().path_data(1), "");
}

TEST(PathStrings, RequestsWithoutItemsAnswerNoResponse) {
  const PathOpsProgram program;
  // Calling a mutable accessor selects the request case even when nothing is filled in, so these
  // are known requests with nothing to work on, not requests without a case.
  std::vector<Envelope> requests(3);
  requests[0].mutable_request_path_encrypt();
  requests[1].mutable_request_path_operation_parse_path();
  requests[2].mutable_request_path_operation_get_path_points()->set_path("");
  for (const Envelope& request : requests) {
    const Answer answer = program.Run(WithKey(request));
    EXPECT_EQ(answer.run.exitStatus, 0);
    ASSERT_TRUE(answer.envelope.has_value());
    // No response member may be set at all, which the host can tell apart from a response that is
    // present but empty.
    EXPECT_EQ(answer.envelope->response_case(), Envelope::RESPONSE_NOT_SET);
    ExpectNoKeyIn(answer);
  }
}

TEST(PathStrings, DecryptFailuresFailTheRequestWithoutTheKey) {
  const PathOpsProgram program;
  const auto encrypted = Encrypt(program, {"M 0 0 L 1 1"});
  ASSERT_EQ(encrypted.size(), 1u);
  std::vector<uint8_t> otherKey = TestKey();
  otherKey[20] ^= 0x55;
  // Each row gives the item, whether the key goes with it, and the exact error expected. The first
  // two fail on a missing argument, each with its own message; the third has both arguments and
  // gets the general text.
  const struct {
    std::string item;
    bool withKey;
    std::string error;
  } cases[] = {
      {encrypted[0], false, "DecryptPath: key is empty"},
      {"", true, "DecryptPath: input is empty"},
      {"bm90IGFuIGVudmVsb3Bl", true, "EXCEPTION THROWN"},
  };
  for (const auto& c : cases) {
    Envelope request;
    request.mutable_request_path_decrypt()->set_path_item(c.item);
    const Answer answer = program.Run(c.withKey ? WithKey(request) : request);
    EXPECT_EQ(answer.run.exitStatus, 5) << c.error;
    ExpectNoKeyIn(answer);
    EXPECT_EQ(answer.envelope->response_error(), c.error);
    // The refused request stays beside the error, as it does beside a successful answer.
    EXPECT_TRUE(answer.envelope->has_request_path_decrypt());
  }
}

TEST(PathStrings, PathPointsAndDirection) {
  const PathOpsProgram program;
  Envelope request;
  request.mutable_request_path_operation_get_path_points()->set_path("M 1 2 L 3 4 L 5 -6 Z");
  Answer answer = program.Run(request);
  EXPECT_EQ(answer.run.exitStatus, 0);
  // This refers into answer, which the loop below overwrites, so the points have to be checked
  // before it.
  const auto& points = answer.envelope->response_path_operation_get_path_points().points();
  // Three points come from M and the two L commands; Z closes the path without adding one.
  ASSERT_EQ(points.size(), 3);
  EXPECT_EQ(points[2].x(), 5);
  EXPECT_EQ(points[2].y(), -6);
  EXPECT_TRUE(answer.envelope->has_request_path_operation_get_path_points());

  // Clockwise is meant with the y axis pointing up. The first square goes up to (0,10), right to
  // (10,10) and down to (10,0), so it is clockwise; drawn with y pointing down, as SVG does, it
  // would look the other way round. An empty path counts as not clockwise.
  for (const auto& [path, clockwise] : std::vector<std::pair<std::string, bool>>{
           {"M 0 0 L 0 10 L 10 10 L 10 0 Z", true}, {"M 0 0 L 10 0 L 10 10 L 0 10 Z", false}, {"", false}}) {
    Envelope direction;
    direction.mutable_request_path_operation_get_path_direction()->set_path(path);
    answer = program.Run(direction);
    EXPECT_EQ(answer.run.exitStatus, 0);
    // An unset response would read as false and match two of the three expectations, so its
    // presence is checked first. An empty path gets a response here, although the points query
    // gives none for it.
    ASSERT_TRUE(answer.envelope->has_response_path_operation_get_path_direction()) << path;
    EXPECT_EQ(answer.envelope->response_path_operation_get_path_direction().clockwise(), clockwise) << path;
  }
}

}  // namespace
