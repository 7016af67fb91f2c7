// The plugin's figures and the run of one operation. A refusal ("no sound result within
// the engine's precision", the work limits) of operands the judge can read is a failure:
// every row of the tables is a well-defined region.
#include "PluginJudging.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "EngineCall.h"
#include "EngineNodeList.h"
#include "NativePathOperation.pb.h"
#include "PlacedInputs.h"
#include "PlacedPathText.h"
#include "region_judge/Flattening.h"
#include "region_judge/PathText.h"
#include "region_judge/Verdict.h"
#include "util/CommonError.h"

namespace pathops_judged {

namespace {

// The three cubic constants combine in Measure as the larger of min(0.06, 0.006 × size) and 1e-6 ×
// size. A cubic of size 5 gets 0.03, one of size 100 gets 0.06, and one of size 100000 gets 0.1;
// the relative bound takes over again above 60000.
constexpr double kCubicStripUnits = 0.06;
constexpr double kCubicStripRelative = 0.006;
constexpr double kLargeCubicStripRelative = 1e-6;
constexpr int kWrittenDigits = 9;
constexpr int kSliceWrittenDigits = 6;
constexpr double kWrittenExtentRelative = 1e-6;
constexpr double kSnappingRelative = 0x1p-44;
// The engine reads a number's fractional digits on the single-precision tenth, widened:
// the fraction comes out 2^-26 of itself too large (0.75 as 0.7500000112), under 2^-26 of
// the number and of one unit, and the answer is that of the shapes so read.
constexpr double kReadFractionRelative = 0x1p-26;
// Eight times the reading error of a single text; only FoldStrip uses it, once for each union.
constexpr double kReadingCarriedRelative = 0x1p-23;

// Half a unit in the last place of a decimal number with `digits` significant digits at
// `magnitude`.
double HalfDecimalUnit(double magnitude, int digits) {
  // The negated test sends NaN to 0 along with zero and negative magnitudes, none of which has a
  // usable logarithm.
  if (!(magnitude > 0)) return 0;
  // For magnitude 250 and 6 digits, the leading digit stands at 10^2 and the last at 10^-3, so the
  // result is 0.0005.
  return 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - (digits - 1));
}

// The strip is that of the worst single cubic, while magnitude and extent belong to the box around
// all operands together. All three stay 0 for operands that draw nothing.
struct OperandMeasures {
  double cubicStrip = 0;
  double magnitude = 0;
  double extent = 0;
};

OperandMeasures Measure(const std::vector<std::string>& operands) {
  OperandMeasures m;
  std::optional<region_judge::Box> all;
  for (const std::string& text : operands) {
    const region_judge::PathShape shape = region_judge::ReadPathText(text);
    // An operand without a box is skipped, so it cannot pull the joined box toward the origin.
    if (const auto box = region_judge::ShapeBox(shape)) all = all ? region_judge::Join(*all, *box) : *box;
    for (const region_judge::Subpath& subpath : shape) {
      // A segment is measured from where the one before it ended, so the pen has to be carried
      // along the subpath.
      region_judge::Point pen = subpath.start;
      for (const region_judge::Segment& s : subpath.segments) {
        if (s.kind == region_judge::SegmentKind::kCubic) {
          // The cubic is put alone into a shape, so that its size is that of its own box and not
          // of the subpath around it.
          const region_judge::PathShape one{region_judge::Subpath{pen, {s}, false}};
          const double size = region_judge::Extent(*region_judge::ShapeBox(one));
          const double strip =
              std::max(std::min(kCubicStripUnits, kCubicStripRelative * size), kLargeCubicStripRelative * size);
          m.cubicStrip = std::max(m.cubicStrip, strip);
        }
        // The pen moves on after every kind of segment; if it moved only after cubics, a cubic
        // following a line would be measured from the wrong start.
        pen = s.end;
      }
    }
  }
  // Both assignments hang on the one condition, joined by the comma.
  if (all) m.magnitude = region_judge::Magnitude(*all), m.extent = region_judge::Extent(*all);
  return m;
}

google::protobuf::RepeatedPtrField<NativePathOperation::PathData> SentAtScale(const std::vector<std::string>& sent,
                                                                              double scale) {
  google::protobuf::RepeatedPtrField<NativePathOperation::PathData> paths;
  for (const std::string& text : sent) {
    NativePathOperation::PathData* data = paths.Add();
    data->set_path(text);
    // Only a and d are set, so the transform's other fields keep the message's defaults.
    data->mutable_transform()->set_a(scale);
    data->mutable_transform()->set_d(scale);
  }
  return paths;
}

// The operands' values where they are (the handler's are in the group frame by then).
std::string WeldOfPlacedValues(const std::vector<std::string>& operands) {
  const PlacedInputs placed = PlaceInputs(SentAtScale(operands, 1), {}, "Weld");
  std::vector<PathNodeList> nodes;
  for (const std::vector<_SVGPathDataNode>& input : placed.transformed) nodes.push_back(EngineNodeList(input, 0, 0));
  std::string welded;
  // Two operands or fewer, or a false return from WeldPathNodes, fall through to the weld of the
  // texts, and whatever was put in `welded` is dropped.
  if (operands.size() > 2 && engine_call::WeldPathNodes(nodes, "Weld", welded)) return welded;
  return engine_call::WeldPathTexts(operands, "Weld");
}

// The slices read in[0] and in[1], so their row must have at least two operands. A refusal leaves
// here as a thrown CommonError, which JudgePluginOperation catches.
std::string RunPluginOperation(const region_judge::TableRow& row, PluginOperation operation) {
  const std::vector<std::string>& in = row.operands;
  switch (operation) {
    case PluginOperation::kWeld: return engine_call::WeldPathTexts(in, "Weld");
    case PluginOperation::kWeldOfPlacedValues: return WeldOfPlacedValues(in);
    case PluginOperation::kAAndB:
      return engine_call::CombinePathTexts(in[0], in[1], BooleanOperation::kIntersection, "Slice");
    case PluginOperation::kAMinusB:
      return engine_call::CombinePathTexts(in[0], in[1], BooleanOperation::kDifference, "Slice");
    case PluginOperation::kBMinusA:
      // B minus A is the same difference with the operands swapped. The judge keeps them in row
      // order and is asked for kSecondMinusFirst instead, so the two must change together.
      return engine_call::CombinePathTexts(in[1], in[0], BooleanOperation::kDifference, "Slice");
  }
  return "";
}

region_judge::RegionOperation RegionOperationOf(PluginOperation operation) {
  switch (operation) {
    case PluginOperation::kWeld:
    case PluginOperation::kWeldOfPlacedValues: return region_judge::RegionOperation::kUnion;
    case PluginOperation::kAAndB: return region_judge::RegionOperation::kIntersection;
    case PluginOperation::kAMinusB: return region_judge::RegionOperation::kFirstMinusSecond;
    case PluginOperation::kBMinusA: return region_judge::RegionOperation::kSecondMinusFirst;
  }
  return region_judge::RegionOperation::kUnion;
}

}  // namespace

