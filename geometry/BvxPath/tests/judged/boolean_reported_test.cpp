// The reported cases of the kernel's area operations, each judged exactly: two thin
// quadrilaterals that are nearly one another, a triangle against a cubic sliver, quadratics
// that nearly coincide, small operands beside large ones, four contours from 1e-41 to 9e27
// united, and a small square united with one at 1e300, far below the tolerance the large
// one sets. Each case names the route its answers must take.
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
  ExpectedRoute route;  // of every operation, in both orders
};

void PrintTo(const ReportedBoolean& reported, std::ostream* out) { *out << reported.name; }

std::vector<ReportedBoolean> reportedBooleans() {
  return {
      {"NearlyIdenticalThinQuadrilaterals", "M 450 -0.005 L 0 0 L 0 0.5 L 450 0.5 Z",
       "M 0 0.5 L 0 -0.005 L 450 0 L 450 0.5 Z", throughWalkedCrossings},
      {"TriangleAgainstCubicSliver",
       "M 34.2421875 -5.976562976837158 L 35.453121185302734 0 L 31.9375 0 Z",
       "M 36.71843719482422 0.8886508941650391 C 36.71843719482422 0.8886508941650391 "
       "35.12338638305664 0.5540154576301575 34.511409759521484 -0.11525535583496094 C "
       "33.8994255065918 -0.7845261096954346 34.53484344482422 -5.677755355834961 "
       "34.53484344482422 -5.677755355834961 Z",
       throughWalkedCrossings},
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
       throughWalkedCrossings},
      // Small operands far below the tolerance the large one sets, answered rather than
      // refused: they may vanish.
      {"SquareOf5em3ApartFromOneOf1e3", "M 0 0 L 1000 0 L 1000 1000 L 0 1000 Z",
       "M 2000 0 L 2000.005 0 L 2000.005 0.005 L 2000 0.005 Z", throughCrossingGraph},
      {"SquareOf5em3InsideOneOf1e3", "M 0 0 L 1000 0 L 1000 1000 L 0 1000 Z",
       "M 500 500 L 500.005 500 L 500.005 500.005 L 500 500.005 Z", throughCrossingGraph},
      {"SpeckOf1em6InsideASquareOf1e3", "M 0 0 L 1000 0 L 1000 1000 L 0 1000 Z",
       "M 500 500 L 500.000001 500 L 500.000001 500.000001 L 500 500.000001 Z",
       throughCrossingGraph},
      {"SpeckOf1em6AsAContourOfTheFirst",
       "M 0 0 L 1000 0 L 1000 1000 L 0 1000 Z "
       "M 2000 0 L 2000.000001 0 L 2000.000001 0.000001 L 2000 0.000001 Z",
       "M 100 100 L 200 100 L 200 200 L 100 200 Z", throughCrossingGraph},
      // 2^127 high: the largest operands used as they are, not moved into range.
      {"RectangleOf300By16InsideOneOf300By2e127",
       "M 0 0 L 300 0 L 300 1.7014118346046923e+38 L 0 1.7014118346046923e+38 Z",
       "M 0 0 L 300 0 L 300 16 L 0 16 Z", throughCrossingGraph},
      {"SquareOf3p5em5InsideOneOf3p5e12", "M 0 0 L 3.5e12 0 L 3.5e12 3.5e12 L 0 3.5e12 Z",
       "M 1 1 L 1.000035 1 L 1.000035 1.000035 L 1 1.000035 Z", throughCrossingGraph},
  };
}

class JudgedBooleanReported : public ::testing::TestWithParam<ReportedBoolean> {};

// Each operation judged, in both orders, and the operations' identities.
TEST_P(JudgedBooleanReported, AnswerIsTheRegion) {
  const ReportedBoolean& reported = GetParam();
  const std::string name = reported.name;
  expectRowJudgedSound(region_judge::TableRow{name, {reported.a, reported.b}}, reported.route);
  expectRowJudgedSound(region_judge::TableRow{name + " swapped", {reported.b, reported.a}},
                       reported.route);
}

