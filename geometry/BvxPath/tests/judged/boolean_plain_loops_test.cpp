// Operands that are a lone short loop of cubics plainly meeting nothing of itself, which the
// area operations take as their own re-tying without building the crossing graph: smooth
// blobs of eight cubics crossing each other a few times, one of them drawn clockwise, a blob
// inside another, blobs of 16 and of 17 cubics on either side of the bound of the short
// loops, and a blob with a joint where it turns back sharply, whose cones are not apart, so
// that the crossing graph decides after all; each row holds its operands to the route they
// take, and those the graph decides are held off it alone. Every operation is judged
// exactly, with the operations' identities, at every size and distance of the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "KernelJudging.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

struct Vertex {
  double x;
  double y;
};

std::string digits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A closed loop of cubics through the vertices, each curve's control points along the
// Catmull-Rom tangents at its ends, so that the loop is smooth at every vertex but `cusp`
// (none when negative), where both handles point to `inward`; drawn through the vertices
// backwards when `clockwise`.
std::string loopThrough(std::vector<Vertex> vertices, bool clockwise, int cusp = -1,
                        Vertex inward = {0, 0}) {
  if (clockwise) std::reverse(vertices.begin(), vertices.end());
  const auto n = static_cast<int>(vertices.size());
  const auto at = [&](int k) { return vertices[static_cast<std::size_t>((k % n + n) % n)]; };
  const auto control = [&](int k, int towards) {
    const Vertex p = at(k);
    if ((k % n + n) % n == cusp) {
      return Vertex{p.x + 0.3 * (inward.x - p.x), p.y + 0.3 * (inward.y - p.y)};
    }
    const Vertex before = at(k - towards);
    const Vertex after = at(k + towards);
    return Vertex{p.x + (after.x - before.x) / 6, p.y + (after.y - before.y) / 6};
  };
  std::string text = "M " + digits(at(0).x) + " " + digits(at(0).y);
  for (int k = 0; k < n; ++k) {
    const Vertex first = control(k, 1);
    const Vertex second = control(k + 1, -1);
    const Vertex end = at(k + 1);
    text += " C " + digits(first.x) + " " + digits(first.y) + " " + digits(second.x) + " " +
            digits(second.y) + " " + digits(end.x) + " " + digits(end.y);
  }
  return text + " Z";
}

// A blob of `curves` cubics around (cx, cy): vertices at random radii between 0.6 and 1.4
// of `radius`, evenly round.
std::string blob(std::mt19937_64& random, double cx, double cy, double radius, int curves,
                 bool clockwise = false) {
  std::uniform_real_distribution<double> scale(0.6, 1.4);
  std::vector<Vertex> vertices;
  for (int k = 0; k < curves; ++k) {
    const double angle = 2 * std::numbers::pi * k / curves;
    const double r = radius * scale(random);
    vertices.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return loopThrough(vertices, clockwise);
}

// A blob of eight cubics that turns back at one vertex: both handles there point to the
// centre, so that the loop arrives and leaves the same way and the cones at that joint
// overlap.
std::string blobTurningBack(double cx, double cy, double radius) {
  std::vector<Vertex> vertices;
  for (int k = 0; k < 8; ++k) {
    const double angle = 2 * std::numbers::pi * k / 8;
    vertices.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  return loopThrough(vertices, false, 3, {cx, cy});
}

// A row and the route its operands take.
struct PlainLoopRow {
  region_judge::TableRow row;
  ExpectedRoute expected;
};

void PrintTo(const PlainLoopRow& row, std::ostream* out) { *out << row.row.name; }

std::vector<PlainLoopRow> plainLoopRows() {
  using R = BooleanRoute;
  // Every operand its own re-tying: none re-tied through the graph, nor nested in a tree.
  const ExpectedRoute everyPlain{throughCrossingGraph.taken | R::plainLoop,
                                 throughCrossingGraph.avoided | R::loneLoop | R::operandTree};
  // One operand a plain loop, the other left to the graph's re-tying (its row alone shows it).
  const ExpectedRoute somePlain{throughCrossingGraph.taken | R::plainLoop,
                                throughCrossingGraph.avoided};
  const ExpectedRoute nonePlain{throughCrossingGraph.taken,
                                throughCrossingGraph.avoided | R::plainLoop};
  std::mt19937_64 random(20240615);
  std::vector<PlainLoopRow> rows;
  for (int k = 0; k < 3; ++k) {
    const double distance = 8 + 6 * k;
    const double angle = 0.7 + 1.9 * k;
    rows.push_back({{"blobs of eight cubics, crossing " + std::to_string(k + 1),
                     {blob(random, 30, 30, 20, 8), blob(random, 30 + distance * std::cos(angle),
                                                        30 + distance * std::sin(angle), 20, 8)}},
                    everyPlain});
  }
  rows.push_back({{"a blob of eight cubics across a clockwise one",
                   {blob(random, 30, 30, 20, 8), blob(random, 40, 35, 20, 8, true)}},
                  everyPlain});
  rows.push_back({{"a clockwise blob of eight cubics across another",
                   {blob(random, 30, 30, 20, 8, true), blob(random, 38, 24, 20, 8)}},
                  everyPlain});
  rows.push_back({{"a blob of eight cubics inside another",
                   {blob(random, 30, 30, 25, 8), blob(random, 32, 31, 6, 8)}},
                  everyPlain});
  const std::string sixteen = blob(random, 30, 30, 20, 16);
  const std::string seventeen = blob(random, 41, 36, 20, 17);
  rows.push_back(
      {{"blobs of sixteen and of seventeen cubics, crossing", {sixteen, seventeen}}, somePlain});
  rows.push_back({{"a blob of sixteen cubics alone", {sixteen}}, everyPlain});
  rows.push_back({{"a blob of seventeen cubics alone", {seventeen}}, nonePlain});
  const std::string turningBack = blobTurningBack(30, 30, 22);
  rows.push_back({{"a blob turning back sharply across a blob of eight cubics",
                   {turningBack, blob(random, 40, 32, 18, 8)}},
                  somePlain});
  rows.push_back({{"a blob turning back sharply alone", {turningBack}}, nonePlain});
  return rows;
}

class JudgedBooleanPlainLoops : public ::testing::TestWithParam<PlainLoopRow> {};

TEST_P(JudgedBooleanPlainLoops, EveryScale) {
  const PlainLoopRow& row = GetParam();
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    expectRowJudgedSound(region_judge::PlacedRow(row.row, p.size, p.offset, p.name), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedBooleanPlainLoops, ::testing::ValuesIn(plainLoopRows()),
                         [](const ::testing::TestParamInfo<PlainLoopRow>& info) {
                           return region_judge::TestNameOf(info.param.row);
                         });

}  // namespace
}  // namespace bvx::kernel_judged
