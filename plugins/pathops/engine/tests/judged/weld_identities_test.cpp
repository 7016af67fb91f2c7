// What a weld answers depends on the regions and lines of its texts alone. A text that
// reads as nothing (empty, separators only, a lone point, a closed subpath without area)
// changes nothing, to the byte: without care it would send the other texts down another
// route (two texts or fewer take the two-path operation) or pair the lines' neighbours
// differently. So each weld keeps the route of its texts alone: the two-path operation with
// one operand for a text alone, the one pass of the union for three, the neighbours in pairs
// with lines; a text of nothing adds at most the weld of many that set it aside (and the
// reasons that weld did not hand the texts to the polygon sweep), and where no text draws
// anything, none need be combined. An answer welded again covers the same region, judged exactly; its text
// may differ (an untouched contour is written from its second vertex, a cubic cut again
// where its flattening falls). A cubic drawn out along a line and back bounds nothing:
// flattened as a curve it would leave slivers of rounding that every weld cuts anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "EngineCall.h"
#include "PluginJudging.h"
#include "region_judge/Flattening.h"
#include "region_judge/PathText.h"
#include "region_judge/ShapeTexts.h"
#include "region_judge/Verdict.h"

namespace pathops_judged {
namespace {

struct IdentityCase {
  const char* name;
  std::vector<std::string> texts;
  ExpectedRoute route;  // of the texts alone
};

// A text alone: the two-path operation, the other operand empty.
constexpr ExpectedRoute kAlone{EngineRoute::kWeldOfTwo | EngineRoute::kLoneOperand, EngineRoute::kWeldOfMany};

const IdentityCase kIdentityCases[] = {
    {"square", {"M 0 0 L 100 0 L 100 100 L 0 100 Z"}, kAlone},
    {"circle of four cubics", {region_judge::FourCubicCircle(50, 50, 50)}, kAlone},
    {"square with a hole drawn the other way round",
     {"M 0 0 L 100 0 L 100 100 L 0 100 Z M 25 25 L 25 75 L 75 75 L 75 25 Z"},
     kAlone},
    {"bowtie crossing itself", {"M 0 0 L 100 100 L 100 0 L 0 100 Z"}, kAlone},
    // Three texts: the union of many in one pass.
    {"two squares and a circle overlapping",
     {"M 0 0 L 100 0 L 100 100 L 0 100 Z", "M 50 50 L 150 50 L 150 150 L 50 150 Z",
      region_judge::FourCubicCircle(100, 0, 40)},
     kWeldInOnePass},
    // With lines the texts are united in pairs of neighbours, and a line keeps what lies
    // in its pair's union.
    {"two squares and a line across the first",
     {"M 0 0 L 100 0 L 100 100 L 0 100 Z", "M 50 50 L 150 50 L 150 150 L 50 150 Z", "M -10 20 L 200 30"},
     kWeldOfNeighboursWithLines},
    {"square with a cubic spike out along its side and back",
     {"M 0 0 L 100 0 L 100 100 C 100 200 100 100 100 100 L 0 100 Z"},
     kAlone},
    {"cubic drawn out along a line and back", {"M 0 0 C 10 80 0 0 0 0"}, kAlone},
    {"cubic drawn out along a line and back, turning twice", {"M 0 0 C 40 40 -20 -20 0 0 Z"}, kAlone},
};

// What a text of nothing may add to the routes of the others: the weld of many that read the
// texts and set it aside, and why that weld did not hand them to the polygon sweep.
constexpr EngineRoutes kSettingNothingAside = EngineRoute::kWeldOfMany | EngineRoute::kWeldSourceOfNothing |
                                              EngineRoute::kStarShapedOperand | EngineRoute::kFewEdges |
                                              EngineRoute::kCurvedOperands | EngineRoute::kLines;

// Texts that read as nothing among a case's own ("#"), in order. They stay where they
// are written: placed, a closed subpath along a line would bound the slivers of its
// rounded numbers.
const std::vector<std::vector<std::string>> kTextsOfNothing = {
    {"#", ""},
    {"#", "", ""},
    {"", "#", ""},
    {"#", " \n,"},
    {"M 3 3", "#", ""},
    {"#", "M 0 0 L 10 0 L 20 0 Z"},
    {"#", "", "M 0 0 C 5 5 0 0 0 0 Z", "M 7 7"},
};

struct IdentityPlacement {
  const char* name;
  double scale, offset;
};

const IdentityPlacement kIdentityPlacements[] = {{"a hundredth wide", 1e-4, 0},
                                                 {"at everyday size", 1, 0},
                                                 {"a hundred thousand wide", 1e3, 0},
                                                 {"ten million from the origin", 1, 1e7},
                                                 {"far out and large", 250, 1e7}};

std::string WeldOf(const std::vector<std::string>& texts) { return engine_call::WeldPathTexts(texts, "Weld"); }

// The weld and the routes it took.
std::string WeldOf(const std::vector<std::string>& texts, EngineRoutes& routes) {
  const EngineRouteRecording recording;
  std::string welded = WeldOf(texts);
  routes = recording.Taken();
  return welded;
}

std::vector<std::string> AmongTextsOfNothing(const std::vector<std::string>& variant,
                                             const std::vector<std::string>& own) {
  std::vector<std::string> texts;
  for (const std::string& text : variant) {
    if (text == "#") {
      texts.insert(texts.end(), own.begin(), own.end());
    } else {
      texts.push_back(text);
    }
  }
  return texts;
}

// What reading an answer again adds to the stated accuracy: the reader scales a number's
// fractional digits from the single-precision tenth, 2^-26 too large, so a coordinate moves
// by up to 2^-26 of the smaller of its size and 1 at every reading.
double ReadingAgainStrip(const std::string& answer) {
  const std::optional<region_judge::Box> box = region_judge::ShapeBox(region_judge::ReadPathText(answer));
  return box ? std::ldexp(std::min(region_judge::Magnitude(*box), 1.0), -26) : 0;
}

void ExpectUnionJudgedRight(const std::string& what, const std::vector<std::string>& operands,
                            const std::string& result, double moreStrip = 0) {
  const region_judge::CaseToJudge judged =
      EvenOddCase(operands, region_judge::RegionOperation::kUnion, result, PluginStrip(operands) + moreStrip);
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  EXPECT_TRUE(verdict.passed) << what << "\n" << verdict.report << "\n" << region_judge::DescribeCase(judged, 2000);
}

TEST(WeldIdentities, TextsOfNothingChangeNothingAndWeldingAgainKeepsTheRegion) {
  for (const IdentityPlacement& at : kIdentityPlacements) {
    for (const IdentityCase& c : kIdentityCases) {
      const std::string where = std::string(c.name) + ", " + at.name;
      std::vector<std::string> texts;
      for (const std::string& text : c.texts)
        texts.push_back(region_judge::PlacedPathText(text, at.scale, at.offset, at.offset));
      EngineRoutes aloneRoutes;
      const std::string alone = WeldOf(texts, aloneRoutes);
      ExpectUnionJudgedRight(where + ": welded", texts, alone);
      const std::string departure = RouteDeparture(aloneRoutes, c.route);
      EXPECT_TRUE(departure.empty()) << where << ": " << departure;
      for (const auto& variant : kTextsOfNothing) {
        const std::vector<std::string> padded = AmongTextsOfNothing(variant, texts);
        const std::string with = where + ", with " + std::to_string(padded.size() - texts.size()) + " texts of nothing";
        EngineRoutes paddedRoutes;
        EXPECT_EQ(WeldOf(padded, paddedRoutes), alone) << with;
        // (Where no text draws anything, nothing is left to combine.)
        if (alone.empty()) continue;
        const std::string left = RouteDeparture(
            paddedRoutes,
            {aloneRoutes, EngineRoutes::OfBits(~uint64_t{0}).Without(aloneRoutes | kSettingNothingAside)});
        EXPECT_TRUE(left.empty()) << with << ": " << left << "the texts alone took "
                                  << DescribeEngineRoutes(aloneRoutes);
      }
      // Each weld again is judged against the answer it welded: the cubics are cut again
      // at every pass, each within the stated accuracy of its input.
      const std::string again = WeldOf({alone});
      ExpectUnionJudgedRight(where + ": welded again", {alone}, again, ReadingAgainStrip(alone));
      EXPECT_EQ(WeldOf({alone, "", ""}), again) << where << ": welded again with texts of nothing";
      ExpectUnionJudgedRight(where + ": welded a third time", {again}, WeldOf({again}), ReadingAgainStrip(again));
    }
  }
}

// The fuzzer's find: missing numbers read as 0, so the cubic runs from the origin to
// (8, 66666626666667) and back, and the subpath closes where it began.
TEST(WeldIdentities, CubicOutAlongALineAndBackAsTheFuzzerWroteItBoundsNothing) {
  const std::string needle = "C8 66666626666667";
  EXPECT_EQ(WeldOf({needle}), "");
  EXPECT_EQ(WeldOf({needle, "", ""}), "");
  EXPECT_EQ(engine_call::CombinePathTexts(needle, "", BooleanOperation::kUnion, "Weld"), "");
}

}  // namespace
}  // namespace pathops_judged
