// A weld request hands the engine its placed inputs as nodes instead of the texts written
// for it. The engine's reader rounds fractional digits its own way, so the nodes carry
// what it reads, not the placed doubles; these tests hold the two ways side by side:
// every number read alike bit for bit, and every weld's answer and noted nodes the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EngineCall.h"
#include "EngineNodeList.h"
#include "PathTokenReaders.h"
#include "PlacedInputs.h"
#include "PlacedPathData.h"
#include "PlacedPathText.h"
#include "RoundTripNumberText.h"

namespace engine_node_list_test {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double ReadThroughText(double value) {
  char text[kRoundTripNumberRoom];
  const char* const end = WriteRoundTripFixed(text, value);
  size_t position = 0;
  return ReadPathNumber(text, position, static_cast<size_t>(end - text));
}

void ExpectReadAlike(double value) {
  const double expected = ReadThroughText(value);
  const double read = EngineReadingOf(value);
  EXPECT_TRUE(SameBits(read, expected)) << std::hexfloat << value << ": " << read << ", through text " << expected;
}

TEST(EngineNodeList, NumbersReadAsTheirTextReads) {
  const double cases[] = {0.0,
                          -0.0,
                          0.5,  // read as 5 times the single-precision tenth: not 0.5
                          -0.1,
                          1,
                          123.456,
                          0.01,
                          1e-7,  // more decimals than the reader's table
                          1.234567890123456e-9,
                          5e-324,
                          0.30000000000000004,
                          99999999999999.99,
                          999999999999999.9,  // a whole part of 15 digits
                          1e15 + 0.125,       // and of 16
                          4.9e14 + 0.1,
                          -4.9e14 - 1.0 / 3,
                          0x1p52,
                          0x1p-10,
                          0x1p-11,
                          1e7 / 3,
                          1e300,
                          -1.7976931348623157e308};
  for (const double value : cases) ExpectReadAlike(value);
  // Values of every size, and placed coordinates: a size times a fraction, moved far.
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int n = 0; n < 200000; ++n) {
    const double magnitude = std::pow(10.0, -12 + 27 * unit(random));
    const double value = (n % 2 == 0 ? 1 : -1) * magnitude;
    ExpectReadAlike(value);
    ExpectReadAlike(std::round(value * 1000) / 1000);
    ExpectReadAlike(4.9e14 - value);
    if (HasFailure()) return;
  }
}

// Each node's numbers, in the list's order, read through their texts.
std::vector<double> ReadingsThroughText(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy) {
  std::vector<double> readings;
  auto add = [&](const _POINTDOUBLE& p) {
    readings.push_back(ReadThroughText(p.x + dx));
    readings.push_back(ReadThroughText(p.y + dy));
  };
  for (const _SVGPathDataNode& node : nodes) {
    if (node.action == 'Z') continue;
    if (node.action == 'C') {
      add(node.control1);
      add(node.control2);
    }
    add(node.end);
  }
  return readings;
}

// Contours that end where they start take their start's readings again; one that ends on
// its start but for a zero's sign must not (moved by -0, 0 and -0 stay apart and read
// as "0" and "-0").
TEST(EngineNodeList, ContoursEndingAtTheirStartReadAsTheirTexts) {
  const char* const texts[] = {
      "M 1.1 2.2 L 3 4 L 1.1 2.2 Z",
      "M 0.1 0.7 C 1 2 3 4 0.1 0.7 Z M 5 5 L 6 5 L 5 5",
      "M -0 0 L 5 5 L 0 0 Z",
      "M 0 -0 L 5 5 L 0 0 Z M 0 0 L 0 -0",
      "M 10 10 L 20 10 Z L 10 10 L 30 30 Z",  // drawing on after a close
      "M 3 3 L 4 4 M 3 3 L 3 3",
  };
  const double offsets[][2] = {{0, 0}, {-0.0, -0.0}, {-0.1, 4.9e14 / 3}, {1e-7, -1e7 / 3}};
  for (const char* text : texts) {
    const std::vector<_SVGPathDataNode> nodes = ReadRawPathNodes(text).nodes;
    for (const auto& offset : offsets) {
      const PathNodeList list = EngineNodeList(nodes, offset[0], offset[1]);
      const std::vector<double> expected = ReadingsThroughText(nodes, offset[0], offset[1]);
      ASSERT_EQ(list.values.size(), expected.size()) << text;
      for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameBits(list.values[i], expected[i]))
            << text << " moved by " << offset[0] << ", " << offset[1] << ": value " << i;
    }
  }
}

