// Drag-knife compensation: pieces, reversal, the closed start, the overcut, the forward
// shift with corner arcs, and the lead-in swivel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DrawVectorText.h"
#include "cutpath/DragKnifeCompensation.h"
#include "cutpath/PathPieces.h"

namespace nb = NativeModel::Bridge;

namespace {

struct Compensated {
  nb::PBDrawVectors vectors;
  bool known = false;
};

Compensated Compensate(const std::string& path, double offset, int tool, std::optional<double> knownAngle,
                       bool honourStart = false) {
  Compensated run;
  run.known = knownAngle.has_value();
  ConvertPathWithDragKnifeOffset(path, run.known, offset, run.vectors, tool, honourStart, 0.01,
                                 knownAngle.value_or(0.0), true);
  return run;
}

double Distance(const nb::PBDrawVector& v, double x, double y) {
  return std::hypot(v.point().x() - x, v.point().y() - y);
}

const char kSquare[] = "M 0 0 L 100 0 L 100 100 L 0 100 Z";

// Six chords per right-angled corner at radius 1: the arc's points, each at the radius
// from the corner, the last exactly where the next side starts.
void ExpectCornerArc(const nb::PBDrawVectors& vectors, int first, double cx, double cy, double endX, double endY) {
  for (int i = first; i < first + 6; ++i) {
    EXPECT_EQ(vectors.vectors(i).cut_type(), nb::DVT_LINE_TO);
    EXPECT_NEAR(Distance(vectors.vectors(i), cx, cy), 1.0, 1e-12) << "vector " << i;
  }
  EXPECT_EQ(vectors.vectors(first + 5).point().x(), endX);
  EXPECT_EQ(vectors.vectors(first + 5).point().y(), endY);
}

}  // namespace

TEST(DragKnife, SquareWithAnUnknownBladeKeepsItsStartAndOvercuts) {
  const Compensated run = Compensate(kSquare, 1.0, NativeModel::DRAG_KNIFE_TT, std::nullopt);
  EXPECT_TRUE(run.known);
  const nb::PBDrawVectors& v = run.vectors;
  ASSERT_EQ(v.vectors_size(), 31);
  EXPECT_EQ(VectorsText(v).substr(0, 20), "M 1 0, L 101 0, L 10");
  ExpectCornerArc(v, 2, 100, 0, 100, 1);
  EXPECT_EQ(VectorsText(v.vectors(8)), "L 100 101");
  ExpectCornerArc(v, 9, 100, 100, 99, 100);
  ExpectCornerArc(v, 16, 0, 100, 0, 99);
  ExpectCornerArc(v, 23, 0, 0, 1, 0);
  EXPECT_EQ(VectorsText(v).substr(VectorsText(v).rfind(", L 3 0")), ", L 3 0, M 3 0");
  EXPECT_EQ(VectorsText(v.vectors(15)), "L -1 100");
  EXPECT_EQ(VectorsText(v.vectors(22)), "L 0 -1");

  // A tangential blade already standing along the first side cuts the same.
  EXPECT_EQ(VectorsText(Compensate(kSquare, 1.0, NativeModel::TANGENTIAL_BLADE_TT, 0.0).vectors), VectorsText(v));
}

TEST(DragKnife, ClosedPieceStartsWhereTheBladePoints) {
  const Compensated run = Compensate(kSquare, 1.0, NativeModel::TANGENTIAL_BLADE_TT, -90.0);
  // The side from (100, 0) runs at -90 degrees: the cut starts there, shifted down by
  // the offset, with no swivel.
  EXPECT_EQ(VectorsText(run.vectors).substr(0, 20), "M 100 1, L 100 101, ");
  // The overcut ends two units along the first side, shifted by one.
  EXPECT_EQ(VectorsText(run.vectors).substr(VectorsText(run.vectors).rfind(", L 100 3")), ", L 100 3, M 100 3");

  // With the start honoured the square keeps its own start and only gets the overcut
  // and a swivel from the blade's -90 degrees into the first side: the swivel starts
  // one offset below the shifted start (1, 0).
  const Compensated honoured = Compensate(kSquare, 1.0, NativeModel::DRAG_KNIFE_TT, -90.0, true);
  const std::string text = RoundedVectorsText(honoured.vectors, 9);
  EXPECT_EQ(text.substr(0, 5), "M 1 1");
  EXPECT_EQ(text.substr(text.rfind(", L 3 0")), ", L 3 0, M 3 0");
}

