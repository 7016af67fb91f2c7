// Operands whose contours touch: the operation parts them at the shared place by a
// sliver, yet the answer carries the shared place itself, at every size and placement,
// and the region Clipper finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;
using engine_test::TransformPathText;

struct TouchingShape {
  const char* name;
  const char* text;  // in units, the shared place at (shared, shared)
  int shared;
};

constexpr TouchingShape kTouchingShapes[] = {
    {"bowtie", "M -1 -1 L 1 1 L 1 -1 L -1 1 Z", 0},
    {"squares sharing a corner", "M 0 0 L 1 0 L 1 1 L 0 1 Z M 1 1 L 2 1 L 2 2 L 1 2 Z", 1},
    {"figure eight touching itself", "M 0 0 L 2 0 L 1 1 L 2 2 L 0 2 L 1 1 Z", 1},
};

struct SharedPlaceScale {
  double scale;
  double place;
  // The shared place's coordinate as written, for a shared place at unit 0 and 1 (none
  // where the writer's last digit is not the number's own).
  const char* writtenAtZero;
  const char* writtenAtOne;
};

constexpr SharedPlaceScale kSharedPlaceScales[] = {
    {1e-2, 0, "0", nullptr},
    {1, 0, "0", "1"},
    {1, 1e6, "1000000", "1000001"},
};

// Every number of a path text (the command letters skipped).
std::vector<double> NumbersOf(const std::string& text) {
  std::vector<double> numbers;
  for (const char* p = text.c_str(); *p != '\0';) {
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p) {
      ++p;
    } else {
      numbers.push_back(value);
      p = end;
    }
  }
  return numbers;
}

// How many times the answer's contours pass a place (a closing repeat is no pass).
size_t PassesThrough(const std::vector<Polyline>& polylines, double x, double y, double within) {
  size_t count = 0;
  for (const Polyline& line : polylines) {
    const std::vector<engine_test::Point>& points = line.points;
    size_t end = points.size();
    if (end > 1 && points.back().x == points.front().x && points.back().y == points.front().y) --end;
    for (size_t i = 0; i < end; ++i)
      count += std::fabs(points[i].x - x) <= within && std::fabs(points[i].y - y) <= within;
  }
  return count;
}

TEST(SeparatedPlaces, AnswersCarryTheSharedPlaceAtEverySizeAndPlacement) {
  // The other operands lie clear of the shape: apart from it, or all round it.
  const std::string farTriangle = "M 10 10 L 12 10 L 11 12 Z";
  const std::string coveringSquare = "M -5 -5 L 15 -5 L 15 15 L -5 15 Z";
  const std::string farLine = "M 20 20 L 21 22";
  for (const TouchingShape& shape : kTouchingShapes) {
    for (const SharedPlaceScale& at : kSharedPlaceScales) {
      auto placed = [&](const std::string& text) { return TransformPathText(text, at.scale, 0, at.place, at.place); };
      const std::string a = placed(shape.text);
      const std::vector<Polyline> flatA = FlattenPathText(a);
      const double shared = at.scale * shape.shared + at.place;
      const char* written = shape.shared == 0 ? at.writtenAtZero : at.writtenAtOne;
      // What the writer may round away (a few millionths of the shapes' size), and the
      // step that parts touching contours far from the origin is not.
      const double writing = 4e-6 * at.scale;
      std::set<double> given;
      for (const std::string& text : {a, placed(farTriangle), placed(coveringSquare)})
        for (double value : NumbersOf(text)) given.insert(value);
      given.insert(shared);  // the bowtie's is where its edges cross

      struct Run {
        const char* operation;
        std::string out;
        double expectedArea;
      };
      std::vector<Run> runs;
      {
        PathBooleanEngine engine;
        std::string out;
        const std::string b = placed(farTriangle);
        engine.CombinePaths(out, a.c_str(), b.c_str(), 0);
        runs.push_back({"union", out, engine_test::ReferenceArea(flatA, FlattenPathText(b), 0)});
      }
      {
        PathBooleanEngine engine;
        std::string out;
        const std::string b = placed(coveringSquare);
        engine.CombinePaths(out, a.c_str(), b.c_str(), 1);
        runs.push_back({"intersection", out, engine_test::ReferenceArea(flatA, FlattenPathText(b), 1)});
      }
      {
        // With a line the weld unites its operands in pairs.
        PathBooleanEngine engine;
        std::string out;
        const std::string b = placed(farTriangle);
        engine.WeldPaths(out, {a, b, placed(farLine)});
        runs.push_back({"weld", out, engine_test::EvenOddUnionArea({flatA, FlattenPathText(b)})});
      }
      for (const Run& run : runs) {
        SCOPED_TRACE(std::string(shape.name) + ", " + run.operation + " at scale " + std::to_string(at.scale) +
                     " placed at " + std::to_string(at.place) + ": " + run.out);
        if (written != nullptr) {
          EXPECT_NE(run.out.find(" " + std::string(written) + " " + written + " "), std::string::npos);
        }
        // Nothing but the operands' own numbers (as written, to about a millionth of their size):
        // no sliver of a step beside the place, no number far below the shapes' size.
        for (double value : NumbersOf(run.out)) {
          const auto above = given.lower_bound(value);
          double nearest = INFINITY;
          if (above != given.end()) nearest = *above - value;
          if (above != given.begin()) nearest = std::min(nearest, value - *std::prev(above));
          EXPECT_LE(nearest, writing) << value;
          EXPECT_TRUE(value == 0 || std::fabs(value) >= 1e-3 * at.scale) << value;
        }
        const std::vector<Polyline> result = FlattenPathText(run.out);
        EXPECT_EQ(PassesThrough(result, shared, shared, writing), 2u);
        EXPECT_NEAR(engine_test::RegionArea(result), run.expectedArea, 1e-6 * run.expectedArea);
        std::string where;
        EXPECT_FALSE(engine_test::ContoursCross(result, where)) << where;
        EXPECT_TRUE(engine_test::OrientedByNesting(result, where)) << where;
      }
    }
  }
}

}  // namespace
