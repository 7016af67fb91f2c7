// The requests of a near-degenerate case and their judgements.
#include "NearDegenerateRequests.h"

#include <algorithm>
#include <map>
#include <optional>

#include "region_judge/ShapeTexts.h"
#include "region_judge/Verdict.h"
#include "util/GeometryValues.h"
#include "util/SVGPath.h"

namespace pathops_judged {

namespace {

// A slice piece as the host puts it back: the answer carries it moved to its own origin
// and written as the slice writes its pieces, with that origin's place in the group;
// the host adds the group's offset.
std::string SlicePieceTakenBack(const std::string& answer, region_judge::Point groupOffset) {
  _SVGContours piece;
  piece.ParseSVGPath(answer);
  const _POINTDOUBLE origin = piece.boundingRect.origin;
  piece.SetAllContourTransform(_MATRIXDOUBLE(1, 0, 0, 1, -origin.x, -origin.y));
  return region_judge::PlacedPathText(piece.ContoursPath(), 1, origin.x + groupOffset.x, origin.y + groupOffset.y);
}

std::string WeldTakenBack(const std::string& answer, region_judge::Point groupOffset) {
  return region_judge::PlacedPathText(answer, 1, groupOffset.x, groupOffset.y);
}

// Where the host finds each answer of a request, in its own frame; an answer left out
// was empty or refused.
using AnswersTakenBack = std::map<PluginOperation, std::string>;

class NearDegenerateRun {
 public:
  NearDegenerateRun(const NearDegenerateCase& nearCase, const NearDegenerateRoutes* routes)
      : mCase(nearCase), mRoutes(routes) {}

  AnswersTakenBack Request(const std::string& request, const std::vector<std::string>& sent);
  std::vector<std::string> failures;

 private:
  PluginJudgement Judged(const std::string& what, const std::vector<std::string>& operands, PluginOperation operation);
  // Each weld of all the operands at once against the fold.
  void CompareWithPairwiseFold(const std::string& what, const std::vector<std::string>& operands,
                               const std::vector<PluginJudgement>& welds);

  const NearDegenerateCase& mCase;
  const NearDegenerateRoutes* const mRoutes;
};

PluginJudgement NearDegenerateRun::Judged(const std::string& what, const std::vector<std::string>& operands,
                                          PluginOperation operation) {
  std::optional<ExpectedRoute> expected;
  if (mRoutes != nullptr) expected = operands.size() > 2 ? mRoutes->ofMany : mRoutes->ofTwo;
  if (expected && operation == PluginOperation::kWeldOfPlacedValues)
    expected = *expected | ExpectedRoute{EngineRoute::kWeldOfNodeLists};
  PluginJudgement judgement =
      JudgePluginOperation(region_judge::TableRow{what, operands}, operation, expected ? &*expected : nullptr);
  if (!judgement.passed) failures.push_back(mCase.description + "\n" + judgement.failure);
  return judgement;
}

// The weld of all at once must answer what welding them one by one answers: each answer
// of the fold lies within its own accuracy of its region, so the two differ by at most
// the sum of those and the weld's own.
void NearDegenerateRun::CompareWithPairwiseFold(const std::string& what, const std::vector<std::string>& operands,
                                                const std::vector<PluginJudgement>& welds) {
  std::string folded = operands.front();
  double strip = PluginStrip(operands);
  for (size_t k = 1; k < operands.size(); ++k) {
    const std::vector<std::string> pair{folded, operands[k]};
    const PluginJudgement step =
        Judged(what + ", pairwise fold step " + std::to_string(k), pair, PluginOperation::kWeld);
    if (step.refused) return;
    strip += PluginStrip(pair);
    folded = step.answer;
  }
  for (const PluginJudgement& weld : welds) {
    if (weld.refused) continue;
    const region_judge::CaseToJudge judged =
        EvenOddCase({folded}, region_judge::RegionOperation::kUnion, weld.answer, strip);
    const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
    if (verdict.passed) continue;
    failures.push_back(mCase.description + "\n" + what + ", " + PluginOperationName(weld.operation) +
                       " of all at once against the pairwise fold (" + std::to_string(operands.size()) +
                       " operands; the fold's answer is the operand): " + verdict.report +
                       region_judge::DescribeCase(judged, 2000));
  }
}

AnswersTakenBack NearDegenerateRun::Request(const std::string& request, const std::vector<std::string>& sent) {
  region_judge::Point weldOffset, sliceOffset;
  const std::vector<std::string> weldTexts = mCase.placedByHandlers ? WeldEngineTexts(sent, 1, &weldOffset) : sent;
  AnswersTakenBack answers;
  for (const bool reversed : {false, true}) {
    std::vector<std::string> texts = weldTexts;
    if (reversed) std::reverse(texts.begin(), texts.end());
    const std::string what = request + (reversed ? ", operands reversed" : ", operands in order");
    const PluginJudgement weld = Judged(what, texts, PluginOperation::kWeld);
    if (!reversed && !weld.answer.empty()) answers[PluginOperation::kWeld] = WeldTakenBack(weld.answer, weldOffset);
    if (texts.size() < 3) continue;
    std::vector<PluginJudgement> welds{weld};
    // The handler hands three or more to the engine as their placed values.
    if (mCase.placedByHandlers) welds.push_back(Judged(what, texts, PluginOperation::kWeldOfPlacedValues));
    CompareWithPairwiseFold(what, texts, welds);
  }
  if (sent.size() != 2) return answers;

  const std::vector<std::string> sliceTexts =
      mCase.placedByHandlers ? SliceEngineTexts(sent[0], sent[1], 1, &sliceOffset) : sent;
  for (const PluginOperation piece : {PluginOperation::kAAndB, PluginOperation::kAMinusB, PluginOperation::kBMinusA}) {
    const PluginJudgement judgement = Judged(request + ", operands in order", sliceTexts, piece);
    if (!judgement.answer.empty()) answers[piece] = SlicePieceTakenBack(judgement.answer, sliceOffset);
  }
  // Reversed, the differences are the same two calls; only the intersection is new.
  Judged(request + ", operands reversed", {sliceTexts[1], sliceTexts[0]}, PluginOperation::kAAndB);
  return answers;
}

}  // namespace

std::vector<std::string> NearDegenerateFailures(const NearDegenerateCase& nearCase,
                                                const NearDegenerateRoutes* routes) {
  NearDegenerateRun run(nearCase, routes);
  const AnswersTakenBack answers = run.Request("first request", nearCase.operands);
  if (nearCase.fedBack.empty()) return run.failures;
  std::vector<std::string> sent;
  for (const FedBackOperand& from : nearCase.fedBack) {
    if (!from.fromAnswer) {
      sent.push_back(nearCase.operands[from.operand]);
      continue;
    }
    const auto found = answers.find(from.answer);
    // Without the answer the host has nothing to send again.
    if (found == answers.end()) return run.failures;
    sent.push_back(found->second);
  }
  run.Request("second request, on answers of the first", sent);
  return run.failures;
}

}  // namespace pathops_judged
