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

void ExpectRowJudgedSound(const region_judge::TableRow& row) {
  std::vector<PluginOperation> operations{PluginOperation::kWeld};
  if (row.operands.size() == 2)
    operations.insert(operations.end(),
                      {PluginOperation::kAAndB, PluginOperation::kAMinusB, PluginOperation::kBMinusA});
  std::optional<std::string> weld;
  for (const PluginOperation operation : operations) {
    const PluginJudgement judgement = JudgePluginOperation(row, operation);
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

void ExpectWeldAsItsFold(const std::vector<std::string>& operands, const std::string& weld,
                         const std::string& heading) {
  ExpectAnswerJudgedSound({PairwiseFold(operands)}, region_judge::RegionOperation::kUnion, weld, FoldStrip(operands),
                          heading + ", weld against the pairwise fold");
}

void ExpectAnswerJudgedSound(const std::vector<std::string>& operands, region_judge::RegionOperation operation,
                             const std::string& answer, double strip, const std::string& heading) {
  region_judge::CaseToJudge judged;
  for (const std::string& text : operands) judged.operands.push_back({text, region_judge::FillRule::kEvenOdd});
  judged.operation = operation;
  judged.result = answer;
  judged.strip = strip;
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  EXPECT_TRUE(verdict.passed) << heading << ": " << verdict.report << region_judge::DescribeCase(judged, 2000);
  std::vector<region_judge::PathShape> shapes;
  std::optional<region_judge::Box> all;
  for (const std::string& text : operands) {
    shapes.push_back(region_judge::ReadPathText(text));
    if (const auto box = region_judge::ShapeBox(shapes.back())) all = all ? region_judge::Join(*all, *box) : *box;
  }
  const double bound = region_judge::FlatteningBound(all ? region_judge::Extent(*all) : 0, strip);
  const std::optional<region_judge::Point> astray =
      region_judge::OutlineStrayingBeyond(region_judge::ReadPathText(answer), shapes, strip, bound);
  EXPECT_FALSE(astray) << heading << ": the outline strays beyond " << strip << " of the operands' at ("
                       << (astray ? astray->x : 0) << ", " << (astray ? astray->y : 0) << ")\n"
                       << region_judge::DescribeCase(judged, 2000);
}

}  // namespace pathops_judged