TEST(DragKnife, OpenPieceSwivelsFromTheBladeAngle) {
  const Compensated run = Compensate("M 0 0 L 10 0", 1.0, NativeModel::DRAG_KNIFE_TT, 90.0);
  // The move to the swivel start one offset along the blade (90 degrees, up the mat),
  // seven arc points around the shifted start (1, 0) in steps of 11.25 degrees, the
  // first cut point moved on by the offset, the end.
  nb::PBDrawVectors expected;
  const auto add = [&](nb::PBDrawVectorType kind, double x, double y) { AddVector(expected, kind, x, y); };
  add(nb::DVT_MOVE_TO, 1, -1);
  for (int i = 1; i <= 7; ++i) {
    const double a = (90.0 - i * 11.25) * M_PI / 180.0;
    add(nb::DVT_LINE_TO, 1.0 + std::cos(a), -std::sin(a));
  }
  add(nb::DVT_LINE_TO, 2, 0);
  add(nb::DVT_LINE_TO, 11, 0);
  add(nb::DVT_MOVE_TO, 11, 0);
  EXPECT_EQ(RoundedVectorsText(run.vectors, 9), RoundedVectorsText(expected, 9));
}

TEST(DragKnife, SwivelNeedsMoreThanTwoAndAHalfDegreesAndArcsAbove20) {
  struct Case {
    double bladeAngle;
    int vectors;  // move, arc points, first cut point, end, closing move
  };
  const std::vector<Case> cases = {
      // clang-format off
      {0.0, 3},     // no swivel: M 1 0, L 11 0, M 11 0
      {2.5, 3},     // within the threshold
      {-2.5, 3},
      {2.6, 4},     // a swivel without arc points: the move to its start only
      {20.0, 4},
      {20.1, 5},    // three steps: one arc point
      {-90.0, 11},  // nine steps: seven arc points
      // Differences are plain, not around the circle: 359 degrees lies nearer the
      // backwards direction (180), so the line is cut backwards after a swivel of 179.
      {359.0, 20},
      // clang-format on
  };
  for (const Case& c : cases) {
    const Compensated run = Compensate("M 0 0 L 10 0", 1.0, NativeModel::DRAG_KNIFE_TT, c.bladeAngle);
    EXPECT_EQ(run.vectors.vectors_size(), c.vectors) << c.bladeAngle << ": " << VectorsText(run.vectors);
  }
}

TEST(DragKnife, CornerArcsOnlyBetweenThirtyAndHundredFiftyDegrees) {
  struct Case {
    const char* path;
    int vectors;
  };
  const std::vector<Case> cases = {
      {"M 0 0 L 10 0 L 20 5", 4},     // 26.6 degrees: no arc
      {"M 0 0 L 10 0 L 20 6.5", 8},   // 33 degrees: an arc of four chords (the fewest)
      {"M 0 0 L 10 0 L 0 1", 4},      // 174 degrees: no arc
      {"M 0 0 L 10 0 L 10 10", 10},   // a right angle: six chords
      {"M 0 0 L 10 0 L 10 -10", 10},  // turning the other way
  };
  for (const Case& c : cases) {
    const Compensated run = Compensate(c.path, 1.0, NativeModel::DRAG_KNIFE_TT, std::nullopt);
    EXPECT_EQ(run.vectors.vectors_size(), c.vectors) << c.path << ": " << VectorsText(run.vectors);
  }
  // Each arc point lies on the circle of the offset around the unshifted corner.
  const Compensated right = Compensate("M 0 0 L 10 0 L 10 -10", 1.0, NativeModel::DRAG_KNIFE_TT, std::nullopt);
  for (int i = 2; i < 8; ++i) EXPECT_NEAR(Distance(right.vectors.vectors(i), 10, 0), 1.0, 1e-12);
  EXPECT_EQ(right.vectors.vectors(7).point().y(), -1.0);
}

