// A table row's operations judged inside a running test; apart from PluginJudging.cpp so
// that the fuzz target, which judges the same way, needs no test framework.
#include <gtest/gtest.h>

#include "PluginJudging.h"

namespace pathops_judged {

void ExpectRowJudgedSound(const region_judge::TableRow& row) {
  std::vector<PluginOperation> operations{PluginOperation::kWeld};
  if (row.operands.size() == 2)
    operations.insert(operations.end(),
                      {PluginOperation::kAAndB, PluginOperation::kAMinusB, PluginOperation::kBMinusA});
  for (const PluginOperation operation : operations) {
    const PluginJudgement judgement = JudgePluginOperation(row, operation);
    EXPECT_TRUE(judgement.passed) << judgement.failure;
  }
}

}  // namespace pathops_judged