struct Answer {
  bool fromNodes = false;
  std::string text;
  WrittenPathNodes notes;
};

Answer WeldOfNodes(const PlacedInputs& placed) {
  Answer answer;
  std::vector<PathNodeList> nodes;
  for (const auto& input : placed.transformed)
    nodes.push_back(EngineNodeList(input, -placed.groupOffset.x, -placed.groupOffset.y));
  answer.fromNodes = engine_call::WeldPathNodes(nodes, "Weld", answer.text, &answer.notes);
  return answer;
}

Answer WeldOfTexts(const PlacedInputs& placed) {
  Answer answer;
  std::vector<std::string> texts;
  for (size_t i = 0; i < placed.inputs.size(); ++i) texts.push_back(placed.EngineText(i));
  answer.text = engine_call::WeldPathTexts(texts, "Weld", &answer.notes);
  return answer;
}

// Whether the engine is to take the nodes (where it does not, the request welds the texts).
enum class Taken { kYes, kNo, kEither };

// Where the nodes are welded, the answer and its notes are those of the texts.
void ExpectSameWeld(const std::vector<std::string>& texts, const _MATRIXDOUBLE& m, Taken taken,
                    const std::string& label) {
  google::protobuf::RepeatedPtrField<NativePathOperation::PathData> paths;
  for (const std::string& text : texts) *paths.Add() = pathops_unit_test::PlacedPathData(text, m);
  const PlacedInputs placed = PlaceInputs(paths, {}, "Weld");
  const Answer nodes = WeldOfNodes(placed);
  if (taken != Taken::kEither) {
    ASSERT_EQ(nodes.fromNodes, taken == Taken::kYes) << label;
  }
  if (!nodes.fromNodes) {
    EXPECT_EQ(nodes.text, "") << label;
    EXPECT_TRUE(nodes.notes.actions.empty() && nodes.notes.values.empty()) << label;
    return;
  }
  const Answer old = WeldOfTexts(placed);
  EXPECT_EQ(nodes.text, old.text) << label;
  EXPECT_EQ(nodes.notes.actions, old.notes.actions) << label;
  EXPECT_EQ(nodes.notes.continued, old.notes.continued) << label;
  ASSERT_EQ(nodes.notes.values.size(), old.notes.values.size()) << label;
  for (size_t i = 0; i < old.notes.values.size(); ++i)
    ASSERT_TRUE(SameBits(nodes.notes.values[i], old.notes.values[i])) << label << " value " << i;
}

const _MATRIXDOUBLE kTransforms[] = {
    _MATRIXDOUBLE(1, 0, 0, 1, 0, 0),
    _MATRIXDOUBLE(0.01, 0, 0, 0.01, 0, 0),
    _MATRIXDOUBLE(1e5, 0, 0, 1e5, 0, 0),
    _MATRIXDOUBLE(0.8, 0.6, -0.6, 0.8, 4.9e14 / 3, -4.9e14 / 7),
    _MATRIXDOUBLE(-1.5, 0.25, 0.125, 2, 1e7 + 0.1, 1e-2),
};