TEST(DragKnife, ReversesOnlyWhenBackwardsIsStrictlyBetter) {
  // A blade standing at 180 degrees: the line from (0, 0) to (10, 0) is cut backwards.
  EXPECT_EQ(VectorsText(Compensate("M 0 0 L 10 0", 1.0, NativeModel::DRAG_KNIFE_TT, 180.0).vectors),
            "M 9 0, L -1 0, M -1 0");
  // A tangential blade never cuts backwards, nor does a piece whose start is honoured.
  EXPECT_EQ(RoundedVectorsText(Compensate("M 0 0 L 10 0", 1.0, NativeModel::TANGENTIAL_BLADE_TT, 180.0).vectors, 6)
                .substr(0, 5),
            "M 0 0");
  EXPECT_EQ(RoundedVectorsText(Compensate("M 0 0 L 10 0", 1.0, NativeModel::DRAG_KNIFE_TT, 180.0, true).vectors, 6)
                .substr(0, 5),
            "M 0 0");

  struct Case {
    std::vector<std::pair<double, double>> points;
    double bladeAngle;
    bool reversed;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {{{0, 0}, {10, 0}}, 90.0, false},           // equally far either way
      {{{0, 0}, {10, 0}}, 100.0, true},
      {{{0, 0}, {10, 0}, {10, 10}}, 0.0, false},  // open: the first segment each way
      {{{0, 0}, {10, 0}, {10, 10}}, 90.0, true},  // backwards it starts up the mat (90)
      {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 90.0, true},    // closed: all segments
      {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, -90.0, false},  // forwards has -90 itself
      {{{5, 5}}, 0.0, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    PathPointList points;
    for (const auto& [x, y] : c.points) points.push_back({nb::DVT_LINE_TO, x, y});
    EXPECT_EQ(PrefersReversedDirection(points, c.bladeAngle), c.reversed) << c.bladeAngle;
  }
}

TEST(DragKnife, PiecesCarryTheBladeDirection) {
  const Compensated run = Compensate("M 0 0 L 10 0 M 20 10 L 20 0", 1.0, NativeModel::DRAG_KNIFE_TT, std::nullopt);
  const std::string text = RoundedVectorsText(run.vectors, 9);
  EXPECT_EQ(text.substr(0, 33), "M 1 0, L 11 0, M 11 0, M 21 9, L ");
  EXPECT_EQ(text.substr(text.rfind(", L 20 8")), ", L 20 8, L 20 -1, M 20 -1");
  for (int i = 4; i < 11; ++i) EXPECT_NEAR(Distance(run.vectors.vectors(i), 20, 9), 1.0, 1e-12) << text;
}

TEST(DragKnife, MovesAloneEmitNothingAndTextWithoutMIsOnePiece) {
  EXPECT_EQ(Compensate("M 5 5", 1.0, 2, std::nullopt).vectors.vectors_size(), 0);
  EXPECT_EQ(Compensate("", 1.0, 2, std::nullopt).vectors.vectors_size(), 0);
  const Compensated unknown = Compensate("M 1 1 M 2 2", 1.0, 2, std::nullopt);
  EXPECT_FALSE(unknown.known);
  EXPECT_EQ(VectorsText(Compensate("0 0 L 10 0", 1.0, 2, std::nullopt).vectors), "M 1 0, L 11 0, M 11 0");
}

TEST(DragKnife, ZeroOffsetLeavesSegmentsAndRepeatsTheStart) {
  EXPECT_EQ(VectorsText(Compensate(kSquare, 0.0, NativeModel::DRAG_KNIFE_TT, std::nullopt).vectors),
            "M 0 0, L 100 0, L 100 100, L 0 100, L 0 0, L 0 0, M 0 0");
}

TEST(DragKnife, OvercutWalksAtMostTwiceTheOffset) {
  struct Case {
    std::vector<std::pair<double, double>> points;
    double offset;
    std::vector<std::pair<double, double>> appended;
  };
  const std::vector<Case> cases = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1.0, {{2, 0}}},
      // Short sides are walked whole until the length is reached.
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0, {{1, 0}, {1, 1}}},
      // Past the last original point the walk goes on over what it appended.
      {{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0}}, 2.0, {{0.5, 0}, {0.5, 0.5}, {0, 0}, {0.5, 0}}},
      {{{0, 0}, {10, 0}, {0, 0}}, 0.0, {{0, 0}}},
      {{{0, 0}, {10, 0}}, 1.0, {}},  // open
  };
  for (const Case& c : cases) {
    PathPointList points;
    for (const auto& [x, y] : c.points) points.push_back({nb::DVT_LINE_TO, x, y});
    AppendClosingOvercut(points, c.offset);
    ASSERT_EQ(points.size(), c.points.size() + c.appended.size());
    for (size_t i = 0; i < c.appended.size(); ++i) {
      EXPECT_EQ(points[c.points.size() + i].x, c.appended[i].first);
      EXPECT_EQ(points[c.points.size() + i].y, c.appended[i].second);
    }
  }
}

