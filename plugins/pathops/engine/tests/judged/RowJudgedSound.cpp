// A table row's operations, and one answer, judged inside a running test; apart from
// PluginJudging.cpp so that the fuzz target, which judges the same way, needs no test
// framework.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "PluginJudging.h"
#include "region_judge/Flattening.h"
#include "region_judge/OutlineDistance.h"
#include "region_judge/PathText.h"
#include "region_judge/Verdict.h"
#include "util/CommonError.h"

namespace pathops_judged {

void ExpectRowJudgedSound(const region_judge::TableRow& row, const RowRoutes& routes) {
  std::vector<PluginOperation> operations{PluginOperation::kWeld};
  if (row.operands.size() == 2)
    operations.insert(operations.end(),
                      {PluginOperation::kAAndB, PluginOperation::kAMinusB, PluginOperation::kBMinusA});
  std::optional<std::string> weld;
  for (const PluginOperation operation : operations) {
    const ExpectedRoute& expected = operation == PluginOperation::kWeld ? routes.weld : routes.slice;
    const PluginJudgement judgement = JudgePluginOperation(row, operation, &expected);
    EXPECT_TRUE(judgement.passed) << judgement.failure;
    if (operation == PluginOperation::kWeld && !judgement.refused) weld = judgement.answer;
  }
  if (row.operands.size() < 3 || !weld) return;
  try {
    ExpectWeldAsItsFold(row.operands, *weld, row.name);
  } catch (CommonError* thrown) {
    const std::unique_ptr<CommonError> error(thrown);
    ADD_FAILURE() << row.name << ", the pairwise fold: refused: " << error->message;
  }
}

namespace {

void ExpectRegionJudged(const region_judge::CaseToJudge& judged, const std::string& heading) {
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  EXPECT_TRUE(verdict.passed) << heading << ": " << verdict.report << region_judge::DescribeCase(judged, 2000);
}

// Every point of the judged answer's outline within its strip of one of `outlines`.
void ExpectOutlineKept(const region_judge::CaseToJudge& judged, const std::vector<std::string>& outlines,
                       const std::string& heading) {
  std::vector<region_judge::PathShape> shapes;
  std::optional<region_judge::Box> all;
  for (const std::string& text : outlines) {
    shapes.push_back(region_judge::ReadPathText(text));
    if (const auto box = region_judge::ShapeBox(shapes.back())) all = all ? region_judge::Join(*all, *box) : *box;
  }
  const double bound = region_judge::FlatteningBound(all ? region_judge::Extent(*all) : 0, judged.strip);
  const std::optional<region_judge::Point> astray =
      region_judge::OutlineStrayingBeyond(region_judge::ReadPathText(judged.result), shapes, judged.strip, bound);
  EXPECT_FALSE(astray) << heading << ": the outline strays beyond " << judged.strip << " of the operands' at ("
                       << (astray ? astray->x : 0) << ", " << (astray ? astray->y : 0) << ")\n"
                       << region_judge::DescribeCase(judged, 2000);
}

}  // namespace

void ExpectWeldAsItsFold(const std::vector<std::string>& operands, const std::string& weld,
                         const std::string& heading) {
  const std::string fold = PairwiseFold(operands);
  const region_judge::CaseToJudge judged =
      EvenOddCase({fold}, region_judge::RegionOperation::kUnion, weld, FoldStrip(operands));
  const std::string folded = heading + ", weld against the pairwise fold";
  ExpectRegionJudged(judged, folded);
  // The fold's texts carry no feature narrower than their reading's rounding: a notch
  // that thin, drawn exactly by the weld, closes in the fold, and its sides lie as far
  // from the fold's outline as it is deep. Where the weld's outline leaves the fold's, it
  // keeps to the operands'.
  std::vector<std::string> outlines = operands;
  outlines.push_back(fold);
  ExpectOutlineKept(judged, outlines, folded);
}

void ExpectAnswerJudgedSound(const std::vector<std::string>& operands, region_judge::RegionOperation operation,
                             const std::string& answer, double strip, const std::string& heading) {
  const region_judge::CaseToJudge judged = EvenOddCase(operands, operation, answer, strip);
  ExpectRegionJudged(judged, heading);
  ExpectOutlineKept(judged, operands, heading);
}

}  // namespace pathops_judged
