// The command stream of a path: building a path from commands, the commands that
// describe a path, the command value itself, and flattening into polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BvxPath/Path.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using Command = Path::Command;
using path_test::lines;

// One row of the table below. The commands are built into a path, whose contours and own command
// stream are then compared with the expectations held here.
struct CommandCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and made of
  // characters GoogleTest accepts in a name.
  std::string name;
  std::vector<Command> commands;
  std::vector<Contour> contours;
  // The commands of the built path; none when they are the input itself.
  std::optional<std::vector<Command>> described;
};

class PathFromCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(PathFromCommands, BuildsTheContoursAndDescribesThemBack) {
  const CommandCase& c = GetParam();
  const Path path = Path::fromCommands(c.commands);
  EXPECT_EQ(path.contours(), c.contours);
  // An absent `described` demands an exact round trip, while a present but empty list demands that
  // the path yields no commands. CloseWithoutContoursDoesNothing needs that second form, since its
  // input is not empty.
  EXPECT_EQ(path.commands(), c.described.value_or(c.commands));
}

// The start is repeated as the last point because closing stores a real line back to the start. A
// stream ending in close must therefore build this very contour.
const Contour tenSquare = lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

// The curve commands take the end point first and then the control points, whereas a component
// takes its end point last: addQuadraticCurve({10, 0}, {5, 5}) matches Component((5, 5), (10, 0)).
// A line back to the start is described as close only while it ends the contour. Once {0, 5} is
// drawn after it, the same line is reported as addLine({0, 0}). A cubic that returns to the start
// stays a cubic, with no close added.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathFromCommands,
    testing::Values(
        CommandCase{"ClosedSquare",
                    {Command::move({0, 0}), Command::addLine({10, 0}), Command::addLine({10, 10}),
                     Command::addLine({0, 10}), Command::close()},
                    {tenSquare},
                    std::nullopt},
        CommandCase{"LeadingLineStartsAtOrigin",
                    {Command::addLine({5, 5})},
                    {lines({{0, 0}, {5, 5}})},
                    std::vector<Command>{Command::move({0, 0}), Command::addLine({5, 5})}},
        CommandCase{"RepeatedMovesLeaveTheLast",
                    {Command::move({1, 1}), Command::move({2, 2}), Command::addLine({3, 3})},
                    {lines({{2, 2}, {3, 3}})},
                    std::vector<Command>{Command::move({2, 2}), Command::addLine({3, 3})}},
        CommandCase{"LoneMoveIsACollapsedContour",
                    {Command::move({1, 1})},
                    {Contour({1, 1}, {Contour::Component(Point(1, 1))})},
                    std::nullopt},
        CommandCase{"DrawingAfterCloseReopensTheContour",
                    {Command::move({0, 0}), Command::addLine({1, 0}), Command::close(),
                     Command::addLine({0, 5})},
                    {lines({{0, 0}, {1, 0}, {0, 0}, {0, 5}})},
                    std::vector<Command>{Command::move({0, 0}), Command::addLine({1, 0}),
                                         Command::addLine({0, 0}), Command::addLine({0, 5})}},
        CommandCase{
            "CloseWithoutContoursDoesNothing", {Command::close()}, {}, std::vector<Command>{}},
        CommandCase{"CloseRightAfterMoveDoesNothing",
                    {Command::move({3, 3}), Command::close()},
                    {Contour({3, 3}, {Contour::Component(Point(3, 3))})},
                    std::vector<Command>{Command::move({3, 3})}},
        CommandCase{
            "ClosedByACubicHasNoClose",
            {Command::move({0, 0}), Command::addLine({10, 0}),
             Command::addCubicCurve({0, 0}, {10, 10}, {0, 10})},
            {Contour({0, 0}, {Contour::Component(Point(10, 0)),
                              Contour::Component(Point(10, 10), Point(0, 10), Point(0, 0))})},
            std::nullopt},
        CommandCase{"Quadratic",
                    {Command::move({0, 0}), Command::addQuadraticCurve({10, 0}, {5, 5})},
                    {Contour({0, 0}, {Contour::Component(Point(5, 5), Point(10, 0))})},
                    std::nullopt}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(PathCommands, EmptyPathHasNoCommands) {
  EXPECT_TRUE(Path().commands().empty());
  EXPECT_EQ(Path::fromCommands(std::vector<Command>{}), Path());
}

// With no contour there is no start to return to, so close must not create one.
TEST(PathCommands, CloseOnAnEmptyPathLeavesItEmpty) {
  Path path;
  path.close();
  EXPECT_EQ(path, Path());
}

// A move is written only where a contour starts away from the previous end. Both contours here
// meet at (5, 0), so the stream loses the boundary between them, and commands do not always give
// back the same contours.
TEST(PathCommands, ContourStartingAtThePreviousEndGetsNoMove) {
  const Path path(std::vector<Contour>{lines({{0, 0}, {5, 0}}), lines({{5, 0}, {5, 5}})});
  const std::vector<Command> expected{Command::move({0, 0}), Command::addLine({5, 0}),
                                      Command::addLine({5, 5})};
  EXPECT_EQ(path.commands(), expected);
  // Drawn again, the two contours join into one.
  EXPECT_EQ(Path::fromCommands(expected).contours(),
            std::vector<Contour>{lines({{0, 0}, {5, 0}, {5, 5}})});
}

// The collapsed contour still yields its move to (4, 4), though its only component goes nowhere.
// In the second contour the good line to (1, 0) survives and the malformed one to (2, 0) is left
// out.
TEST(PathCommands, CollapsedAndMalformedComponentsDrawNothing) {
  Contour malformed({0, 0}, {Contour::Component(Point(1, 0))});
  malformed.components.push_back(Contour::Component(Point(2, 0)));
  malformed.components.back().c1 = Point(9, 9);  // a second control point without a first
  const Path path(
      std::vector<Contour>{Contour({4, 4}, {Contour::Component(Point(4, 4))}), malformed});
  const std::vector<Command> expected{Command::move({4, 4}), Command::move({0, 0}),
                                      Command::addLine({1, 0})};
  EXPECT_EQ(path.commands(), expected);
}

TEST(PathCommands, ApproximateEqualityComparesTheCaseAndItsPoints) {
  EXPECT_TRUE(Command::addLine({0, 0}).isApproximatelyEqual(Command::addLine({1e-9, 0})));
  // Together with the line above, this places the default tolerance between 1e-9 and 1e-7.
  EXPECT_FALSE(Command::addLine({0, 0}).isApproximatelyEqual(Command::addLine({1e-7, 0})));
  EXPECT_TRUE(Command::addLine({0, 0}).isApproximatelyEqual(Command::addLine({1e-7, 0}), 1e-6));
  EXPECT_FALSE(Command::addLine({1, 1}).isApproximatelyEqual(Command::move({1, 1})));
  // Close carries no points, so even a zero tolerance has nothing to reject.
  EXPECT_TRUE(Command::close().isApproximatelyEqual(Command::close(), 0));
  EXPECT_FALSE(Command::addCubicCurve({0, 0}, {1, 1}, {2, 2})
                   .isApproximatelyEqual(Command::addCubicCurve({0, 0}, {1, 1}, {2, 3})));
}

TEST(PathCommands, EqualCommandsHashAlike) {
  const std::hash<Command> hash;
  // Negative zero equals zero but has different bits, so a hash of the raw bits would fail here.
  EXPECT_EQ(hash(Command::move({-0.0, 1})), hash(Command::move({0, 1})));
  EXPECT_NE(Command::move({1, 1}), Command::addLine({1, 1}));
  EXPECT_NE(hash(Command::move({1, 1})), hash(Command::addLine({1, 1})));
}

TEST(PathPolylines, OneListPerContourWithoutRepeatedJoints) {
  EXPECT_TRUE(Path().polylines().empty());
  EXPECT_EQ(Path(lines({{0, 0}, {4, 0}})).polylines(),
            (std::vector<std::vector<Point>>{{{0, 0}, {4, 0}}}));
  const Path curved(std::vector<Contour>{
      Contour({0, 0}, {Contour::Component(Point(5, 10), Point(10, 0))}), Contour({7, 7}, {})});
  const std::vector<std::vector<Point>> polylines = curved.polylines(1.01);
  ASSERT_EQ(polylines.size(), 2u);
  // More than three points show that the arch was subdivided, not just drawn through its control
  // point. Its two ends must still come out exactly.
  EXPECT_GT(polylines[0].size(), 3u);
  EXPECT_EQ(polylines[0].front(), Point(0, 0));
  EXPECT_EQ(polylines[0].back(), Point(10, 0));
  // A contour without components still gets a list, holding its start alone, so lists and contours
  // keep the same indices.
  EXPECT_EQ(polylines[1], std::vector<Point>{Point(7, 7)});
}

// Random command streams over a few coordinates, so that points repeat exactly and the
// joining and replacing rules of addCurve all come into play.
std::vector<Command> randomCommands(std::mt19937_64& random, const std::vector<double>& values) {
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> kind(0, 4);
  // `values` must not be empty, or the unsigned size() - 1 would wrap round to a huge index.
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  // C++ does not fix which argument is evaluated first, so one seed may give different points
  // under different compilers. The tests using these streams assert properties, not particular
  // paths.
  const auto point = [&] { return Point(values[pick(random)], values[pick(random)]); };
  std::vector<Command> commands;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    switch (kind(random)) {
      case 0: commands.push_back(Command::move(point())); break;
      case 1: commands.push_back(Command::addLine(point())); break;
      case 2: commands.push_back(Command::addQuadraticCurve(point(), point())); break;
      case 3: commands.push_back(Command::addCubicCurve(point(), point(), point())); break;
      // Kind 4. Nothing forces a stream to begin with a move, so close and drawing commands also
      // come first.
      default: commands.push_back(Command::close()); break;
    }
  }
  return commands;
}

