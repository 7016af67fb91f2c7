// Weld and slice as the plugin runs them (engine_call, one engine per operation), each
// answer judged exactly against its operands read under the even-odd rule, with the
// accuracy the plugin states as the strip.
#pragma once

#include <string>
#include <vector>

#include "region_judge/PathText.h"
#include "region_judge/RegionComparison.h"
#include "region_judge/TableRows.h"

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

// The width the plugin's README states for its answers to these operands: per cubic the
// finer of 0.06 units and 0.006 of its size (a millionth of its size for a cubic of tens
// of thousands of units, which needs more than the engine's pieces for that), the
// writing (9 significant digits of the largest coordinate, or more, to a millionth of
// the extent), the reading (fractional digits 2^-26 of themselves large), and snapping
// within 2^-44 of the largest coordinate.
double PluginStrip(const std::vector<std::string>& operands);

struct PluginJudgement {
  PluginOperation operation = PluginOperation::kWeld;
  bool passed = false;
  double mismatch = 0;  // the larger of the two readings'
  std::string failure;  // what failed and the case, when it did
  bool refused = false;
  std::string answer;  // the engine's, empty when it refused
};

// Runs the operation and judges its answer; a refusal of the operands fails.
PluginJudgement JudgePluginOperation(const region_judge::TableRow& row, PluginOperation operation);

// Every operation of the row (weld, and the slice's three pieces for two operands; the weld
// of three or more against the pairwise fold too), each failure added to the running test
// with the row's name. It and the other Expect functions below add to a running test:
// RowJudgedSound.cpp, the test programs only.
void ExpectRowJudgedSound(const region_judge::TableRow& row);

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
