// Trace-image requests through the program: the host's packed words, the traced text
// and the refusals of images whose data does not cover them.
#include <gtest/gtest.h>

#include "PathOpsProgram.h"

namespace {

using pathops_test::Answer;
using pathops_test::Envelope;
using pathops_test::PathOpsProgram;

// Packs rows of "0"/"1" as the host does: pixel i is bit i mod 31 of word i div 31.
std::vector<int32_t> Pack(const std::vector<std::string>& rows) {
  std::string pixels;
  for (const std::string& row : rows) pixels += row;
  std::vector<int32_t> words((pixels.size() + 30) / 31, 0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == '1') words[i / 31] |= int32_t(1) << (i % 31);
  }
  return words;
}

Envelope TraceRequest(int width, int height, const std::vector<int32_t>& words, int alphaMax = 0) {
  Envelope request;
  auto* data = request.mutable_request_path_trace_image()->mutable_trace_image_data();
  data->mutable_image_data()->Add(words.begin(), words.end());
  data->set_image_width(width);
  data->set_image_height(height);
  data->set_alpha_max(alphaMax);
  data->set_opp_tolerance(0.2);
  data->set_turn_policy(4);
  request.mutable_user_settings()->set_settings10(pathops_test::TestKeyBase64());
  return request;
}

TEST(TraceRequest, BitmapWithHolesIsTracedIntoOutlinesHolesAndIslands) {
  const PathOpsProgram program;
  // A frame with a hole holding a dot, and a separate 2 × 2 block.
  const std::vector<std::string> rows{"11111000", "10001011", "10101011", "10001000", "11111000"};
  const Answer answer = program.Run(TraceRequest(8, 5, Pack(rows)));
  EXPECT_EQ(answer.run.exitStatus, 0);
  ASSERT_TRUE(answer.envelope.has_value());
  EXPECT_FALSE(answer.envelope->has_request_path_trace_image());
  EXPECT_FALSE(answer.envelope->has_user_settings());
  // The frame, its hole (two blanks before M), the dot in the hole after all holes,
  // then the block, a sibling of the frame (one blank).
  EXPECT_EQ(answer.envelope->response_path_trace_image().fxg(),
            " M 0 3 L 0 0 3 0 5 0 5 3 5 5 3 5 0 5 0 3 Z  M 4 3 L 4 1 3 1 1 1 1 3 1 4 3 4\n"
            "4 4 4 3 Z M 2 3 L 2 2 3 2 3 2 3 3 3 3 3 3 2 3 2 3 Z M 6 2 L 6 1 7 1 8 1 8 2\n"
            "8 3 7 3 6 3 6 2 Z");
}

TEST(TraceRequest, PixelsContinueIntoTheNextWordAfter31) {
  const PathOpsProgram program;
  // 31 × 2: pixel 31 (the first of row 1) is bit 0 of the second word.
  const Answer answer = program.Run(TraceRequest(31, 2, {0, 1}));
  EXPECT_EQ(answer.run.exitStatus, 0);
  EXPECT_EQ(answer.envelope->response_path_trace_image().fxg(), " M 0 2 L 0 1 1 1 1 1 1 2 1 2 1 2 0 2 0 2 Z");
}

TEST(TraceRequest, ImagesWithoutPixelsGiveAnEmptyTrace) {
  const PathOpsProgram program;
  for (const auto& [width, height] :
       std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {-3, 4}, {-3, -4}, {4, -2147483647}}) {
    const Answer answer = program.Run(TraceRequest(width, height, {}));
    EXPECT_EQ(answer.run.exitStatus, 0) << width << "x" << height;
    ASSERT_TRUE(answer.envelope.has_value());
    EXPECT_TRUE(answer.envelope->has_response_path_trace_image());
    EXPECT_EQ(answer.envelope->response_path_trace_image().fxg(), "");
  }
}

TEST(TraceRequest, DataShorterThanTheImageIsRefused) {
  const PathOpsProgram program;
  const struct {
    int width, height;
    std::vector<int32_t> words;
  } cases[] = {
      // clang-format off
      {31, 2, {1}},
      {8, 8, {-1}},  // 64 pixels need three words
      {16384, 16384, {1, 2, 3}},  // the largest image, with too few words
      // clang-format on
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(TraceRequest(c.width, c.height, c.words));
    EXPECT_EQ(answer.run.exitStatus, 5) << c.width;
    ASSERT_TRUE(answer.envelope.has_value());
    EXPECT_EQ(answer.envelope->response_error(), "TraceImage: image data is shorter than the image size");
    EXPECT_FALSE(answer.envelope->has_user_settings());
  }
}

TEST(TraceRequest, ImagesBeyondTheLargestTracedAreRefusedBeforeAnythingIsSized) {
  const PathOpsProgram program;
  const std::string limitError = "TraceImage: the image is larger than 268435456 pixels";
  // One pixel row beyond 16384 × 16384, with every word it needs: carrying the data
  // does not make it traceable.
  const std::vector<int32_t> coveringWords((int64_t(16385) * 16384 + 30) / 31, 0);
  const struct {
    int width, height;
    std::vector<int32_t> words;
  } cases[] = {
      {16384, 16385, coveringWords},
      {16385, 16384, {}},
      // The product overflows 32 bits: it is taken in 64.
      {65536, 65536, {1, 2, 3}},
      {2147483647, 2147483647, {}},
  };
  for (const auto& c : cases) {
    const Answer answer = program.Run(TraceRequest(c.width, c.height, c.words));
    EXPECT_EQ(answer.run.exitStatus, 5) << c.width << "x" << c.height;
    ASSERT_TRUE(answer.envelope.has_value());
    EXPECT_EQ(answer.envelope->response_error(), limitError);
  }
}

}  // namespace
