// The verdict: read, flatten, compare, and weigh the mismatch against the allowance.
#include "region_judge/Verdict.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace region_judge {

namespace {

// Fraction of the strip that a chord may part from its curve. With strip 1e-3 and extent 60,
// FlatteningBound takes the larger of 1e-5 and 6e-8, so 1e-5 holds; the extent term wins only once
// the strip falls below 1e-7 of the extent.
constexpr double kFlatteningStripRelative = 1e-2;
constexpr double kFlatteningExtentRelative = 1e-9;
constexpr double kAreaSumRelative = 1e-12;

// Seven significant digits, independent of the locale. The longest such text, sign and three-digit
// exponent included, is well under 40 characters, so the conversion cannot run out of buffer.
std::string Number(double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  return std::string(buffer, result.ptr);
}

std::string PointText(const Point& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }

std::string ReadingText(const char* name, const ReadingMismatch& reading) {
  std::string out = std::string("  ") + name + " reading: mismatch " + Number(reading.area) + ", result area " +
                    Number(reading.actualArea);
  if (!reading.largest.empty()) {
    out += "; largest wrong trapezoids (area at point):";
    for (const WrongPlace& place : reading.largest) out += " " + Number(place.area) + " at " + PointText(place.where);
  }
  return out + "\n";
}

// The case in the form CompareRegions takes, with the lengths the allowance is built from. The
// result adds to curvedPerimeter but never to operandPerimeter.
struct FlattenedCase {
  std::vector<RegionOperand> operands;
  Rings result;
  double operandPerimeter = 0;
  double curvedPerimeter = 0;  // of the operands and the result that have curves
  double extent = 0;
  double bound = 0;
};

bool HasCurves(const PathShape& shape) {
  for (const Subpath& subpath : shape) {
    for (const Segment& s : subpath.segments) {
      if (s.kind != SegmentKind::kLine) return true;
    }
  }
  return false;
}

// Yields exactly one shape per operand, in order, or throws; Flatten relies on this to pair shapes
// with fill rules by index. The joined box must be complete before anything is flattened, because
// one bound serves all shapes.
std::vector<PathShape> ReadOperands(const CaseToJudge& judged, std::optional<Box>& box) {
  std::vector<PathShape> shapes;
  for (size_t i = 0; i < judged.operands.size(); ++i) {
    try {
      shapes.push_back(ReadPathText(judged.operands[i].text));
    } catch (const PathTextError& error) {
      // Rethrown as the same type, so callers still catch PathTextError; the number counts from 1.
      throw PathTextError("operand " + std::to_string(i + 1) + ": " + error.what());
    }
    if (const std::optional<Box> b = ShapeBox(shapes.back())) box = box ? Join(*box, *b) : *b;
  }
  return shapes;
}

FlattenedCase Flatten(const CaseToJudge& judged, const PathShape& result) {
  std::optional<Box> box;
  const std::vector<PathShape> shapes = ReadOperands(judged, box);
  FlattenedCase flat;
  // Taken from the operands alone, so a result that strays far outside them cannot raise the
  // extent or the bound. When no operand has points the extent is 0 and the bound rests on the
  // strip.
  flat.extent = box ? Extent(*box) : 0;
  flat.bound = FlatteningBound(flat.extent, judged.strip);
  for (size_t i = 0; i < shapes.size(); ++i) {
    flat.operands.push_back(RegionOperand{FlattenShape(shapes[i], flat.bound), judged.operands[i].rule});
    const double perimeter = Perimeter(flat.operands.back().rings);
    flat.operandPerimeter += perimeter;
    // One curve is enough to count the operand's whole perimeter, straight edges too, which can
    // only widen the allowance.
    if (HasCurves(shapes[i])) flat.curvedPerimeter += perimeter;
  }
  flat.result = FlattenShape(result, flat.bound);
  if (HasCurves(result)) flat.curvedPerimeter += Perimeter(flat.result);
  return flat;
}

}  // namespace

double FlatteningBound(double extent, double strip) {
  return std::max(kFlatteningExtentRelative * extent, kFlatteningStripRelative * strip);
}

