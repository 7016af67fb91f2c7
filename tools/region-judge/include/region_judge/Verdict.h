// One boolean result judged against its operands, as path texts: the exact region
// comparison (RegionComparison.h) and an allowance from the accuracy the engine states.
//
// The allowance is strip x (the sum of the operands' perimeters): an engine that keeps
// every boundary within `strip` of where it belongs can be wrong at most on a strip that
// wide along the operands' outlines. To it come the judge's own error, far smaller: its
// flattening of curves (every chord within FlatteningBound of its curve, so at most that
// times the perimeters of the operands and the result that have curves) and a relative
// term for the long double sums (1e-12 of the operands' squared extent). A result passes when its mismatch under both
// the even-odd and the non-zero reading lies within the allowance.
#pragma once

#include <string>
#include <vector>

#include "region_judge/RegionComparison.h"

namespace region_judge {

struct OperandText {
  std::string text;
  FillRule rule = FillRule::kNonZero;
};

struct CaseToJudge {
  std::vector<OperandText> operands;
  RegionOperation operation = RegionOperation::kUnion;
  std::string result;
  double strip = 0;  // the engine's stated accuracy, a width along the outlines
};

struct Verdict {
  bool passed = false;
  double allowance = 0;
  RegionMismatch mismatch;
  // The measures, always; on failure they say what is wrong and where.
  std::string report;
};

// Throws PathTextError (naming the operand) when an operand is not path text, and
// std::invalid_argument for an operation the operand count does not fit. A result that is
// not path text fails the verdict.
Verdict JudgeCase(const CaseToJudge& judged);

// The chord bound the judge flattens with: 1/200 of the strip, so that its own error
// stays near a hundredth of what the strip allows, but no finer than 1e-9 of the
// operands' extent (the rounding of their coordinates is not far below).
double FlatteningBound(double extent, double strip);

// The operation's name as the judge prints it ("union", "a-minus-b", ...), and back;
// ParseOperation throws std::invalid_argument for any other name.
const char* OperationName(RegionOperation operation);
RegionOperation ParseOperation(const std::string& name);
const char* RuleName(FillRule rule);
FillRule ParseRule(const std::string& name);

// The case as text a person can rerun: operation, strip, operands with their rules and
// the result; each text cut after `longest` characters.
std::string DescribeCase(const CaseToJudge& judged, size_t longest = 4000);

}  // namespace region_judge