TEST(PathCommandsProperty, OnlyTheLastContourIsCollapsedAndBoundsNeverShrink) {
  // One generator runs through all rounds, so a failing round can be reproduced only by running
  // those before it.
  std::mt19937_64 random(5204);
  for (int round = 0; round < 2000; ++round) {
    const Path path = Path::fromCommands(randomCommands(random, {0, 1, 2, -3}));
    const std::vector<Contour>& contours = path.contours();
    // Written as i + 1 < size() because size() - 1 would wrap for a path without contours.
    for (std::size_t i = 0; i + 1 < contours.size(); ++i) {
      EXPECT_FALSE(isCollapsed(contours[i])) << "round " << round << " contour " << i;
    }
    // The kept bounds hold the measured ones: unions never give anything back.
    EXPECT_TRUE(path.bounds().contains(path.bounds(Transform::identity))) << "round " << round;
  }
}

TEST(PathCommandsProperty, NonFiniteCoordinatesBuildWithoutFault) {
  std::mt19937_64 random(5205);
  // The difference of 1e308 and -1e308 overflows to infinity, and NaN is unequal even to itself,
  // so joining by equal points cannot match it.
  const std::vector<double> values{0, 1, -1, 1e308, -1e308, INFINITY, -INFINITY, NAN};
  for (int round = 0; round < 2000; ++round) {
    const Path path = Path::fromCommands(randomCommands(random, values));
    // At most one move per contour and one command per component.
    std::size_t limit = path.contours().size();
    for (const Contour& contour : path.contours()) limit += contour.components.size();
    // A closed square reaches the limit: one contour and four components allow five commands,
    // namely a move, three lines and a close. Omitted moves and collapsed components only lower
    // the count.
    EXPECT_LE(path.commands().size(), limit) << "round " << round;
  }
}

}  // namespace
}  // namespace bvx
