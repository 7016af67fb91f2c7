// The searches that find candidate pairs from boxes instead of testing every pair must give
// exactly what testing every pair gives, in the same order: the self-crossings of a path
// without a hierarchy, the enclosure tree of its contours and the overlapping pairs of a
// list of paths. Each is compared with a plain every-pair walk on crowded drawings at the
// scales the engine serves, with touching, nested, crossing, open, empty and NaN contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BvxPath/BoxIndex.h"
#include "BvxPath/Containment.h"
#include "BvxPath/OverlapCandidates.h"
#include "BvxPath/Path.h"
#include "BvxPath/SweptOverlapCandidates.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

// --- Every-pair walks, as the searches were before they used boxes ----------------------

std::vector<Path::SelfIntersection> selfIntersectionsOfEveryPair(
    const Path& path, std::optional<double> absoluteTolerance) {
  const std::vector<Contour>& contours = path.contours();
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  std::vector<Path::SelfIntersection> result;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const int ci = static_cast<int>(i);
    for (const Intersection& hit : contours[i].selfIntersections(nullptr, tolerance)) {
      result.push_back({ci, hit.t, ci, hit.u});
    }
    for (std::size_t j = i + 1; j < contours.size(); ++j) {
      for (const Intersection& hit :
           contours[i].intersections(contours[j], nullptr, absoluteTolerance)) {
        result.push_back({ci, hit.t, static_cast<int>(j), hit.u});
      }
    }
  }
  return result;
}

// The enclosure tree found by asking every placed contour, deepest first.
struct WalkNode {
  int contourIndex;
  Path contourPath;
  std::vector<WalkNode> enclosed;
};

bool walkEncloses(const WalkNode& node, const Contour& contour) {
  if (containment(node.contourPath, contour.start, false) != Containment::inside) return false;
  return !node.contourPath.contours().front().intersects(contour);
}

WalkNode* walkEncloser(std::vector<WalkNode>& nodes, const Contour& contour) {
  for (WalkNode& node : nodes) {
    if (WalkNode* deeper = walkEncloser(node.enclosed, contour)) return deeper;
    if (walkEncloses(node, contour)) return &node;
  }
  return nullptr;
}

void collect(const std::vector<WalkNode>& nodes, std::map<int, std::set<int>>& into) {
  for (const WalkNode& node : nodes) {
    std::set<int>& children = into[node.contourIndex];
    for (const WalkNode& child : node.enclosed) children.insert(child.contourIndex);
    collect(node.enclosed, into);
  }
}

std::map<int, std::set<int>> enclosedContoursOfEveryPair(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  std::vector<int> order(contours.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&contours](int a, int b) {
    const double left = contours[static_cast<std::size_t>(a)].bounds().minX();
    const double right = contours[static_cast<std::size_t>(b)].bounds().minX();
    if (std::isnan(left)) return false;
    return std::isnan(right) || left < right;
  });
  std::vector<WalkNode> roots;
  for (const int index : order) {
    const Contour& contour = contours[static_cast<std::size_t>(index)];
    WalkNode node{index, Path(contour), {}};
    if (WalkNode* encloser = walkEncloser(roots, contour)) {
      encloser->enclosed.push_back(std::move(node));
    } else {
      roots.push_back(std::move(node));
    }
  }
  std::map<int, std::set<int>> enclosed;
  collect(roots, enclosed);
  return enclosed;
}

