// A weld request hands the engine its placed inputs as nodes instead of the texts written
// for them. The nodes carry the placed values themselves, which the engine takes exactly
// where its text reader rounds fractional digits its own way: a weld from nodes answers
// as the weld of the texts but for that reading and the last digit written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCall.h"
#include "EngineNodeList.h"
#include "PlacedInputs.h"
#include "PlacedPathData.h"
#include "PlacedPathText.h"
#include "RoundTripNumberText.h"

namespace engine_node_list_test {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each node's placed values, in the list's order.
std::vector<double> PlacedValues(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy) {
  std::vector<double> values;
  auto add = [&](const _POINTDOUBLE& p) {
    values.push_back(p.x + dx);
    values.push_back(p.y + dy);
  };
  for (const _SVGPathDataNode& node : nodes) {
    if (node.action == 'Z') continue;
    if (node.action == 'C') {
      add(node.control1);
      add(node.control2);
    }
    add(node.end);
  }
  return values;
}

// Every value is the placed one to the bit, contours that end on their start among them
// (so the engine sees them closed), one that ends on its start but for a zero's sign
// too: moved by -0, 0 and -0 stay apart as the texts "0" and "-0" would keep them.
TEST(EngineNodeList, HoldsThePlacedValues) {
  const struct {
    const char* text;
    const char* actions;
  } cases[] = {
      {"M 1.1 2.2 L 3 4 L 1.1 2.2 Z", "MLLZ"},
      {"M 0.1 0.7 C 1 2 3 4 0.1 0.7 Z M 5 5 L 6 5 L 5 5", "MCZMLL"},
      {"M -0 0 L 5 5 L 0 0 Z", "MLLZ"},
      {"M 0 -0 L 5 5 L 0 0 Z M 0 0 L 0 -0", "MLLZML"},
      {"M 10 10 L 20 10 Z L 10 10 L 30 30 Z", "MLZLLZ"},  // drawing on after a close
      {"M 3 3 L 4 4 M 3 3 L 3 3", "MLML"},
  };
  const double offsets[][2] = {{0, 0}, {-0.0, -0.0}, {-0.1, 4.9e14 / 3}, {1e-7, -1e7 / 3}};
  for (const auto& c : cases) {
    const std::vector<_SVGPathDataNode> nodes = ReadRawPathNodes(c.text).nodes;
    for (const auto& offset : offsets) {
      const PathNodeList list = EngineNodeList(nodes, offset[0], offset[1]);
      const std::vector<double> expected = PlacedValues(nodes, offset[0], offset[1]);
      EXPECT_EQ(list.actions, c.actions) << c.text;
      ASSERT_EQ(list.values.size(), expected.size()) << c.text;
      for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameBits(list.values[i], expected[i]))
            << c.text << " moved by " << offset[0] << ", " << offset[1] << ": value " << i;
    }
  }
  // The zeros' signs themselves, moved by -0: -0 stays -0, 0 stays 0.
  const PathNodeList zeros = EngineNodeList(ReadRawPathNodes("M -0 0 L 0 -0").nodes, -0.0, -0.0);
  ASSERT_EQ(zeros.values.size(), 4u);
  EXPECT_TRUE(std::signbit(zeros.values[0]) && !std::signbit(zeros.values[1]));
  EXPECT_TRUE(!std::signbit(zeros.values[2]) && std::signbit(zeros.values[3]));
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

// Half a unit of the ninth significant digit of a written value.
double HalfNinthDigit(double value) {
  if (value == 0) return 0;
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 8);
}

// The texts' reading moves an input by up to 2^-26 of its fractional part; carried into
// the crossings computed from it, where edges meet at an angle, a few times that.
constexpr double kReadingCarried = 0x1p-23;

// How far a number of the nodes' answer may lie from the texts': each rounded to nine
// significant digits, the reading carried, and the rounding of computed crossings
// (2^-44 of the coordinates).
double AllowedApart(double fromNodes, double fromTexts) {
  return HalfNinthDigit(fromNodes) + HalfNinthDigit(fromTexts) + kReadingCarried +
         0x1p-44 * std::max(std::fabs(fromNodes), std::fabs(fromTexts));
}
bool WithinWriting(double fromNodes, double fromTexts) {
  return std::fabs(fromNodes - fromTexts) <= AllowedApart(fromNodes, fromTexts);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The two answers' texts are the same commands with every number within WithinWriting of
// the other.
bool WordsWithinWriting(const std::string& fromNodes, const std::string& fromTexts) {
  const std::vector<std::string> a = Words(fromNodes), b = Words(fromTexts);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char* end = nullptr;
    const double x = std::strtod(a[i].c_str(), &end);
    if (end == a[i].c_str()) {
      if (a[i] != b[i]) return false;
    } else if (!WithinWriting(x, std::strtod(b[i].c_str(), nullptr))) {
      return false;
    }
  }
  return true;
}

