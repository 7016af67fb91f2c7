// Vector-fill requests through the program: placement, several paths, encrypted inputs
// and results, and the refusals.
#include <gtest/gtest.h>

#include "PathOpsProgram.h"

namespace {

using pathops_test::Answer;
using pathops_test::Envelope;
using pathops_test::PathOpsProgram;
using pathops_test::TestKeyBase64;

using pathops_test::kSquare;

using pathops_test::Placed;

// Builds a line-fill request with tool width 1. The fill message is created even for an empty path
// list, so the request still counts as a fill and can be refused for having no paths. Tests that
// need another fill type or no settings change the returned envelope.
Envelope FillRequest(const std::vector<NativePathOperation::PathData>& paths, double density = 50) {
  Envelope request;
  auto* fill = request.mutable_request_path_operation_do_vector_fill();
  for (const auto& path : paths) *fill->add_paths_to_fill() = path;
  fill->mutable_vector_fill_data()->set_fill_type(NativePathOperation::LINES_VFT);
  fill->mutable_vector_fill_data()->set_tool_width(1);
  fill->mutable_vector_fill_data()->set_density(density);
  return request;
}

TEST(VectorFillRequest, FillIsPlacedAtTheGroupOrigin) {
  const PathOpsProgram program;
  // Scaled by a half and moved to (20, 30): the group starts there and spans 50.
  const Answer answer = program.Run(FillRequest({Placed(kSquare, 0.5, 20, 30)}, 100));
  EXPECT_EQ(answer.run.exitStatus, 0);
  ASSERT_TRUE(answer.envelope.has_value());
  // A handled request is taken out of the envelope that carries the answer; a refused one stays in
  // it.
  EXPECT_FALSE(answer.envelope->has_request_path_operation_do_vector_fill());
  const auto& results = answer.envelope->response_path_operation_do_vector_fill().vector_fill_results();
  ASSERT_EQ(results.size(), 1);
  const auto& result = results[0];
  EXPECT_EQ(result.group_offset().x(), 20);
  EXPECT_EQ(result.group_offset().y(), 30);
  EXPECT_EQ(result.group_scale().width(), 0.5);
  EXPECT_EQ(result.group_scale().height(), 0.5);
  // The placed square spans 50, and 47.87 is 50 less the inset of 2.13 that the two-path test
  // shows at its own left edge. rfind with position 0 tests for a prefix without searching
  // further.
  EXPECT_TRUE(result.path().rfind("M 47.87 ", 0) == 0) << result.path();
  // Strokes inset by 2.13 on both sides measure 45.74, hence the range between 45 and 50.
  EXPECT_GT(result.layer_native_size().width(), 45);
  EXPECT_LT(result.layer_native_size().width(), 50);
  EXPECT_FALSE(result.has_layer_offset());
  EXPECT_EQ(result.path().back(), '7');  // trimmed of its last blank
}

TEST(VectorFillRequest, TwoPathsAnswerOneResultWithTheFirstPathsStrokesFirst) {
  const PathOpsProgram program;
  const Answer answer = program.Run(FillRequest({Placed(kSquare, 1, 0, 0), Placed(kSquare, 1, 200, 0)}));
  EXPECT_EQ(answer.run.exitStatus, 0);
  const auto& results = answer.envelope->response_path_operation_do_vector_fill().vector_fill_results();
  ASSERT_EQ(results.size(), 1);
  const std::string& path = results[0].path();
  EXPECT_EQ(path.rfind("M 2.13 5.67 97.87 5.67 ", 0), 0u) << path;
  EXPECT_NE(path.find("M 202.13 5.67 297.87 5.67 "), std::string::npos) << path;
  // The check above also guards this one: if 202.13 were absent, find would give npos and the
  // comparison would hold for the wrong reason.
  EXPECT_LT(path.find("97.87 96.39"), path.find("202.13"));
  // From the first square's left inset to the second's right one: 297.87 - 2.13 = 295.74.
  EXPECT_NEAR(results[0].layer_native_size().width(), 295.74, 1e-9);
}

// Three runs build on each other: the first encrypts the square, the second fills it beside a
// plain square, the third parses the encrypted result to show what it holds. Each envelope needs
// the key set anew.
TEST(VectorFillRequest, EncryptedInputsGiveAnEncryptedResult) {
  const PathOpsProgram program;
  Envelope encrypt;
  encrypt.mutable_user_settings()->set_settings10(TestKeyBase64());
  encrypt.mutable_request_path_encrypt()->add_path_data(kSquare);
  const Answer encrypted = program.Run(encrypt);
  ASSERT_EQ(encrypted.envelope->response_path_encrypt().path_data_size(), 1);
  const std::string secretSquare = encrypted.envelope->response_path_encrypt().path_data(0);

  // One encrypted input among plain ones is enough for the whole result to be encrypted.
  Envelope fill = FillRequest({Placed(secretSquare, 1, 0, 0, true), Placed(kSquare, 1, 0, 200)});
  fill.mutable_user_settings()->set_settings10(TestKeyBase64());
  const Answer answer = program.Run(fill);
  EXPECT_EQ(answer.run.exitStatus, 0);
  // The key sent with the request must not come back in the answer.
  EXPECT_EQ(answer.frameBody.find(TestKeyBase64()), std::string::npos);
  const std::string& result = answer.envelope->response_path_operation_do_vector_fill().vector_fill_results(0).path();
  // The blank matters: a lone M can occur in encrypted text, while M with a blank would be a path
  // command.
  EXPECT_EQ(result.find("M "), std::string::npos);

  Envelope parse;
  parse.mutable_user_settings()->set_settings10(TestKeyBase64());
  parse.mutable_request_path_operation_parse_path()->add_path_data(result);
  const Answer parsed = program.Run(parse);
  const std::string& list = parsed.envelope->response_path_operation_parse_path().path_data(0);
  // The info entry comes first and lists one source, the encrypted input; the plain square adds
  // none. The strokes follow as ordinary path text.
  EXPECT_EQ(list.rfind("[\"{V:[{I:0,U:0},]}\",\"M 2.13 5.67 97.87 5.67 ", 0), 0u) << list;
}

TEST(VectorFillRequest, EncryptedInputWithoutKeyIsRefused) {
  const PathOpsProgram program;
  const Answer answer = program.Run(FillRequest({Placed("c2VjcmV0", 1, 0, 0, true)}));
  EXPECT_EQ(answer.run.exitStatus, 5);
  EXPECT_EQ(answer.envelope->response_error(), "Encrypted path requires a path encryption key to be set");
  // The handler never returned: its request stays, and only the error is answered.
  EXPECT_TRUE(answer.envelope->has_request_path_operation_do_vector_fill());
}

TEST(VectorFillRequest, Refusals) {
  const PathOpsProgram program;
  Envelope withoutPaths = FillRequest({});
  Envelope withoutSettings = FillRequest({Placed(kSquare, 1, 0, 0)});
  // Reading an unset message gives its default values, so the refusal speaks of the fill type and
  // not of absent settings.
  withoutSettings.mutable_request_path_operation_do_vector_fill()->clear_vector_fill_data();
  // Scale 4 makes the square 400 wide, which the line fill refuses.
  Envelope tooLarge = FillRequest({Placed(kSquare, 4, 0, 0)});
  Envelope emptyPattern = FillRequest({Placed("", 1, 0, 0)});
  // With the pattern type set, the empty path gets as far as the pattern fill and is refused under
  // that fill's name.
  emptyPattern.mutable_request_path_operation_do_vector_fill()->mutable_vector_fill_data()->set_fill_type(
      NativePathOperation::PATTERN_VFT);
  const struct {
    Envelope request;
    std::string error;
  } cases[] = {
      {withoutPaths, "VectorFill: no paths to fill"},
      {withoutSettings, "VectorFill: Unknown or unimplemented fill type"},
      {tooLarge, "LineFill: Unknown error"},
      {emptyPattern, "PatternFill: Unknown error"},
      {FillRequest({Placed("M 0 0 L 10 0 L nan 10 L 0 10 Z", 1, 0, 0)}),
       "VectorFill: path coordinates must be finite and placed within 5e14"},
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(c.request);
    EXPECT_EQ(answer.run.exitStatus, 5) << c.error;
    ASSERT_TRUE(answer.envelope.has_value());
    EXPECT_EQ(answer.envelope->response_error(), c.error);
  }
}

TEST(VectorFillRequest, InactiveContoursAreNotFilled) {
  const PathOpsProgram program;
  NativePathOperation::PathData data = Placed(kSquare + " M 200 0 L 300 0 L 300 100 L 200 100 Z", 1, 0, 0);
  // The flags are bits in contour order: 2 is binary 10, so contour 0 is off and contour 1 is on.
  data.add_contour_active_flags(2);  // only the second square
  const Answer answer = program.Run(FillRequest({data}));
  EXPECT_EQ(answer.run.exitStatus, 0);
  const auto& result = answer.envelope->response_path_operation_do_vector_fill().vector_fill_results(0);
  // The origin is measured on the active contour alone, so it lies at 200 and the strokes below
  // start at 2.13, not at 202.13.
  EXPECT_EQ(result.group_offset().x(), 200);
  EXPECT_EQ(result.path().rfind("M 2.13 5.67 97.87 5.67 ", 0), 0u) << result.path();
}

}  // namespace
