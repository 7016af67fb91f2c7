// Placing reads each input text once into nodes and takes the check of its numbers and
// its raw bounds from them where SVGPathUtil's own reading of the text is known to give
// the same points. These tests hold the two readings side by side on odd texts: where
// the nodes are taken, every point must be the same bit for bit, and in every case the
// requests refused and the scale answered must be what the text's own reading gives.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "PlacedInputs.h"
#include "PlacedPathData.h"
#include "PlacedPathText.h"
#include "util/CommonError.h"
#include "util/CubicBezierFlattener.h"
#include "util/SVGPathUtil.h"

namespace placed_inputs_reading_test {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SamePoints(const std::vector<_POINTDOUBLE>& a, const std::vector<_POINTDOUBLE>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameBits(a[i].x, b[i].x) || !SameBits(a[i].y, b[i].y)) return false;
  return true;
}

// Every point SVGPathUtil::GetPathPoints lists, curve interiors included, as the nodes
// give them.
std::vector<_POINTDOUBLE> NodePoints(const std::vector<_SVGPathDataNode>& nodes) {
  std::vector<_POINTDOUBLE> points;
  CubicBezierFlattener flattener;
  for (const _SVGPathDataNode& node : nodes) {
    if (node.action == 'Z') continue;
    if (node.action == 'C' && !(node.start.x <= -DBL_MAX && node.start.y <= -DBL_MAX)) {
      flattener.Clear();
      flattener.RecursiveSubdivide(0, false, node.start.x, node.start.y, node.control1.x, node.control1.y,
                                   node.control2.x, node.control2.y, node.end.x, node.end.y);
      points.insert(points.end(), flattener.points.begin(), flattener.points.end());
    }
    points.push_back(node.end);
  }
  return points;
}

// What placing one input answers: its refusal text, or its scale.
struct Outcome {
  std::string refusal;
  _SIZEDOUBLE scale;
};

Outcome RefusalOf(CommonError* error) {
  Outcome refused{error->message, {}};
  delete error;
  return refused;
}

Outcome Placing(const std::string& text, const _MATRIXDOUBLE& m) {
  google::protobuf::RepeatedPtrField<NativePathOperation::PathData> paths;
  *paths.Add() = pathops_unit_test::PlacedPathData(text, m);
  try {
    const PlacedInputs placed = PlaceInputs(paths, {}, "Weld");
    return {"", placed.groupScale};
  } catch (CommonError* error) {
    return RefusalOf(error);
  }
}

// The same by the sequence that reads the text for each purpose: the check on
// SVGPathUtil's points, the scale's raw bounds by SVGPathUtil::GetPathBounds.
Outcome ReadingEachTime(const std::string& text, const _MATRIXDOUBLE& m) {
  PlacedInput input;
  try {
    PrepareInput(pathops_unit_test::PlacedPathData(text, m), {}, input, "Weld");
  } catch (CommonError* error) {
    return RefusalOf(error);
  }
  _POINTDOUBLE placedMin, placedMax, rawMin, rawMax;
  PlacedPathBounds(PlacedPathNodes(text, {}, m), placedMin, placedMax);
  SVGPathUtil::GetPathBounds(text, rawMin, rawMax);
  _SIZEDOUBLE scale;
  scale.width = (placedMax.x - placedMin.x) / (rawMax.x - rawMin.x);
  scale.height = (placedMax.y - placedMin.y) / (rawMax.y - rawMin.y);
  return {"", scale};
}

const _MATRIXDOUBLE kTransforms[] = {
    _MATRIXDOUBLE(1, 0, 0, 1, 0, 0),
    // Magnitudes below 1e-4, which SVGPathUtil reads as 0, are placed far beyond the range.
    _MATRIXDOUBLE(1e30, 0, 0, 1e30, 0, 0),
    _MATRIXDOUBLE(-2, 0.5, 0.25, 3, 4.9e14, -4.9e14),
    _MATRIXDOUBLE(1e13, 0, 0, 1e13, 0, 0),
};