INSTANTIATE_TEST_SUITE_P(Cases, JudgedBooleanReported, ::testing::ValuesIn(reportedBooleans()),
                         [](const ::testing::TestParamInfo<ReportedBoolean>& info) {
                           return std::string(info.param.name);
                         });

// Four contours of quadratics and cubics with coordinates from 1e-41 to 9e27, united with
// nothing: where a contour passes several nodes within the tolerance of one another, its
// parameters alone did not show it, and the answer was 45 % too large.
TEST(JudgedBooleanReported, FourContoursFrom1em41To9e27) {
  const std::string contours =
      "M 0.0 0.0 C -0.02223968505859375 -5.445293481898261e-06 8.712468843441457e-05 "
      "-3.3147068423389214e-10 -2097185.75 -1.4122800745637427e+25 Q -1.914782387757441e-06 "
      "-4.759839612233918e-06 -3.5269413740739622e+25 -3.53480406815108e+25 Q "
      "-5.445526312541915e-06 -1.9073900148214307e-06 -5.44529302715091e-06 "
      "-3.5229084546508475e+25 Q 1.839974948581701e-40 -3.5333336320641044e+25 "
      "-1.4122800745637427e+25 -1.7281178478961681e+25 Q 5.716053485870361 "
      "-2.7503062396232814e+25 1.6780393566160144e-38 -9.671407709838538e+24 Q "
      "-3.199326276987677e+25 3.0042266845703125 -5.6250180266740715e-39 "
      "-3.5348091410057003e+25 C 0.0 -6.789392178697572e+24 -1.042698865294069e+25 "
      "3.003920555114746 -5.6250138227786785e-39 -3.5064161431117474e+25 Q "
      "-3.521994649066296e+25 -3.5244738914698026e+25 6.554433437032899e-41 "
      "-5.443896043288987e-06 Z M -3.5229084546508475e+25 -3.53333501556991e+25 Q "
      "-3.5244738914698026e+25 6.159827789479031e-41 -5.446107934403699e-06 "
      "-1.2118982818378065e+25 Q 8.391115334223437e-41 -5.4453162192658056e-06 "
      "2.4073764137503954e-35 -3.5365159260011202e+25 Q -1.4122800745637427e+25 "
      "9.440663221149753e-38 -8.760020136833191e-05 -3.5317817997189036e+25 Q "
      "-3.534792308351733e+25 -7.068394469669318e+27 1.2992299692720128e+16 "
      "-1.4122800745637427e+25 Q 6.554433437032899e-41 -5.44529302715091e-06 "
      "-3.534792308351733e+25 -3.5347697110902427e+25 Q -6.971092261665035e-06 "
      "1.288764087803429e-05 -1532713728.0 5.3183186343842274e-39 Q -3.53480406815108e+25 "
      "-3.4894693499155314e+25 -5.431672434497159e-06 -9.049098414466765e+27 Z M "
      "-2.7610915897145775e+25 -2.7612214086759962e+25 Q -1.4122800745637427e+25 "
      "-1.7281178478961681e+25 1.156071233067974e-41 -1.9073486328125e-06 Z M "
      "2.696378505580642e+22 -3.5347503420089653e+25 Q -5.4453162192658056e-06 "
      "-5.44529302715091e-06 -3.5317873337421257e+25 -3.5244738914698026e+25 Z";
  expectRowJudgedSound(region_judge::TableRow{"four contours from 1e-41 to 9e27", {contours}},
                       throughWalkedCrossings);
}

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
    const RouteRecording recording;
    const Path answer = smallFirst ? unionWith(pathFromText(small), pathFromText(huge))
                                   : unionWith(pathFromText(huge), pathFromText(small));
    const BooleanRoutes route = recording.taken();
    if (routesRecorded) {
      EXPECT_TRUE(route.contains(BooleanRoute::rescaledOperands | BooleanRoute::crossingGraph))
          << "the operands moved into range and answered by the crossing graph, not "
          << describedRoutes(route);
    }
    SCOPED_TRACE("route taken: " + describedRoutes(route));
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