Verdict JudgeCase(const CaseToJudge& judged) {
  Verdict verdict;
  PathShape result;
  try {
    result = ReadPathText(judged.result);
  } catch (const PathTextError& error) {
    // Still read the operands, so that a fault of the caller's is not reported as the engine's.
    std::optional<Box> box;
    // Called only for its exception: a bad operand throws out of this handler to the caller. If
    // all can be read, the verdict goes back with passed still false and the allowance 0.
    ReadOperands(judged, box);
    verdict.report = std::string("the result is not path text: ") + error.what() + "\n";
    return verdict;
  }
  const FlattenedCase flat = Flatten(judged, result);
  verdict.mismatch = CompareRegions(flat.operands, judged.operation, flat.result);
  // Two identical straight-edged squares of side 60 have perimeters summing to 480, so strip 1e-3
  // gives 0.48. Without curves the judge's own part is just 1e-12 x 60 x 60 = 3.6e-9.
  const double stripPart = judged.strip * flat.operandPerimeter;
  const double ownPart = flat.bound * flat.curvedPerimeter + kAreaSumRelative * flat.extent * flat.extent;
  verdict.allowance = stripPart + ownPart;
  // The worse reading decides, so a result right under only one fill rule still fails if the other
  // exceeds the allowance. A mismatch equal to the allowance passes.
  const double worst = std::max(verdict.mismatch.evenOdd.area, verdict.mismatch.nonZero.area);
  verdict.passed = worst <= verdict.allowance;
  verdict.report = std::string(verdict.passed ? "within" : "BEYOND") + " the allowance " + Number(verdict.allowance) +
                   " (strip " + Number(judged.strip) + " x operand perimeters " + Number(flat.operandPerimeter) +
                   ", judge's own " + Number(ownPart) + ")\n" + "  expected area " +
                   Number(verdict.mismatch.expectedArea) + "\n" + ReadingText("even-odd", verdict.mismatch.evenOdd) +
                   ReadingText("non-zero", verdict.mismatch.nonZero);
  return verdict;
}

const char* OperationName(RegionOperation operation) {
  switch (operation) {
    case RegionOperation::kUnion: return "union";
    case RegionOperation::kIntersection: return "intersection";
    case RegionOperation::kFirstMinusSecond: return "a-minus-b";
    case RegionOperation::kSecondMinusFirst: return "b-minus-a";
    case RegionOperation::kSymmetricDifference: return "xor";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

RegionOperation ParseOperation(const std::string& name) {
  // Matching against OperationName keeps printing and parsing in step, but a new operation must
  // also join this list and the message below, or its name is refused.
  for (const RegionOperation operation :
       {RegionOperation::kUnion, RegionOperation::kIntersection, RegionOperation::kFirstMinusSecond,
        RegionOperation::kSecondMinusFirst, RegionOperation::kSymmetricDifference}) {
    if (name == OperationName(operation)) return operation;
  }
  throw std::invalid_argument("unknown operation \"" + name + "\" (union, intersection, a-minus-b, b-minus-a, xor)");
}

const char* RuleName(FillRule rule) { return rule == FillRule::kNonZero ? "nonzero" : "evenodd"; }

FillRule ParseRule(const std::string& name) {
  if (name == "nonzero") return FillRule::kNonZero;
  if (name == "evenodd") return FillRule::kEvenOdd;
  throw std::invalid_argument("unknown fill rule \"" + name + "\" (nonzero, evenodd)");
}

std::string DescribeCase(const CaseToJudge& judged, size_t longest) {
  // A text of exactly `longest` characters stays whole; at 4000, one of 5000 keeps its first 4000
  // and ends in " ... (5000 chars)".
  const auto cut = [&](const std::string& text) {
    return text.size() <= longest ? text : text.substr(0, longest) + " ... (" + std::to_string(text.size()) + " chars)";
  };
  std::string out =
      std::string("operation ") + OperationName(judged.operation) + ", strip " + Number(judged.strip) + "\n";
  for (size_t i = 0; i < judged.operands.size(); ++i) {
    out += "  operand " + std::to_string(i + 1) + " (" + RuleName(judged.operands[i].rule) +
           "): " + cut(judged.operands[i].text) + "\n";
  }
  return out + "  result: " + cut(judged.result) + "\n";
}

}  // namespace region_judge