void ExpectSameAnswers(const std::string& text) {
  const RawPathNodes raw = ReadRawPathNodes(text);
  if (raw.readAlike) {
    std::vector<_POINTDOUBLE> points;
    SVGPathUtil::GetPathPoints(text, points);
    EXPECT_TRUE(SamePoints(points, NodePoints(raw.nodes))) << '"' << text << '"';
  }
  for (const _MATRIXDOUBLE& m : kTransforms) {
    const Outcome expected = ReadingEachTime(text, m);
    const Outcome placed = Placing(text, m);
    EXPECT_EQ(placed.refusal, expected.refusal) << '"' << text << "\" under a = " << m.a;
    EXPECT_TRUE(SameBits(placed.scale.width, expected.scale.width) &&
                SameBits(placed.scale.height, expected.scale.height))
        << '"' << text << "\" under a = " << m.a << ": " << placed.scale.width << " x " << placed.scale.height
        << ", read each time " << expected.scale.width << " x " << expected.scale.height;
  }
}

TEST(PlacedInputReading, OddTextsAreReadAsTheirOwnReadingReadsThem) {
  const struct {
    const char* text;
    bool alike;  // the nodes may stand for the text's own reading
  } cases[] = {
      {"M 0 0 L 10 0 L 10 10 Z", true},
      {"M 0 0 C 0 5 10 5 10 0 Z M 20 20 L 30 20 30 30 Z", true},
      {"  M1 2L3 4C5 6 7 8 9 10Z  ", true},
      {"M 1e2 -1.5e1 L 2.5E1 3 L 1e+2 1e-2 Z", false},  // "2.5E1": E is no number character
      {"M 1e2 -1.5e1 L 1e+2 4e1 L 0.5e3 7 Z", true},
      {"M 0 0 L -0 5 L 5 5 Z", false},
      {"M 0 0 L 0.00001 5 L 5 5 Z", false},
      {"M 0 0 L -0.00005 5 L 5 5 Z", false},
      {"M 0 0 L 1e-5 5 L 5 5 Z", false},
      {"M 0 0 L 0.0001 5 L 5 5 Z", true},
      {"M -.5 .5 L 5. 7 L 1-2 3 Z", true},
      {"M 1.5.5 2 L 4 4 Z", true},
      {"M 0 0 L 12345678901234567 1 L 0.30000000000000004 9 Z", true},
      {"M 1,2 L 3,4 L 5 0 Z", false},
      {"M 1 L 2 3 Z", false},
      {"M 0 0 L 5", false},
      {"M 0 0 L +5 5 L 5 0 Z", false},
      {"M 0 0 L 1e308 5 L 5 5 Z", true},
      {"M 0 0 L 1e309 5 L 5 5 Z", false},
      {"M 0 0 L 4e-320 5 L 5 5 Z", false},
      {"M -1.7976931348623157e308 -1.7976931348623157e308 C 1 2 3 4 5 6 Z", true},
      {"M 0 0 L 10 0 L nan 10 Z", false},
      {"M 0 0 A 5 5 0 0 1 10 0 Z", false},
      {"m 1 1 l 5 0 l 0 5 z", false},
      {"M 1 1 h 5 v 5 H 1 V 3 Z", false},
      {"M 1 1 Q 5 5 9 1 Z", false},
      {"M 1 1 S 5 5 9 1 Z", false},
      {"C 1 2 3 4 5 6 L 0 0 Z", false},
      {"L 3 4 L 5 0 Z", true},
      {"M 1 1 L 5 5 Z C 1 2 3 4 5 6", false},
      {"M 1 1 Z C 1 2 3 4 5 6", false},
      {"M 1 1 L 5 5 Z Z M 9 9 L 7 7", true},
      {"M 1 1 L 5 5 Z 3 4", false},
      {"M 0 0\tL 5 5\nL 5 0\r\nZ", false},
      {"M 0 0 L 5 5 x L 5 0 Z", false},
      {"M 2e15 0 L 0 10 L 0 0 Z", true},
      {"M 0 0 C 0 2e15 10 2e15 10 0 Z", true},
      // Control points beyond 5e14 of curves whose own points stay within it (at three
      // quarters of the control points' height), or not; and the box of a whole text's
      // points beyond the range while each curve's points stay within.
      {"M 0 0 C 0 6e14 10 6e14 10 0 Z", true},
      {"M 0 0 C 0 7e14 10 7e14 10 0 Z", true},
      {"M 0 0 L 10 0 C 20 6.5e14 30 6.5e14 40 0 C 50 -6.5e14 60 -6.5e14 70 0 Z", true},
      {"M 0 4.9e14 L 1 4.9e14 L 1 -4.9e14 Z M 4.9e14 0 L -4.9e14 0 L 0 1 Z", true},
      {"M 0 0 C 0 1.7e308 10 1.7e308 10 0 Z", true},
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRawPathNodes(c.text).readAlike, c.alike) << '"' << c.text << '"';
    ExpectSameAnswers(c.text);
  }
}

