// The reported cases of the kernel's area operations, each judged exactly: two thin
// quadrilaterals that are nearly one another, a triangle against a cubic sliver, quadratics
// that nearly coincide, and a small square united with one at 1e300, far below the
// tolerance the large one sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "KernelJudging.h"
#include "region_judge/Verdict.h"

namespace bvx::kernel_judged {
namespace {

struct ReportedBoolean {
  const char* name;
  std::string a;
  std::string b;
  std::vector<KernelOperation> operations;
};

void PrintTo(const ReportedBoolean& reported, std::ostream* out) { *out << reported.name; }

std::vector<ReportedBoolean> reportedBooleans() {
  const std::vector<KernelOperation> all{KernelOperation::unionOf, KernelOperation::intersectionOf,
                                         KernelOperation::aMinusB,
                                         KernelOperation::symmetricDifferenceOf};
  return {
      {"NearlyIdenticalThinQuadrilaterals", "M 450 -0.005 L 0 0 L 0 0.5 L 450 0.5 Z",
       "M 0 0.5 L 0 -0.005 L 450 0 L 450 0.5 Z", all},
      {"TriangleAgainstCubicSliver",
       "M 34.2421875 -5.976562976837158 L 35.453121185302734 0 L 31.9375 0 Z",
       "M 36.71843719482422 0.8886508941650391 C 36.71843719482422 0.8886508941650391 "
       "35.12338638305664 0.5540154576301575 34.511409759521484 -0.11525535583496094 C "
       "33.8994255065918 -0.7845261096954346 34.53484344482422 -5.677755355834961 "
       "34.53484344482422 -5.677755355834961 Z",
       all},
      // B's second curve runs within a ten-thousandth of the out-and-back spike of A, crossing
      // both of its sides at angles below 3e-4 radians: the order of the four curves at those
      // crossings decides whether B - A loses the spike's neighbourhood twice over.
      {"NearlyCoincidentQuadratics",
       "M -49.07781982421875 19.009681701660156 Q -51.947662353515625 17.352981567382812 "
       "-52.805484771728516 14.152233123779297 Q -53.663307189941406 10.951480865478516 "
       "-52.00660705566406 8.081636428833008 Q -39.80647277832031 18.95073699951172 "
       "-43.00722122192383 19.80855941772461 Q -46.207969665527344 20.6663818359375 "
       "-49.07781982421875 19.009681701660156 Z",
       "M -47.14939880371094 4.3514299392700195 Q -39.807498931884766 18.94860076904297 "
       "-43.00830078125 19.80620002746582 Q -50.349998474121094 5.21042013168335 "
       "-52.00680160522461 8.080220222473145 Q -53.66320037841797 10.949399948120117 "
       "-52.80619812011719 14.149399757385254 Q -53.66389846801758 10.948599815368652 "
       "-52.00699996948242 8.078840255737305 Q -50.35020065307617 5.209080219268799 "
       "-47.14939880371094 4.3514299392700195 Z",
       all},
  };
}

class JudgedBooleanReported : public ::testing::TestWithParam<ReportedBoolean> {};

TEST_P(JudgedBooleanReported, AnswerIsTheRegion) {
  const ReportedBoolean& reported = GetParam();
  const std::string name = reported.name;
  for (const region_judge::TableRow& row :
       {region_judge::TableRow{name, {reported.a, reported.b}},
        region_judge::TableRow{name + " swapped", {reported.b, reported.a}}}) {
    for (const KernelOperation operation : reported.operations) {
      const KernelJudgement judgement = judgeKernelOperation(row, operation);
      EXPECT_TRUE(judgement.passed) << judgement.failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgedBooleanReported, ::testing::ValuesIn(reportedBooleans()),
                         [](const ::testing::TestParamInfo<ReportedBoolean>& info) {
                           return std::string(info.param.name);
                         });

// Each square judged on its own against the answer's contours near it, with the tolerance
// of that square alone: the kernel's tolerance for both together (1e-5 of 1e300) would
// allow the small square to vanish unnoticed, as it may, being far below it; but what the
// answer holds near it must then be the small square.
region_judge::Verdict judgeContoursNear(const std::string& square, const Path& answer, double limit,
                                        bool near) {
  std::vector<Contour> kept;
  for (const Contour& contour : answer.contours()) {
    const bool isNear = std::fabs(contour.start.x) < limit && std::fabs(contour.start.y) < limit;
    if (isNear == near) kept.push_back(contour);
  }
  const Path own = pathFromText(square);
  return region_judge::JudgeCase(
      region_judge::CaseToJudge{{{square, region_judge::FillRule::kNonZero}},
                                region_judge::RegionOperation::kUnion,
                                textOfPath(Path(std::move(kept))),
                                kernelStrip({own})});
}

TEST(JudgedBooleanReported, SmallSquareUnitedWithOneAt1e300IsAnswered) {
  const std::string small = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
  const std::string huge = "M 1e300 1e300 L 2e300 1e300 L 2e300 2e300 L 1e300 2e300 Z";
  for (const bool smallFirst : {true, false}) {
    const Path answer = smallFirst ? unionWith(pathFromText(small), pathFromText(huge))
                                   : unionWith(pathFromText(huge), pathFromText(small));
    const region_judge::Verdict nearHuge = judgeContoursNear(huge, answer, 1e6, false);
    EXPECT_TRUE(nearHuge.passed) << "the square at 1e300: " << nearHuge.report
                                 << textOfPath(answer);
    const bool smallKept = std::any_of(answer.contours().begin(), answer.contours().end(),
                                       [](const Contour& c) { return std::fabs(c.start.x) < 1e6; });
    if (smallKept) {
      const region_judge::Verdict nearSmall = judgeContoursNear(small, answer, 1e6, true);
      EXPECT_TRUE(nearSmall.passed)
          << "the small square: " << nearSmall.report << textOfPath(answer);
    }
  }
}

}  // namespace
}  // namespace bvx::kernel_judged
