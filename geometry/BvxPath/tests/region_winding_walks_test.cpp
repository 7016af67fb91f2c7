// The winding walks over a region tree: visiting order and winding numbers, filtering by a
// predicate with the debug collector, and normalisation.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Error.h"

namespace bvx {
namespace {

using boolean_test::circle;
using boolean_test::square;
using Winding = Contour::Winding;

// Builds a chain of regions, each the only child of the one before.
RegionCollection chain(const std::vector<Contour>& boundaries) {
  RegionCollection inner;
  for (auto it = boundaries.rbegin(); it != boundaries.rend(); ++it) {
    inner = RegionCollection(std::vector<Region>{Region(*it, std::nullopt, std::nullopt, inner)});
  }
  return inner;
}

struct Visit {
  Contour boundary;
  WindingNumbers numbers;
  friend bool operator==(const Visit&, const Visit&) = default;
};

TEST(RegionWindingWalksTest, EmptyCollectionYieldsNothing) {
  const RegionCollection empty;
  int visits = 0;
  empty.forEachBoundary(0, [&](const Contour&, WindingNumbers) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_TRUE(empty
                  .filterBoundariesByWinding(0, nullptr,
                                             [](const Contour&, WindingNumbers) { return true; })
                  .empty());
  EXPECT_TRUE(empty.normalized().empty());
}

TEST(RegionWindingWalksTest, VisitsInPreorderWithTheWindingNumbersOfBothSides) {
  const Contour outerCW = square(0, 0, 10, true);
  const Contour innerCCW = square(2, 2, 2);
  const Contour beside = square(20, 0, 5);
  RegionCollection tree = chain({outerCW, innerCCW});
  tree.regions.push_back(Region(beside));
  std::vector<Visit> visits;
  tree.forEachBoundary(0, [&](const Contour& c, WindingNumbers n) { visits.push_back({c, n}); });
  EXPECT_EQ(visits,
            (std::vector<Visit>{{outerCW, {0, -1}}, {innerCCW, {-1, 0}}, {beside, {0, 1}}}));
}

// A boundary as the nesting lists it without the tree, and as the tree's walk gives it.
struct NestingListing {
  Contour boundary;
  Rectangle bounds;
  double signedArea;
  WindingNumbers numbers;
  friend bool operator==(const NestingListing&, const NestingListing&) = default;
};

void appendTreeListing(const Region& region, std::vector<NestingListing>& listed) {
  listed.push_back({region.outerBoundary, region.outerBounds, 0, {}});
  for (const Region& child : region.innerBoundary.regions) appendTreeListing(child, listed);
}

// The booleans read the re-tied nesting's boundaries straight from it: they must come in
// the tree walk's order with its winding numbers, bounds and areas, whatever the nesting
// and directions, also where contours cross or touch, at every scale and far out.
TEST(RegionWindingWalksTest, NestingListsTheBoundariesAsTheTreeWalkGivesThem) {
  const auto figures = [](double s, Point at) {
    const auto sq = [&](double x, double y, double side, bool cw) {
      return square(at.x + x * s, at.y + y * s, side * s, cw);
    };
    return std::vector<std::pair<const char*, Path>>{
        {"nested, mixed directions, and a sibling",
         Path(std::vector<Contour>{sq(0, 0, 10, true), sq(1, 1, 8, false), sq(2, 2, 2, true),
                                   sq(5, 5, 2, false), sq(20, 0, 5, false)})},
        {"two crossing squares and a circle inside their overlap",
         Path(std::vector<Contour>{sq(0, 0, 10, false), sq(5, 5, 10, true),
                                   circle(Point(at.x + 7.5 * s, at.y + 7.5 * s), s, true)})},
        {"squares touching along an edge and at a corner",
         Path(std::vector<Contour>{sq(0, 0, 4, false), sq(4, 0, 4, false), sq(8, 4, 4, true)})},
    };
  };
  for (const double s : {1e-2, 1.0, 1e7}) {
    for (const Point at : {Point(0, 0), Point(3e6, -7e6)}) {
      for (const auto& [name, path] : figures(s, at)) {
        SCOPED_TRACE(testing::Message() << name << " at scale " << s << " from " << at.x);
        const double tolerance = Path::intersectionDefaultTolerance({path});
        MeetingFreeContours treeKnown(tolerance);
        std::vector<double> areas;
        const RegionCollection tree = retiedRegions(path, true, tolerance, treeKnown, &areas);
        std::vector<NestingListing> walked;
        for (const Region& region : tree.regions) appendTreeListing(region, walked);
        std::size_t next = 0;
        tree.forEachBoundary(0, [&](const Contour&, WindingNumbers n) {
          walked[next].signedArea = areas[next];
          walked[next++].numbers = n;
        });
        MeetingFreeContours listedKnown(tolerance);
        std::vector<NestedBoundary> nested;
        retiedBoundaries(path, true, tolerance, listedKnown, nested);
        std::vector<NestingListing> listed;
        for (const NestedBoundary& b : nested) {
          listed.push_back({b.contour, b.bounds, b.signedArea, b.windings});
        }
        EXPECT_GT(walked.size(), 1u);
        EXPECT_EQ(listed, walked);
      }
    }
  }
}

TEST(RegionWindingWalksTest, FilterAsksChildrenFirstAndLiftsTheChildrenOfDroppedBoundaries) {
  const Contour a = square(0, 0, 10);
  const Contour b = square(1, 1, 8);
  const Contour c = square(2, 2, 6, true);
  const RegionCollection tree = chain({a, b, c});
  std::vector<Visit> asked;
  OffsetDebug debug;
  const RegionCollection filtered =
      tree.filterBoundariesByWinding(0, &debug, [&](const Contour& boundary, WindingNumbers n) {
        asked.push_back({boundary, n});
        return boundary != b;
      });
  EXPECT_EQ(asked, (std::vector<Visit>{{c, {2, 1}}, {b, {1, 2}}, {a, {0, 1}}}));
  EXPECT_EQ(filtered, chain({a, c}));
  EXPECT_EQ(debug.winding, std::vector<Curve>(b.curves().begin(), b.curves().end()));

  // Rejecting everything empties the tree; the collector gets children before parents.
  OffsetDebug all;
  EXPECT_TRUE(
      tree.filterBoundariesByWinding(0, &all, [](const Contour&, WindingNumbers) { return false; })
          .empty());
  std::vector<Curve> expected;
  for (const Contour& boundary : {c, b, a}) {
    expected.insert(expected.end(), boundary.curves().begin(), boundary.curves().end());
  }
  EXPECT_EQ(all.winding, expected);
}

TEST(RegionWindingWalksTest, NormalizationKeepsTheBoundariesOfWindingZero) {
  const Contour ccw = square(0, 0, 10);
  const Contour cw = square(0, 0, 10, true);

  // A clockwise square alone comes back reversed, its bounds measured again.
  const RegionCollection alone(std::vector<Region>{Region(cw, Rectangle(0, 0, 1, 1))});
  const RegionCollection normalized = alone.normalized();
  ASSERT_EQ(normalized.size(), 1u);
  EXPECT_EQ(normalized[0].outerBoundary, cw.reversed());
  EXPECT_EQ(normalized[0].outerBounds, Rectangle(0, 0, 10, 10));
  EXPECT_EQ(normalized[0].outerWinding, Winding::counterClockwise);

  // A counter-clockwise square with a clockwise hole is already normalised.
  const RegionCollection ring = chain({ccw, square(2, 2, 6, true)});
  EXPECT_EQ(ring.normalized(), ring);

  // Between winding 1 and 2 a boundary goes (to the collector); below it, the clockwise
  // boundary at 2 | 1 goes too, and the one at 1 | 0 is the hole that stays.
  const Contour b = square(1, 1, 8);
  const Contour c = square(2, 2, 6, true);
  const Contour d = square(3, 3, 4, true);
  OffsetDebug debug;
  EXPECT_EQ(chain({ccw, b, c, d}).normalized(&debug), chain({ccw, d}));
  std::vector<Curve> dropped(c.curves().begin(), c.curves().end());
  dropped.insert(dropped.end(), b.curves().begin(), b.curves().end());
  EXPECT_EQ(debug.winding, dropped);

  // A counter-clockwise boundary at -1 | 0 is a hole turned clockwise.
  const RegionCollection negative = chain({cw, square(2, 2, 6)}).normalized();
  EXPECT_EQ(negative, chain({cw.reversed(), square(2, 2, 6).reversed()}));
}

// A tree that is used up gives its boundaries away instead of copying them: the answers,
// the collector's curves and the order the predicate is asked in stay those of a kept tree.
TEST(RegionWindingWalksTest, UsedUpTreesGiveWhatKeptTreesGive) {
  const Contour a = square(0, 0, 10);
  const Contour b = square(1, 1, 8);
  const Contour c = square(2, 2, 6, true);
  const Contour d = square(3, 3, 4, true);
  const Contour beside = square(20, 0, 5, true);
  RegionCollection tree = chain({a, b, c, d});
  tree.regions.push_back(chain({beside, square(21, 1, 3)}).regions.front());

  OffsetDebug keptDebug;
  OffsetDebug usedDebug;
  RegionCollection used = tree;
  EXPECT_EQ(std::move(used).normalized(&usedDebug), tree.normalized(&keptDebug));
  EXPECT_EQ(usedDebug.winding, keptDebug.winding);

  std::vector<Visit> keptAsked;
  std::vector<Visit> usedAsked;
  const auto dropsB = [&b](std::vector<Visit>& asked) {
    return [&asked, &b](const Contour& boundary, WindingNumbers n) {
      asked.push_back({boundary, n});
      return boundary != b;
    };
  };
  used = tree;
  EXPECT_EQ(std::move(used).filterBoundariesByWinding(1, nullptr, dropsB(usedAsked)),
            tree.filterBoundariesByWinding(1, nullptr, dropsB(keptAsked)));
  EXPECT_EQ(usedAsked, keptAsked);

  used = tree;
  EXPECT_EQ(std::move(used).contours(), tree.contours());
  used = tree;
  EXPECT_EQ(std::move(used).path(), tree.path());
}

TEST(RegionWindingWalksTest, WindingNumbersAtTheEndsOfTheRangeAreRefused) {
  const RegionCollection one = chain({square(0, 0, 1)});
  const RegionCollection oneClockwise = chain({square(0, 0, 1, true)});
  const auto visitor = [](const Contour&, WindingNumbers) {};
  EXPECT_THROW(one.forEachBoundary(std::numeric_limits<std::int64_t>::max(), visitor),
               PreconditionError);
  EXPECT_THROW(oneClockwise.forEachBoundary(std::numeric_limits<std::int64_t>::min(), visitor),
               PreconditionError);
  EXPECT_NO_THROW(one.forEachBoundary(std::numeric_limits<std::int64_t>::min(), visitor));
}

}  // namespace
}  // namespace bvx