const char* PluginOperationName(PluginOperation operation) {
  switch (operation) {
    case PluginOperation::kWeld: return "weld";
    case PluginOperation::kAAndB: return "slice A and B";
    case PluginOperation::kAMinusB: return "slice A minus B";
    case PluginOperation::kBMinusA: return "slice B minus A";
    case PluginOperation::kWeldOfPlacedValues: return "weld of the placed values";
  }
  return "?";
}

region_judge::CaseToJudge EvenOddCase(const std::vector<std::string>& operands, region_judge::RegionOperation operation,
                                      const std::string& answer, double strip) {
  region_judge::CaseToJudge judged;
  for (const std::string& text : operands) judged.operands.push_back({text, region_judge::FillRule::kEvenOdd});
  judged.operation = operation;
  judged.result = answer;
  judged.strip = strip;
  return judged;
}

double PluginStrip(const std::vector<std::string>& operands) {
  const OperandMeasures m = Measure(operands);
  // The finer of two roundings counts. With a largest coordinate of 12000000, nine digits leave
  // 0.05, but an extent of 300 makes a millionth 0.0003, whose half unit is 0.00005, and that is
  // taken.
  const double written =
      std::min(HalfDecimalUnit(m.magnitude, kWrittenDigits), HalfDecimalUnit(kWrittenExtentRelative * m.extent, 1));
  // Only the fraction is misread, and it is below both 1 and the number itself, hence the cap at
  // 1.
  const double read = kReadFractionRelative * std::min(m.magnitude, 1.0);
  // Writing and reading can move x and y at once, so their sum is stretched by the diagonal's √2.
  // For straight-edged operands with magnitude and extent 300, this gives about 1.414 × (5e-7 +
  // 1.5e-8), or 7.3e-7, with snapping adding only some 2e-11.
  return m.cubicStrip + std::sqrt(2.0) * (written + read) + kSnappingRelative * m.magnitude;
}

