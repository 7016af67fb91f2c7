// Weld and slice of generated operands that nearly meet (NearDegenerateOperands.h): edges
// leaning by units in the last place, vertices within 1e-12 to 1e-3 of another operand's
// edge or vertex, three operands on one line, answers taken back and sent again; at sizes
// that are not round, near and far from the origin, both operand orders, every answer
// judged exactly and every weld of three held to the pairwise fold. A run of seeds per
// kind, and the seeds where the generator (or the fuzz target over it) found a fault, each
// a row of its own; a failing row names its seed and how to rerun it alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "CaseChoices.h"
#include "NearDegenerateOperands.h"
#include "NearDegenerateRequests.h"

namespace pathops_judged {
namespace {

// Enough seeds that every variant of each kind comes up at several sizes and distances;
// the fuzz target over the same generator goes further.
constexpr uint32_t kSeedsPerKind = 100;

struct NearDegenerateRow {
  NearDegenerateKind kind;
  uint32_t firstSeed;
  uint32_t lastSeed;
};

std::string RowName(const NearDegenerateRow& row) {
  const std::string kind = NearDegenerateKindName(row.kind);
  if (row.firstSeed == row.lastSeed) return kind + "Seed" + std::to_string(row.firstSeed);
  return kind + "Seeds" + std::to_string(row.firstSeed) + "To" + std::to_string(row.lastSeed);
}

void PrintTo(const NearDegenerateRow& row, std::ostream* out) { *out << RowName(row); }

using Kind = NearDegenerateKind;

// Seeds beyond the runs where the generator found a fault, one to three for each cause.
// clang-format off
const NearDegenerateRow kFoundSeeds[] = {
    // A crossing missed where an edge leans from an axis by ulps (at the origin, far from
    // it as placed, lying), or by a slope of some 1e-13 in an answer taken back.
    {Kind::kLeaningEdge, 853, 853},
    {Kind::kLeaningEdge, 293, 293},
    {Kind::kLeaningEdge, 1816, 1816},
    {Kind::kAnswerFedBack, 758, 758},
    {Kind::kAnswerFedBack, 985, 985},
    // A thin polygon against its own copy (written from another vertex, or the other way
    // round) refused.
    {Kind::kVertexNearVertex, 130, 130},
    {Kind::kVertexNearVertex, 1248, 1248},
    {Kind::kAnswerFedBack, 2752, 2752},
    // An operand crossing itself with another on two or three of its vertices (as
    // VertexNearVertex seed 87 in the run): refused, or every piece wrong.
    {Kind::kAnswerFedBack, 308, 308},
    {Kind::kAnswerFedBack, 913, 913},
    {Kind::kAnswerFedBack, 2568, 2568},
    // A vertex within 1e-10 of the size of another operand's vertex or edge, or a short
    // edge of a slice piece taken back.
    {Kind::kVertexNearEdge, 1367, 1367},
    {Kind::kVertexNearEdge, 2316, 2316},
    {Kind::kAnswerFedBack, 577, 577},
    {Kind::kAnswerFedBack, 2081, 2081},
    // The weld of three with edges on one line leaves the pairwise fold: through the text
    // route (the placed values' route fails in the run already, SharedLine seeds 10, 13
    // and 27), and on three slice pieces taken back (as AnswerFedBack seed 97 in the run,
    // answered empty).
    {Kind::kSharedLine, 214, 214},
    {Kind::kSharedLine, 734, 734},
    {Kind::kAnswerFedBack, 2288, 2288},
};
// clang-format on

std::vector<NearDegenerateRow> NearDegenerateRows() {
  std::vector<NearDegenerateRow> rows;
  for (const NearDegenerateKind kind : kNearDegenerateKinds) rows.push_back({kind, 1, kSeedsPerKind});
  rows.insert(rows.end(), std::begin(kFoundSeeds), std::end(kFoundSeeds));
  return rows;
}

class JudgedNearDegenerate : public ::testing::TestWithParam<NearDegenerateRow> {};

TEST_P(JudgedNearDegenerate, AnswersAreTheRegion) {
  const NearDegenerateRow& row = GetParam();
  for (uint32_t seed = row.firstSeed; seed <= row.lastSeed; ++seed) {
    SeededChoices choices(seed);
    const NearDegenerateCase made = MakeNearDegenerateCase(row.kind, choices);
    for (const std::string& failure : NearDegenerateFailures(made)) {
      ADD_FAILURE() << NearDegenerateKindName(row.kind) << " seed " << seed
                    << " (rerun: pathops_judged_tests --gtest_filter='*/" << RowName(row) << "')\n"
                    << failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, JudgedNearDegenerate, ::testing::ValuesIn(NearDegenerateRows()),
                         [](const ::testing::TestParamInfo<NearDegenerateRow>& info) { return RowName(info.param); });

}  // namespace
}  // namespace pathops_judged