TEST(EngineNodeList, OddRequestsWeldAsTheirTexts) {
  const struct {
    std::vector<std::string> texts;
    Taken nodes;
  } cases[] = {
      {{"M 0 0 L 10 0 L 10 10 Z", "M 5 5 L 15 5 L 15 15 Z", "M 12 0 L 20 0 L 16 8 Z"}, Taken::kYes},
      // Curves: a circle, one on a line turning back, one straight.
      {{"M 0 5 C 0 -1.7 10 -1.7 10 5 C 10 11.7 0 11.7 0 5 Z", "M 5 0 C 5 20 5 -10 5 10 L 9 10 Z",
        "M 3 3 C 4 4 6 6 8 8 L 8 3 Z"},
       Taken::kYes},
      // A bowtie without net area, a contour with repeated places, a self-crossing star.
      {{"M 0 0 L 10 10 L 10 0 L 0 10 Z", "M 1 1 L 1 1 L 6 1 L 6 6 L 6 6 Z", "M 50 0 L 79 90 L 2 35 L 97 35 L 21 90 Z"},
       Taken::kYes},
      // Open lines among the regions: neighbours welded in pairs.
      {{"M 0 0 L 10 0 L 10 10 Z", "M -5 5 L 25 5", "M 8 8 L 18 8 L 18 18 Z", "M 30 30 L 40 40"}, Taken::kYes},
      // Apart and touching along an edge or at a corner.
      {{"M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 1 0 L 2 0 L 2 1 L 1 1 Z", "M 2 1 L 3 1 L 3 2 L 2 2 Z",
        "M 100 100 L 101 100 L 101 101 Z"},
       Taken::kYes},
      // Several subpaths in one input, and commands other than the plain four.
      {{"M 0 0 L 4 0 L 4 4 Z M 1 1 L 3 1 L 3 3 Z", "m 2 2 l 5 0 l 0 5 z", "M 1 1 H 6 V 6 H 1 Z"}, Taken::kEither},
      // An input that reads as nothing: the engine asks for the texts.
      {{"M 0 0 L 10 0 L 10 10 Z", "M 0 0 L 5 5 L 10 10 Z", "M 3 0 L 13 0 L 13 10 Z"}, Taken::kNo},
      // Two inputs take the two-path operation, from text.
      {{"M 0 0 L 10 0 L 10 10 Z", "M 5 5 L 15 5 L 15 15 Z"}, Taken::kNo},
  };
  for (const auto& c : cases) {
    for (const _MATRIXDOUBLE& m : kTransforms) {
      ExpectSameWeld(c.texts, m, c.nodes, c.texts.front() + " under a = " + std::to_string(m.a));
    }
  }
}

// Requests of three to eight shapes (circles of cubics, stars, rectangles, now and then
// a line) of one size from 1e-2 to 1e7, overlapping or apart, near the origin or far
// from it.
TEST(EngineNodeList, DrawnRequestsWeldAsTheirTexts) {
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> unit(0, 1);
  auto number = [](double v) {
    char text[kRoundTripNumberRoom];
    return std::string(text, WriteRoundTripFixed(text, v));
  };
  auto point = [&](double x, double y) { return number(x) + " " + number(y) + " "; };
  for (int n = 0; n < 400; ++n) {
    const double size = std::pow(10.0, -2 + 9 * unit(random));
    const double far = n % 3 == 0 ? 4e14 * unit(random) : 0;
    std::vector<std::string> texts;
    for (int k = 3 + static_cast<int>(unit(random) * 6); k > 0; --k) {
      const double cx = far + size * 3 * unit(random), cy = far / 2 + size * 3 * unit(random);
      const double r = size * (0.2 + unit(random));
      const double kappa = 0.5523 * r;
      std::string text;
      switch (static_cast<int>(unit(random) * 4)) {
        case 0:
          text = "M " + point(cx + r, cy) + "C " + point(cx + r, cy + kappa) + point(cx + kappa, cy + r) +
                 point(cx, cy + r) + "C " + point(cx - kappa, cy + r) + point(cx - r, cy + kappa) + point(cx - r, cy) +
                 "C " + point(cx - r, cy - kappa) + point(cx - kappa, cy - r) + point(cx, cy - r) + "C " +
                 point(cx + kappa, cy - r) + point(cx + r, cy - kappa) + point(cx + r, cy) + "Z";
          break;
        case 1:
          text = "M " + point(cx + r, cy);
          for (int j = 1; j < 5; ++j) {
            const double a = 4 * M_PI * j / 5;
            text += "L " + point(cx + r * std::cos(a), cy + r * std::sin(a));
          }
          text += "Z";
          break;
        case 2:
          text = "M " + point(cx, cy) + "L " + point(cx + r, cy) + "L " + point(cx + r, cy + r / 2) + "L " +
                 point(cx, cy + r / 2) + "Z";
          break;
        default:
          text = n % 4 == 0
                     ? "M " + point(cx - r, cy) + "L " + point(cx + r, cy + r)
                     : "M " + point(cx - r, cy - r) + "L " + point(cx + r, cy - r) + "L " + point(cx, cy + r) + "Z";
          break;
      }
      texts.push_back(text);
    }
    const _MATRIXDOUBLE& m = kTransforms[n % 2 == 0 ? 0 : 4];
    if (far > 0 && n % 2 != 0) continue;  // (placed beyond the range)
    // (A line shorter than the engine's snapping reads as nothing.)
    ExpectSameWeld(texts, m, Taken::kEither, "request " + std::to_string(n));
    if (HasFailure()) return;
  }
}

}  // namespace engine_node_list_test