double SlicePieceStrip(const std::vector<std::string>& operands, double pieceExtent) {
  // The piece's extent stands in for the magnitude because its numbers count from its own origin.
  // An extent of 250 adds about 0.0007, wherever the piece lies.
  return PluginStrip(operands) + std::sqrt(2.0) * HalfDecimalUnit(pieceExtent, kSliceWrittenDigits);
}

// GoogleTest finds this function by its name and namespace when it prints a route.
void PrintTo(const ExpectedRoute& route, std::ostream* out) {
  *out << "taking " << DescribeEngineRoutes(route.taken) << ", avoiding " << DescribeEngineRoutes(route.avoided);
  if (!route.oneOf.Empty()) *out << ", one of " << DescribeEngineRoutes(route.oneOf);
}

RowRoutes RoutesByOperandCount(const region_judge::TableRow& row, const ExpectedRoute& ofTwo,
                               const ExpectedRoute& ofMany) {
  // The slice's route is that of two operands whatever the row holds; ExpectRowJudgedSound slices
  // only rows of two.
  return {row.operands.size() > 2 ? ofMany : ofTwo, ofTwo};
}

std::string RouteDeparture(const EngineRoutes& taken, const ExpectedRoute& expected) {
  // Without recording, `taken` tells nothing, and every demanded route would seem missing.
  if (!kEngineRoutesRecorded) return "";
  const EngineRoutes missing = expected.taken.Without(taken);
  const EngineRoutes avoided = taken.CommonWith(expected.avoided);
  // An empty `oneOf` demands nothing, so it must not count as unmet.
  const bool noneOf = !expected.oneOf.Empty() && taken.CommonWith(expected.oneOf).Empty();
  if (missing.Empty() && avoided.Empty() && !noneOf) return "";
  std::string text = "left the route it is meant for: took " + DescribeEngineRoutes(taken);
  if (!missing.Empty()) text += ", not " + DescribeEngineRoutes(missing);
  if (!avoided.Empty()) text += ", among them " + DescribeEngineRoutes(avoided) + ", which it avoids";
  if (noneOf) text += ", none of " + DescribeEngineRoutes(expected.oneOf);
  return text + "\n";
}

PluginJudgement JudgePluginOperation(const region_judge::TableRow& row, PluginOperation operation,
                                     const ExpectedRoute* expected) {
  // The case is built before the run with an empty answer, so that a refusal can be described with
  // its operands too.
  region_judge::CaseToJudge judged =
      EvenOddCase(row.operands, RegionOperationOf(operation), "", PluginStrip(row.operands));
  const std::string heading = row.name + ", " + PluginOperationName(operation) + ": ";
  PluginJudgement judgement;
  judgement.operation = operation;
  const EngineRoutes refusals = EngineRoute::kRefusedUnsound | EngineRoute::kWorkLimit;
  // The refusal is demanded even in builds that record no routes, since this looks only at the
  // expectation.
  const bool refusalExpected = expected != nullptr && !expected->taken.CommonWith(refusals).Empty();
  std::string refusal;
  {
    // The recording lives just for this block, around the one operation. Its routes are read after
    // the catch, so a refused operation reports them as well.
    const EngineRouteRecording recording;
    try {
      judged.result = RunPluginOperation(row, operation);
    } catch (CommonError* thrown) {
      // The error is thrown as a pointer, and the handler takes ownership so that it is freed.
      // Anything else thrown passes through to the caller.
      const std::unique_ptr<CommonError> error(thrown);
      judgement.refused = true;
      refusal = error->message;
    }
    judgement.routes = recording.Taken();
  }
  const std::string departure = expected != nullptr ? RouteDeparture(judgement.routes, *expected) : "";
  // Every failure says which route the operation took.
  const std::string route =
      !departure.empty() ? departure : "route taken: " + DescribeEngineRoutes(judgement.routes) + "\n";
  // An unexpected refusal and an answer where a refusal was expected both end here, unjudged.
  // Passing takes a refusal that was expected and a route without departure.
  if (judgement.refused || refusalExpected) {
    judgement.passed = judgement.refused && refusalExpected && departure.empty();
    if (!judgement.passed)
      judgement.failure = heading +
                          (judgement.refused ? "refused: " + refusal : "answered where a refusal is expected") + "\n" +
                          route + region_judge::DescribeCase(judged, 2000);
    return judgement;
  }
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  // A sound answer reached by the wrong route still fails, because the row would no longer test
  // what it is meant for.
  judgement.passed = verdict.passed && departure.empty();
  judgement.mismatch = std::max(verdict.mismatch.evenOdd.area, verdict.mismatch.nonZero.area);
  judgement.answer = judged.result;
  if (!judgement.passed)
    judgement.failure =
        heading + (verdict.passed ? "" : verdict.report) + route + region_judge::DescribeCase(judged, 2000);
  return judgement;
}

