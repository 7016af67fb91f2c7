// Weld and slice as the plugin runs them (engine_call, one engine per operation), each
// answer judged exactly against its operands read under the even-odd rule, with the
// accuracy the plugin states as the strip, and held to the route its table means to test.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "EngineRouteRecording.h"
#include "region_judge/PathText.h"
#include "region_judge/RegionComparison.h"
#include "region_judge/TableRows.h"
#include "region_judge/Verdict.h"

namespace pathops_judged {

enum class PluginOperation {
  kWeld,     // the union of all operands
  kAAndB,    // the slice's A intersect B
  kAMinusB,  // the slice's A minus B
  kBMinusA,  // the slice's B minus A
  // The union as the weld handler hands three operands or more to the engine: their
  // placed values themselves, which the engine takes exactly where it would round the
  // fractions of their texts (fewer go as texts, as kWeld).
  kWeldOfPlacedValues,
};

const char* PluginOperationName(PluginOperation operation);

// The route a table means to test (the route table of the engine's README): the operation
// takes all the routes of `taken`, none of `avoided` and, where `oneOf` holds any, one of
// those at least. Where `taken` holds a refusal (the unsound result's or the work limit's),
// the operation must be refused, and its answer is not judged. Routes are recorded only in
// the builds with engine checks; elsewhere none is held to its route.
struct ExpectedRoute {
  constexpr ExpectedRoute(EngineRoutes taken = {}, EngineRoutes avoided = {}, EngineRoutes oneOf = {})
      : taken(taken), avoided(avoided), oneOf(oneOf) {}