// Texts of commands drawn in a fixed sequence, mostly of the simple form, with odd
// letters, numbers, separators and counts of numbers among them.
TEST(PlacedInputReading, DrawnTextsAreReadAsTheirOwnReadingReadsThem) {
  const struct {
    const char* letter;
    int numbers;
  } commands[] = {{"M", 2}, {"L", 2}, {"C", 6}, {"Z", 0}, {"L", 2}, {"C", 6}, {"", 2}, {"m", 2},
                  {"l", 2}, {"c", 6}, {"z", 0}, {"H", 1}, {"v", 1}, {"Q", 4}, {"A", 7}};
  const char* const plainNumbers[] = {"0", "1", "-1.5", "7", "42", "123.456", "-3e4", "0.0001", "2.5", "1e3", "5."};
  const char* const oddNumbers[] = {"-0",    "1e-5", "0.00001", "-0.00005", "2e15",  "1e309",
                                    "1.5.5", "1-2",  "-.5",     ".5",       "1e+2",  "3e",
                                    "e5",    "-",    "+3",      "x",        "1e308", "12345678901234567",
                                    "4e-320"};
  const char* const oddSeparators[] = {"  ", "", ",", "\t", "\n"};
  std::mt19937 random(20261225);
  auto below = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto separator = [&]() { return below(40) == 0 ? oddSeparators[below(std::size(oddSeparators))] : " "; };
  size_t alike = 0;
  for (int n = 0; n < 400; ++n) {
    std::string text = "M 0 0 ";
    for (size_t k = 1 + below(12); k > 0; --k) {
      // Mostly the simple form's four letters, which open the table.
      const auto& command = commands[below(8) == 0 ? below(std::size(commands)) : below(4)];
      text += command.letter;
      text += separator();
      const int count = command.numbers + (below(40) == 0 ? 1 : 0) - (below(40) == 0 ? 1 : 0);
      for (int i = 0; i < count; ++i) {
        text +=
            below(40) == 0 ? oddNumbers[below(std::size(oddNumbers))] : plainNumbers[below(std::size(plainNumbers))];
        text += separator();
      }
    }
    alike += ReadRawPathNodes(text).readAlike ? 1 : 0;
    ExpectSameAnswers(text);
  }
  // (The drawing must reach both kinds of text.)
  EXPECT_GT(alike, 40u);
  EXPECT_LT(alike, 360u);
}

// Under the identity the first input's placed bounds are its raw bounds, unless a value
// is -0 (which the transform's sums turn to +0) or not finite, or a contour is inactive.
// Each placed value must be what the transform gives, bit for bit, under identities with
// zeros of either sign, and the scale must be measured on the placed active contours.
std::vector<_SVGPathDataNode> TransformedActiveNodes(const std::string& text, const std::vector<bool>& active,
                                                     const _MATRIXDOUBLE& m) {
  std::vector<_SVGPathDataNode> placed;
  size_t contour = 0;
  bool keep = false;
  for (_SVGPathDataNode node : ReadRawPathNodes(text).nodes) {
    if (node.firstOfContour) keep = contour >= active.size() || active[contour++];
    if (!keep) continue;
    for (_POINTDOUBLE* p : {&node.start, &node.end, &node.control1, &node.control2}) *p = p->ApplyTransform(m);
    placed.push_back(node);
  }
  return placed;
}