TEST(PathPieces, CutBeforeEveryCapitalM) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"M 0 0 L 10 0 M 20 20 L 30 20", {"M 0 0 L 10 0 ", "M 20 20 L 30 20"}},
      {"M 1749.600 -57.600 L -50.400 -57.600", {"M 1749.600 -57.600 L -50.400 -57.600"}},
      {"L 1 2 M 3 4", {"L 1 2", "M 3 4"}},  // the prefix loses its last character
      {"xM 3 4", {"M 3 4"}},
      {"L 5 5 m 1 1", {"L 5 5 m 1 1"}},
      {"MM", {"M", "M"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces;
    SplitAtMoveCommands(c.text, pieces);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

// At every size, far from the origin, the compensated path stays within twice the
// offset of the original polyline and never turns non-finite.
TEST(DragKnife, StaysNearThePathAtEveryScale) {
  std::mt19937_64 random(77);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const double scale : {1e-2, 1.0, 1e4, 1e7}) {
    for (const double origin : {0.0, 5e6, -2e7}) {
      for (int round = 0; round < 6; ++round) {
        std::vector<std::pair<double, double>> polygon;
        std::string path;
        for (int i = 0; i < 7; ++i) {
          polygon.emplace_back(origin + scale * unit(random), origin + scale * unit(random));
          char step[96];
          std::snprintf(step, sizeof step, "%s %.17g %.17g ", i == 0 ? "M" : "L", polygon.back().first,
                        polygon.back().second);
          path += step;
        }
        if (round % 2 == 0) {
          path += "Z";
          polygon.push_back(polygon.front());
        }
        const double offset = scale * 0.05;
        const Compensated run =
            Compensate(path, offset, NativeModel::DRAG_KNIFE_TT, round < 3 ? std::optional(45.0) : std::nullopt);
        ASSERT_GT(run.vectors.vectors_size(), 2) << path;
        for (const nb::PBDrawVector& v : run.vectors.vectors()) {
          const double x = v.point().x(), y = v.point().y();
          ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << path;
          double nearest = INFINITY;
          for (size_t i = 0; i + 1 < polygon.size(); ++i) {
            const auto [ax, ay] = polygon[i];
            const auto [bx, by] = polygon[i + 1];
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
          }
          EXPECT_LE(nearest, 2.0 * offset * (1 + 1e-9) + 1e-15 * std::abs(origin)) << path;
        }
      }
    }
  }
}