std::vector<std::pair<std::size_t, std::size_t>> overlappingPairsOfEveryPair(
    const std::vector<Path>& paths) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = i + 1; j < paths.size(); ++j) {
      if (overlaps(paths[i], paths[j])) pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

// Records compared bit for bit, so that NaN parameters compare too.
using Record = std::tuple<int, std::uint64_t, int, std::uint64_t>;

std::vector<Record> records(const std::vector<Path::SelfIntersection>& meetings) {
  std::vector<Record> result;
  for (const Path::SelfIntersection& m : meetings) {
    result.emplace_back(m.tContourIndex, std::bit_cast<std::uint64_t>(m.t), m.uContourIndex,
                        std::bit_cast<std::uint64_t>(m.u));
  }
  return result;
}

// --- Crowded drawings -------------------------------------------------------------------

// Shapes of several kinds and sizes around `origin`, at `scale`, packed so that many lie
// near, on, across or inside one another; every few, a pair that touches exactly.
std::vector<Contour> crowdedContours(std::mt19937_64& random, int count, double scale,
                                     Point origin) {
  std::uniform_real_distribution<double> place(0, 40 * scale);
  std::uniform_real_distribution<double> size(0.5 * scale, 8 * scale);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<Contour> contours;
  while (static_cast<int>(contours.size()) < count) {
    const Point at(origin.x + place(random), origin.y + place(random));
    const double side = size(random);
    switch (kind(random)) {
      case 0:
      case 1: contours.push_back(Path::circle(at, side).contours().front()); break;
      case 2: contours.push_back(square(side, at)); break;
      case 3: {
        // Two squares sharing an edge, a circle touching the second from outside, and a
        // square a tenth of the tolerance away from the first: apart, yet meeting within
        // the tolerance.
        contours.push_back(square(side, at.offsetBy(-side - 1e-6 * side, 0)));
        contours.push_back(square(side, at));
        contours.push_back(square(side, at.offsetBy(side, 0)));
        contours.push_back(
            Path::circle(at.offsetBy(2.5 * side, 0.5 * side), 0.5 * side).contours().front());
        break;
      }
      case 4:
        // A figure eight, which crosses itself.
        contours.push_back(path_test::lines(
            {at, at.offsetBy(side, side), at.offsetBy(side, 0), at.offsetBy(0, side), at}));
        break;
      case 5:
        // Open.
        contours.push_back(
            path_test::lines({at, at.offsetBy(side, 0.3 * side), at.offsetBy(0, side)}));
        break;
      case 6: {
        // Nested: a square, a hole and an island, and a duplicate of the island.
        contours.push_back(square(3 * side, at));
        Contour hole = square(2 * side, at.offsetBy(0.5 * side, 0.5 * side));
        hole.reverse();
        contours.push_back(std::move(hole));
        contours.push_back(square(side, at.offsetBy(side, side)));
        contours.push_back(square(side, at.offsetBy(side, side)));
        break;
      }
      case 7:
        // A move alone.
        contours.emplace_back(at, std::vector<Contour::Component>{});
        break;
      case 8:
        contours.push_back(contour_test::randomStarContour(random, 7, side));
        for (Contour::Component& component : contours.back().components) {
          component.p = component.p.offsetBy(at.x, at.y);
          if (component.c0) *component.c0 = component.c0->offsetBy(at.x, at.y);
          if (component.c1) *component.c1 = component.c1->offsetBy(at.x, at.y);
        }
        contours.back().start = contours.back().start.offsetBy(at.x, at.y);
        break;
      default:
        // A curve through a NaN point, rarely.
        if (random() % 4 == 0) {
          contours.push_back(
              Contour(at, {Contour::Component(Point(std::nan(""), at.y), at.offsetBy(side, 0)),
                           Contour::Component(at)}));
        } else {
          contours.push_back(Path::circle(at, side * 0.1).contours().front());
        }
        break;
    }
  }
  contours.resize(static_cast<std::size_t>(count));
  return contours;
}

struct Scale {
  double scale;
  Point origin;
};

const Scale scales[] = {
    {1e-2, Point(0, 0)}, {1, Point(-20, -20)}, {1, Point(3e6, -4e6)}, {1e7, Point(-1e8, 2e8)}};

// --- Tests --------------------------------------------------------------------------------

TEST(PairCandidates, BoxIndexFindsExactlyTheTouchingBoxes) {
  std::mt19937_64 random(5);
  std::uniform_int_distribution<int> grid(0, 20);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  std::vector<BoxIndex::Box> boxes;
  // Edges on a coarse grid, so that many boxes share edges exactly.
  for (int k = 0; k < 300; ++k) {
    const double x = grid(random);
    const double y = grid(random);
    boxes.push_back({x, y, x + grid(random) % 4, y + grid(random) % 4});
  }
  boxes.push_back({-inf, 3, 2, 4});
  boxes.push_back({5, -inf, inf, inf});
  boxes.push_back({nan, 0, 1, 1});
  boxes.push_back({0, 0, 1, nan});
  const BoxIndex index(boxes);
  for (int k = 0; k < 300; ++k) {
    const double x = grid(random) - 2;
    const double y = grid(random) - 2;
    const BoxIndex::Box query{x, y, x + grid(random) % 5, y + grid(random) % 5};
    std::set<int> found;
    index.visitOverlapping(query, [&found](int item) { EXPECT_TRUE(found.insert(item).second); });
    std::set<int> expected;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (!boxes[i].hasNaN() && boxes[i].overlaps(query)) expected.insert(static_cast<int>(i));
    }
    EXPECT_EQ(found, expected);
  }
  int none = 0;
  BoxIndex(std::vector<BoxIndex::Box>{}).visitOverlapping({0, 0, 1, 1}, [&none](int) { ++none; });
  EXPECT_EQ(none, 0);
}

TEST(PairCandidates, SelfIntersectionsAreThoseOfEveryPairInTheirOrder) {
  std::mt19937_64 random(11);
  for (const Scale& s : scales) {
    const Path path(crowdedContours(random, 60, s.scale, s.origin));
    const std::optional<double> tolerances[] = {std::nullopt, 0.0, 0.05 * s.scale, -1.0,
                                                std::nan("")};
    for (const std::optional<double>& tolerance : tolerances) {
      // A tolerance the pair test refuses is refused either way.
      std::vector<Path::SelfIntersection> expected;
      try {
        expected = selfIntersectionsOfEveryPair(path, tolerance);
      } catch (const PreconditionError&) {
        EXPECT_THROW(path.selfIntersections(nullptr, tolerance), PreconditionError);
        continue;
      }
      EXPECT_EQ(records(path.selfIntersections(nullptr, tolerance)), records(expected))
          << "scale " << s.scale << " tolerance " << (tolerance ? *tolerance : -2);
      EXPECT_EQ(path.selfIntersects(nullptr, tolerance), !expected.empty());
      if (!tolerance) {
        EXPECT_GT(expected.size(), 20u);
      }
    }
  }
}