std::string PairwiseFold(const std::vector<std::string>& operands) {
  // At least one operand is required. A lone one comes back as it was written, with no union run;
  // a refused union throws out of the fold to the caller.
  std::string fold = operands.front();
  for (size_t k = 1; k < operands.size(); ++k)
    fold = engine_call::CombinePathTexts(fold, operands[k], BooleanOperation::kUnion, "Weld");
  return fold;
}

double FoldStrip(const std::vector<std::string>& operands) {
  // Each union of the fold writes its answer and the next reads it again, and the crossings
  // computed from what it read carry that reading's rounding a few times over (the fraction
  // 2^-23 of itself, as the node lists' tests measure it): the fold keeps within the strip
  // and that once for each union, the weld within the strip once.
  const double unions = static_cast<double>(operands.size() - 1);
  // The 2 stands for the fold's own strip and the weld's. Three operands make two unions, so the
  // width is four strips plus 2 × 2^-23, about 2.4e-7, once the magnitude reaches 1.
  return (unions + 2) * PluginStrip(operands) +
         unions * kReadingCarriedRelative * std::min(Measure(operands).magnitude, 1.0);
}

std::vector<std::string> WeldEngineTexts(const std::vector<std::string>& sent, double scale,
                                         region_judge::Point* groupOffset) {
  const PlacedInputs placed = PlaceInputs(SentAtScale(sent, scale), {}, "Weld");
  // The offset is handed out because the texts are relative to the group's origin, and an answer
  // made from them must be moved back by it.
  if (groupOffset) *groupOffset = region_judge::Point{placed.groupOffset.x, placed.groupOffset.y};
  std::vector<std::string> texts;
  for (size_t i = 0; i < placed.inputs.size(); ++i) texts.push_back(placed.EngineText(i));
  return texts;
}

std::vector<std::string> SliceEngineTexts(const std::string& sentA, const std::string& sentB, double scale,
                                          region_judge::Point* groupOffset) {
  const _MATRIXDOUBLE matrix(scale, 0, 0, scale, 0, 0);
  _SVGContours placed[2];
  const std::string* sent[2] = {&sentA, &sentB};
  for (int i = 0; i < 2; ++i) {
    _SVGContours transformed;
    transformed.ParseSVGPath(*sent[i]);
    transformed.SetContourClientData({}, matrix);
    // The matrix is set on the contours first and baked in here, so the rectangles compared below
    // are those of the scaled shapes.
    placed[i] = BakedActiveContours(transformed);
  }
  // One corner serves both operands, which keeps their distance from each other. With left edges
  // at 10 and 40, both move by -10 and start at 0 and 30; moving each by its own corner would lay
  // them over one another.
  const double minX = std::min(placed[0].boundingRect.origin.x, placed[1].boundingRect.origin.x);
  const double minY = std::min(placed[0].boundingRect.origin.y, placed[1].boundingRect.origin.y);
  if (groupOffset) *groupOffset = region_judge::Point{minX, minY};
  std::vector<std::string> texts;
  for (_SVGContours& p : placed) {
    p.SetAllContourTransform(_MATRIXDOUBLE(1, 0, 0, 1, -minX, -minY));
    texts.push_back(PlacedPathText(p, 0, 0, PathNumberForm::kRoundTrip));
  }
  return texts;
}

}  // namespace pathops_judged
