// The reported cases of weld and slice, placed as the host placed them and handed to the
// engine as the handlers hand them, each judged exactly: wrong areas from cubics crossed
// by their chords, a frame and a repeated square read under parity, nearly identical
// operands with a cubic, and well-defined operands refused.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PluginJudging.h"
#include "region_judge/ShapeTexts.h"

namespace pathops_judged {
namespace {

struct ReportedWeldSlice {
  const char* name;
  std::vector<std::string> operands;  // as the host sent them
  double hostScale;                   // the transform's a = d
  bool slice;                         // sliced, else welded
};

std::vector<ReportedWeldSlice> ReportedWeldSlices() {
  return {
      {"WeldOfCubicsCrossedByTheirChords", {"M 0 3 C 1 6 5 0 6 3 Z", "M 0 5 C 3 6 3 0 6 1 Z"}, 166.667, false},
      {"SliceOfCubicsCrossedByTheirChords", {"M 0 1 C 4 6 5 1 6 2 Z", "M 1 5 C 2 6 1 0 6 4 Z"}, 166.667, true},
      {"SliceBySquareFrameUnderParity",
       {"M 0 0 L 1 0 L 1 1 L 0 1 Z M 4 4 L 5 4 L 5 5 L 4 5 Z", "M 0 0 L 2 0 L 2 2 L 0 2 Z M 0 0 L 6 0 L 6 6 L 0 6 Z"},
       1,
       true},
      {"SquareGivenTwiceIsEmptyUnderParity",
       {"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 4 4 L 5 4 L 5 5 L 4 5 Z"},
       1,
       true},
      {"WeldOfSquareGivenTwiceUnderParity",
       {"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 4 4 L 5 4 L 5 5 L 4 5 Z"},
       1,
       false},
      {"SliceOfNearlyIdenticalOutlinesWithCubics",
       {"M -8.881784197001252e-16 353.8919982910156 L 126 9.396100044250488 C 125.6320571899414 9.295844078063965 "
        "125.12273406982422 9.3373384475708 124.60316467285156 9.379667282104492 C 124.14273834228516 "
        "9.4171781539917 123.67426300048828 9.455345153808594 123.28900146484375 9.396100044250488 L "
        "118.11900329589844 8.072199821472168 L 8.172100067138672 104.21299743652344 L -4.440892098500626e-16 "
        "259.2987365722656 L 0 353.8919982910156 L -8.881784197001252e-16 353.8919982910156 Z",
        "M 8.172100067138672 104.21299743652344 L -5.823500156402588 369.8139953613281 L 126 9.396200180053711 C "
        "125.30599975585938 9.206999778747559 124.10900115966797 9.522199630737305 123.28900146484375 "
        "9.396200180053711 L 118.11900329589844 8.072199821472168 L 8.172100067138672 104.21299743652344 Z"},
       1,
       true},
      {"WeldOfCircleWithItsCopy",
       {region_judge::FourCubicCircle(0, 0, 10), region_judge::FourCubicCircle(0, 0, 10)},
       1,
       false},
      {"SliceOfCubicWithItsCopyAtHostScale", {"M 0 1 C 0 2 1 0 2 0 Z", "M 0 1 C 0 2 1 0 2 0 Z"}, 500, true},
      {"WeldOfCubicWithTinyGapWithItsCopy",
       {"M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z", "M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z"},
       1,
       false},
  };
}

void PrintTo(const ReportedWeldSlice& reported, std::ostream* out) { *out << reported.name; }

class JudgedWeldSliceReported : public ::testing::TestWithParam<ReportedWeldSlice> {};

// The engine is judged on the texts the handler hands it, in the group frame.
TEST_P(JudgedWeldSliceReported, AnswerIsTheRegion) {
  const ReportedWeldSlice& reported = GetParam();
  const std::vector<std::string>& sent = reported.operands;
  const region_judge::TableRow row{reported.name, reported.slice
                                                      ? SliceEngineTexts(sent[0], sent[1], reported.hostScale)
                                                      : WeldEngineTexts(sent, reported.hostScale)};
  const std::vector<PluginOperation> operations =
      reported.slice
          ? std::vector<PluginOperation>{PluginOperation::kAAndB, PluginOperation::kAMinusB, PluginOperation::kBMinusA}
          : std::vector<PluginOperation>{PluginOperation::kWeld};
  for (const PluginOperation operation : operations) {
    const PluginJudgement judgement = JudgePluginOperation(row, operation);
    EXPECT_TRUE(judgement.passed) << judgement.failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgedWeldSliceReported, ::testing::ValuesIn(ReportedWeldSlices()),
                         [](const ::testing::TestParamInfo<ReportedWeldSlice>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pathops_judged