bool SameNodes(const std::vector<_SVGPathDataNode>& a, const std::vector<_SVGPathDataNode>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].action != b[i].action || a[i].firstOfContour != b[i].firstOfContour) return false;
    if (!SamePoints({a[i].start, a[i].end, a[i].control1, a[i].control2},
                    {b[i].start, b[i].end, b[i].control1, b[i].control2}))
      return false;
  }
  return true;
}

TEST(PlacedInputReading, PlacingUnderIdentitiesGivesWhatTheTransformGives) {
  const _MATRIXDOUBLE identities[] = {
      _MATRIXDOUBLE(1, 0, 0, 1, 0, 0),
      _MATRIXDOUBLE(1, -0.0, -0.0, 1, -0.0, -0.0),
      _MATRIXDOUBLE(1, 0, -0.0, 1, 0, -0.0),
  };
  // clang-format off
  const struct {
    const char* text;
    std::vector<bool> active;  // empty: every contour
  } cases[] = {
      {"M 1 2 L 3 4 L 5 -6 Z", {}},
      // A quadratic's control points overflow to infinity: refused when placed, but its
      // nodes are placed as the transform places them.
      {"M -1.7e308 5 Q 1.7e308 5 5 7 Z", {}},
      {"M -0 5 L 5 5 L 5 7 Z", {}},
      {"M 5 -0 C 6 7 8 9 10 -0 Z", {}},
      {"M 1 1 L 2 1 L 2 2 Z M -0 -0 L 9 -0 L 9 9 Z", {}},
      {"M 0 0 L 2 0 L 2 2 Z", {}},
      {"M 1e-300 -4e-320 L 2 1 L 2 2 Z", {}},
      {"M 1e7 1e7 C 1.0000001e7 1e7 1e7 1.0000002e7 1.0000003e7 1e7 Z", {}},
      // The widest contour inactive: the scale is not the raw bounds'.
      {"M 0 0 L 100 0 L 100 100 Z M 10 10 L 20 10 L 20 20 Z", {false, true}},
      {"M 10 10 L 20 10 L 20 20 Z M 0 0 L 100 0 L 100 100 Z", {true, false}},
  };
  // clang-format on
  for (const auto& c : cases) {
    uint32_t flags = 0;
    for (size_t i = 0; i < c.active.size(); ++i) flags |= c.active[i] ? 1u << i : 0u;
    const std::vector<uint32_t> activeFlags = c.active.empty() ? std::vector<uint32_t>{} : std::vector{flags};
    for (const _MATRIXDOUBLE& m : identities) {
      const std::vector<_SVGPathDataNode> expected = TransformedActiveNodes(c.text, c.active, m);
      EXPECT_TRUE(SameNodes(PlaceRawNodes(ReadRawPathNodes(c.text).nodes, activeFlags, m), expected))
          << '"' << c.text << "\" under b = " << m.b;

      google::protobuf::RepeatedPtrField<NativePathOperation::PathData> paths;
      NativePathOperation::PathData& data = *paths.Add() = pathops_unit_test::PlacedPathData(c.text, m);
      for (const uint32_t word : activeFlags) data.add_contour_active_flags(word);
      std::optional<PlacedInputs> placed;
      try {
        placed = PlaceInputs(paths, {}, "Weld");
      } catch (CommonError* error) {
        EXPECT_EQ(RefusalOf(error).refusal, "Weld: path coordinates must be finite and placed within 5e14") << c.text;
        continue;
      }
      _POINTDOUBLE placedMin, placedMax, rawMin, rawMax;
      PlacedPathBounds(expected, placedMin, placedMax);
      SVGPathUtil::GetPathBounds(c.text, rawMin, rawMax);
      const _SIZEDOUBLE& scale = placed->groupScale;
      EXPECT_TRUE(SameBits(scale.width, (placedMax.x - placedMin.x) / (rawMax.x - rawMin.x)) &&
                  SameBits(scale.height, (placedMax.y - placedMin.y) / (rawMax.y - rawMin.y)))
          << '"' << c.text << "\": " << scale.width << " x " << scale.height;
    }
  }
}

}  // namespace placed_inputs_reading_test