  EngineRoutes taken;
  EngineRoutes avoided;
  EngineRoutes oneOf;
  // Both routes' demands (one of each `oneOf`, where both have one, is one of either).
  friend constexpr ExpectedRoute operator|(const ExpectedRoute& a, const ExpectedRoute& b) {
    return {a.taken | b.taken, a.avoided | b.avoided, a.oneOf | b.oneOf};
  }
};

void PrintTo(const ExpectedRoute& route, std::ostream* out);

// A table row's routes: the weld of its operands, and each piece of the slice (of two).
struct RowRoutes {
  ExpectedRoute weld;
  ExpectedRoute slice;
};

// The routes a table means for its rows of two operands (the weld of two and every slice
// piece) and its rows of three or more (their weld).
RowRoutes RoutesByOperandCount(const region_judge::TableRow& row, const ExpectedRoute& ofTwo,
                               const ExpectedRoute& ofMany);

// The routes of the route table the tables mean, for two operands: the engine's own
// closed-contour operation, which the polygon sweep did not answer; the same, tracing the
// answer along the operands' linked rings; the polygon sweep's answer, where the engine ran
// none of its own; the operation handed to the polygon sweep (straight-edged, dense, without
// lines), whether its answer stands or the engine's is taken.
inline constexpr EngineRoutes kEnginesClip =
    EngineRoute::kLoneOperand | EngineRoute::kNoMeetingPoints | EngineRoute::kTraced;
inline constexpr EngineRoutes kPolygonSweepNotAsked =
    EngineRoute::kCurvedOperands | EngineRoute::kFewEdges | EngineRoute::kLines;
inline constexpr ExpectedRoute kOnTheEngine{EngineRoute::kTwoPaths, EngineRoute::kPolygonSweep, kEnginesClip};
inline constexpr ExpectedRoute kTracedOnTheEngine{EngineRoute::kTwoPaths | EngineRoute::kTraced,
                                                  EngineRoute::kPolygonSweep};
// Small operands on the engine: straight-edged, too few edges to hand to the polygon sweep;
// curved, which the sweep does not take.
inline constexpr ExpectedRoute kFewStraightEdgesOnTheEngine = kOnTheEngine | ExpectedRoute{EngineRoute::kFewEdges};
inline constexpr ExpectedRoute kCurvesOnTheEngine = kOnTheEngine | ExpectedRoute{EngineRoute::kCurvedOperands};
inline constexpr ExpectedRoute kOnThePolygonSweep{EngineRoute::kTwoPaths | EngineRoute::kPolygonSweep, kEnginesClip};
inline constexpr ExpectedRoute kHandedToThePolygonSweep{
    EngineRoute::kTwoPaths, kPolygonSweepNotAsked,
    EngineRoute::kPolygonSweep | EngineRoute::kSweepNearMiss | EngineRoute::kSweepInconsistent};
// For three or more: all united in one pass of the union sweep; folded in pairs through the
// two-path operation, where the pass found its pieces meeting; on the engine's union,
// whichever of the two answers; the polygon sweep's union of all, straight-edged and dense;
// neighbours united in pairs, with lines among them.
inline constexpr ExpectedRoute kWeldInOnePass{
    EngineRoute::kWeldOfMany | EngineRoute::kWeldOnePass,
    EngineRoute::kWeldInPairs | EngineRoute::kPolygonSweep | EngineRoute::kWeldWithLines};
inline constexpr ExpectedRoute kWeldInPairsOfTwoPaths{EngineRoute::kWeldOfMany | EngineRoute::kWeldInPairs,
                                                      EngineRoute::kPolygonSweep | EngineRoute::kWeldWithLines};
inline constexpr ExpectedRoute kWeldOnTheEngine{EngineRoute::kWeldOfMany,
                                                EngineRoute::kPolygonSweep | EngineRoute::kWeldWithLines,
                                                EngineRoute::kWeldOnePass | EngineRoute::kWeldInPairs};
inline constexpr ExpectedRoute kWeldOnThePolygonSweep{
    EngineRoute::kWeldOfMany | EngineRoute::kPolygonSweep,
    EngineRoute::kWeldOnePass | EngineRoute::kWeldInPairs | EngineRoute::kTwoPaths | EngineRoute::kWeldWithLines};
inline constexpr ExpectedRoute kWeldOfNeighboursWithLines{EngineRoute::kWeldOfMany | EngineRoute::kWeldWithLines,
                                                          EngineRoute::kWeldOnePass | EngineRoute::kPolygonSweep};

// The width the plugin's README states for its answers to these operands: per cubic the
// finer of 0.06 units and 0.006 of its size (a millionth of its size for a cubic of tens
// of thousands of units, which needs more than the engine's pieces for that), the
// writing (9 significant digits of the largest coordinate, or more, to a millionth of
// the extent), the reading (fractional digits 2^-26 of themselves large), and snapping
// within 2^-44 of the largest coordinate.
double PluginStrip(const std::vector<std::string>& operands);

// The case the region judge is asked: the answer against the operation of the operands,
// each read under the even-odd rule as the engine reads it, within the strip.
region_judge::CaseToJudge EvenOddCase(const std::vector<std::string>& operands, region_judge::RegionOperation operation,
                                      const std::string& answer, double strip);

struct PluginJudgement {
  PluginOperation operation = PluginOperation::kWeld;
  bool passed = false;
  double mismatch = 0;  // the larger of the two readings'
  std::string failure;  // what failed and the case, when it did
  bool refused = false;
  std::string answer;   // the engine's, empty when it refused
  EngineRoutes routes;  // the routes the operation took
};

// Runs the operation, checks its route (where one is expected) and judges its answer; a
// refusal of the operands fails, but the refusal the route expects. Every failure names
// the route taken.
PluginJudgement JudgePluginOperation(const region_judge::TableRow& row, PluginOperation operation,
                                     const ExpectedRoute* expected = nullptr);

// Where the routes taken leave the expected route: what is missing and what was avoided,
// with the routes taken; empty where they keep to it (and where routes are not recorded).
std::string RouteDeparture(const EngineRoutes& taken, const ExpectedRoute& expected);

// Every operation of the row (weld, and the slice's three pieces for two operands; the weld
// of three or more against the pairwise fold too), each on its route, each failure added to
// the running test with the row's name. It and the other Expect functions below add to a
// running test: RowJudgedSound.cpp, the test programs only.
void ExpectRowJudgedSound(const region_judge::TableRow& row, const RowRoutes& routes);

// PluginStrip for a piece of the slice handler's answer, written with six significant
// digits at its own origin: `pieceExtent` is the larger side of its box.
double SlicePieceStrip(const std::vector<std::string>& operands, double pieceExtent);

// An answer judged against its operands (read under the even-odd rule) by its region and
// by its outline, every point of which must lie within `strip` of an operand's outline;
// each failure is added to the running test under `heading`.
void ExpectAnswerJudgedSound(const std::vector<std::string>& operands, region_judge::RegionOperation operation,
                             const std::string& answer, double strip, const std::string& heading);

// The weld of three operands or more (answered `weld`) judged against the fold of their
// unions in pairs, in order, by region and outline.
void ExpectWeldAsItsFold(const std::vector<std::string>& operands, const std::string& weld, const std::string& heading);

// The fold of the operands' unions in pairs, in order, as the engine answers it, and the
// width it keeps within: the strip, and that once more for each union (each reads the
// answer the one before wrote).
std::string PairwiseFold(const std::vector<std::string>& operands);
double FoldStrip(const std::vector<std::string>& operands);

// The texts the handlers hand the engine for inputs the host placed with a transform of
// a = d = `scale`: the weld's (PlaceInputs, the group moved to the origin by the bounds of
// the flattened inputs) and the slice's (the group moved by the corners of the two
// placed rectangles). Where `groupOffset` is given, it is set to the group's offset the
// answer carries (where the host puts the answers back).
std::vector<std::string> WeldEngineTexts(const std::vector<std::string>& sent, double scale,
                                         region_judge::Point* groupOffset = nullptr);
std::vector<std::string> SliceEngineTexts(const std::string& sentA, const std::string& sentB, double scale,
                                          region_judge::Point* groupOffset = nullptr);

}  // namespace pathops_judged