TEST(PairCandidates, EnclosureTreeIsThatOfAskingEveryContour) {
  std::mt19937_64 random(23);
  for (const Scale& s : scales) {
    const Path path(crowdedContours(random, 70, s.scale, s.origin));
    const std::map<int, std::set<int>> expected = enclosedContoursOfEveryPair(path);
    EXPECT_EQ(enclosedContours(path), expected) << "scale " << s.scale;
    std::size_t nested = 0;
    for (const auto& [index, children] : expected) nested += children.size();
    EXPECT_GT(nested, 5u);
  }
  // Rings inside rings, each start inside every ring around it: the deepest encloser.
  std::vector<Contour> rings;
  for (int k = 0; k < 30; ++k) {
    Contour ring = Path::circle(Point(5e6, 5e6), 1000.0 - 30 * k).contours().front();
    if (k % 2 == 1) ring.reverse();
    rings.push_back(std::move(ring));
  }
  std::swap(rings[3], rings[17]);
  const Path nested(rings);
  EXPECT_EQ(enclosedContours(nested), enclosedContoursOfEveryPair(nested));
  std::vector<int> depths = enclosedContourDepths(nested);
  std::swap(depths[3], depths[17]);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(depths[static_cast<std::size_t>(k)], k);
}

TEST(PairCandidates, OverlappingPairsAreThoseOfEveryPair) {
  std::mt19937_64 random(37);
  for (const Scale& s : scales) {
    std::vector<Path> paths;
    // Single contours, a few pairs of contours as one path, and empty paths between.
    const std::vector<Contour> contours = crowdedContours(random, 90, s.scale, s.origin);
    for (std::size_t k = 0; k < contours.size(); ++k) {
      if (k % 7 == 3 && k + 1 < contours.size()) {
        paths.emplace_back(std::vector<Contour>{contours[k], contours[k + 1]});
        ++k;
      } else {
        paths.emplace_back(contours[k]);
      }
      if (k % 11 == 0) paths.emplace_back();
    }
    const std::vector<std::pair<std::size_t, std::size_t>> expected =
        overlappingPairsOfEveryPair(paths);
    EXPECT_EQ(overlappingPairs(paths), expected) << "scale " << s.scale;
    EXPECT_GT(expected.size(), 20u);
    // The pairs whose boxes meet hold every pair that overlaps, in the same order, and the
    // listing ends when asked to.
    const OverlapCandidates boxes(paths);
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    boxes.forEach([&](std::size_t i, std::size_t j) {
      candidates.emplace_back(i, j);
      EXPECT_TRUE(boxes.mayMeet(i, j));
      return true;
    });
    EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end())) << "scale " << s.scale;
    EXPECT_TRUE(
        std::includes(candidates.begin(), candidates.end(), expected.begin(), expected.end()))
        << "scale " << s.scale;
    std::size_t listed = 0;
    boxes.forEach([&](std::size_t, std::size_t) { return ++listed < 5; });
    EXPECT_EQ(listed, 5u);
    // So do the pairs a sweep of the outlines keeps, which the search takes when the boxes
    // meet in many more pairs than these drawings have.
    const auto swept = sweptOverlapCandidates(paths, boxes);
    ASSERT_TRUE(swept.has_value()) << "scale " << s.scale;
    EXPECT_TRUE(std::is_sorted(swept->begin(), swept->end())) << "scale " << s.scale;
    EXPECT_TRUE(std::includes(swept->begin(), swept->end(), expected.begin(), expected.end()))
        << "scale " << s.scale;
  }
}

// Each pair of paths tested brings what testing an ordinary pair costs: two combs of a
// thousand teeth laid across each other, whose outlines cross four million times, spend far
// more, while 300 copies of one square, overlapping in 44,850 pairs that spend more than the
// budget alone, do not.
TEST(PairCandidates, OverlappingPairsAreTestedWithinTheWorkLimit) {
  std::vector<Point> teeth{{2000, -2}, {2000, 0}};
  for (int i = 999; i >= 0; --i) {
    const double left = 2.0 * i;
    teeth.insert(teeth.end(), {{left + 1, 0}, {left + 1, 2000}, {left, 2000}, {left, 0}});
  }
  teeth.emplace_back(0, -2);
  std::vector<Point> across;
  for (const Point& p : teeth) across.emplace_back(p.y, p.x);
  const std::vector<Path> combs{Path(Contour::fromPolyLinearPoints(Point(0, -2), teeth)),
                                Path(Contour::fromPolyLinearPoints(Point(-2, 0), across))};
  EXPECT_THROW(overlappingPairs(combs), WorkLimitError);
  const std::vector<Path> copies(300, Path(square(4)));
  EXPECT_EQ(overlappingPairs(copies).size(), 300u * 299 / 2);
}

}  // namespace
}  // namespace bvx