// The area the closed contours of the noted nodes enclose, their length, and their
// largest coordinate. A cubic's share of the area by three-point Gauss quadrature, exact
// for its integrand of degree five; its length as its control polygon's, which is no
// shorter.
struct Measures {
  double area = 0, length = 0, largest = 0;
};
Measures MeasuresOf(const WrittenPathNodes& notes) {
  Measures m;
  double contourArea = 0, contourLength = 0;
  double startX = 0, startY = 0, x = 0, y = 0;
  const double* v = notes.values.data();
  auto lineTo = [&](double toX, double toY) {
    contourArea += (x * toY - toX * y) / 2;
    contourLength += std::hypot(toX - x, toY - y);
    x = toX, y = toY;
    m.largest = std::max({m.largest, std::fabs(x), std::fabs(y)});
  };
  for (const char action : notes.actions) {
    if (action == 'M') {
      contourArea = contourLength = 0;
      startX = x = v[0], startY = y = v[1];
      v += 2;
    } else if (action == 'L') {
      lineTo(v[0], v[1]);
      v += 2;
    } else if (action == 'C') {
      const double px[] = {x, v[0], v[2], v[4]}, py[] = {y, v[1], v[3], v[5]};
      const double nodes[] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)},
                   weights[] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
      for (int k = 0; k < 3; ++k) {
        const double t = nodes[k], u = 1 - t;
        const double bx = u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] + t * t * t * px[3];
        const double by = u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] + t * t * t * py[3];
        const double dx = 3 * (u * u * (px[1] - px[0]) + 2 * u * t * (px[2] - px[1]) + t * t * (px[3] - px[2]));
        const double dy = 3 * (u * u * (py[1] - py[0]) + 2 * u * t * (py[2] - py[1]) + t * t * (py[3] - py[2]));
        contourArea += weights[k] * (bx * dy - by * dx) / 2;
      }
      for (int k = 1; k < 4; ++k) contourLength += std::hypot(px[k] - px[k - 1], py[k] - py[k - 1]);
      x = px[3], y = py[3];
      m.largest = std::max(
          {m.largest, std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2]), std::fabs(v[3]), std::fabs(x), std::fabs(y)});
      v += 6;
    } else {
      lineTo(startX, startY);
      m.area += contourArea;
      m.length += contourLength;
      contourArea = contourLength = 0;
    }
  }
  return m;
}

// Whether the engine is to take the nodes (where it does not, the request welds the texts).
enum class Taken { kYes, kNo, kEither };

// Where the nodes are welded, the answer is that of the texts within their writing and
// reading: the same text, or every number within AllowedApart of the other. Elsewhere the
// outlines differ in their nodes, not their place: where two curves meet nearly along
// each other, their crossing slides along them far more than either moves, and a point
// the reading moved off a line adds a node to it. There the closed outlines enclose the
// same area but for a band of the allowed width along them.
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
  EXPECT_EQ(nodes.notes.continued, old.notes.continued) << label;
  if (nodes.text == old.text) return;
  if (WordsWithinWriting(nodes.text, old.text)) {
    ASSERT_EQ(nodes.notes.actions, old.notes.actions) << label;
    ASSERT_EQ(nodes.notes.values.size(), old.notes.values.size()) << label;
    for (size_t i = 0; i < old.notes.values.size(); ++i)
      ASSERT_TRUE(WithinWriting(nodes.notes.values[i], old.notes.values[i])) << label << " value " << i;
    return;
  }
  const Measures a = MeasuresOf(nodes.notes), b = MeasuresOf(old.notes);
  const double width = AllowedApart(a.largest, b.largest);
  const std::string both = label + "\n" + nodes.text + "\n" + old.text;
  EXPECT_LE(std::fabs(a.area - b.area), std::max(a.length, b.length) * width) << both;
}

const _MATRIXDOUBLE kTransforms[] = {
    _MATRIXDOUBLE(1, 0, 0, 1, 0, 0),
    _MATRIXDOUBLE(0.01, 0, 0, 0.01, 0, 0),
    _MATRIXDOUBLE(1e5, 0, 0, 1e5, 0, 0),
    _MATRIXDOUBLE(0.8, 0.6, -0.6, 0.8, 4.9e14 / 3, -4.9e14 / 7),
    _MATRIXDOUBLE(-1.5, 0.25, 0.125, 2, 1e7 + 0.1, 1e-2),
};

TEST(EngineNodeList, OddRequestsWeldAsTheirTextsWithinWriting) {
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
TEST(EngineNodeList, DrawnRequestsWeldAsTheirTextsWithinWriting) {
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
