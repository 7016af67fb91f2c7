// The bounding hierarchy of a contour: its shape for small contours, reading it by index
// paths, a walk that finds exactly the curves a brute-force box test finds, and its layout
// for searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <set>

#include "BvxPath/BoundingHierarchyBuild.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/WorkLimit.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

using Hierarchy = Contour::Hierarchy;

using contour_test::lines;

std::vector<int> visited(const Hierarchy& hierarchy, const Rectangle& query) {
  std::vector<int> indices;
  hierarchy.visitCurves(query, [&](int index) { indices.push_back(index); });
  return indices;
}

TEST(ContourHierarchyTest, EmptyAndSingleCurveContours) {
  const Hierarchy empty = Contour(Point(2, 3), {}).boundingHierarchy();
  EXPECT_FALSE(empty.content.isCurve());
  EXPECT_TRUE(empty.content.hierarchies().empty());
  EXPECT_EQ(empty.bounds, Rectangle(Point(2, 3), Size::zero));
  EXPECT_TRUE(visited(empty, Rectangle::fromEdges(-100, 100, -100, 100)).empty());

  const Contour one(Point::zero, {Contour::Component(Point(1, 2), Point(2, 0))});
  const Hierarchy leaf = one.boundingHierarchy();
  EXPECT_EQ(leaf.content.index(), 0);
  EXPECT_EQ(leaf.bounds, one.curve(0).bounds());
  EXPECT_EQ(leaf.indexPaths(), std::vector<std::vector<int>>{{}});
  EXPECT_EQ(leaf.curves(), (std::map<std::vector<int>, int>{{{}, 0}}));
}

TEST(ContourHierarchyTest, ChildrenAreOrderedAlongTheLongerSide) {
  // Three wide curves running from right to left.
  const Hierarchy wide = lines({{9, 1}, {6, 0}, {3, 1}, {0, 0}}).boundingHierarchy();
  EXPECT_EQ(wide.curves(), (std::map<std::vector<int>, int>{{{0}, 2}, {{1, 0}, 1}, {{1, 1}, 0}}));
  EXPECT_EQ(wide.indexPaths(), (std::vector<std::vector<int>>{{}, {0}, {1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(wide.bounds, Rectangle(0, 0, 9, 1));
  const std::vector<int> second{1};
  EXPECT_EQ(wide[second]->bounds, Rectangle(3, 0, 6, 1));

  // The same transposed: ordered by top edges.
  const Hierarchy tall = lines({{1, 9}, {0, 6}, {1, 3}, {0, 0}}).boundingHierarchy();
  EXPECT_EQ(tall.curves(), (std::map<std::vector<int>, int>{{{0}, 2}, {{1, 0}, 1}, {{1, 1}, 0}}));

  // A box exactly as wide as high sorts by top edges, which here keeps curve order; by
  // left edges it would have put curve 1 first.
  const Hierarchy even = lines({{10, 0}, {10, 2}, {0, 5}, {3, 10}}).boundingHierarchy();
  EXPECT_EQ(even.curves(), (std::map<std::vector<int>, int>{{{0}, 0}, {{1, 0}, 1}, {{1, 1}, 2}}));
}

TEST(ContourHierarchyTest, SubscriptFollowsIndexPathsOnly) {
  const Hierarchy tree = lines({{9, 1}, {6, 0}, {3, 1}, {0, 0}}).boundingHierarchy();
  const std::vector<int> root;
  const std::vector<int> leaf{1, 1};
  const std::vector<int> tooDeep{1, 1, 0};
  const std::vector<int> negative{-1};
  const std::vector<int> pastTheEnd{2};
  EXPECT_EQ(tree[root], tree);
  EXPECT_EQ(tree[leaf]->content.index(), 0);
  EXPECT_FALSE(tree[tooDeep].has_value());
  EXPECT_FALSE(tree[negative].has_value());
  EXPECT_FALSE(tree[pastTheEnd].has_value());
}

TEST(ContourHierarchyTest, VisitsTheLastChildFirstAndCountsTouchingBoxes) {
  const Hierarchy tree = lines({{9, 1}, {6, 0}, {3, 1}, {0, 0}}).boundingHierarchy();
  EXPECT_EQ(visited(tree, Rectangle(-1, -1, 20, 20)), (std::vector<int>{0, 1, 2}));
  // Touches only the right edge of the leftmost curve's box and the left edge of the next.
  EXPECT_EQ(visited(tree, Rectangle(3, 5, 0, -4.5)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(visited(tree, Rectangle(20, 20, 1, 1)).empty());
}

TEST(ContourHierarchyTest, EqualityAndHashingAreMemberwise) {
  const Contour contour = lines({{9, 1}, {6, 0}, {3, 1}, {0, 0}});
  const Hierarchy a = contour.boundingHierarchy();
  Hierarchy b = contour.boundingHierarchy();
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<Hierarchy>{}(a), std::hash<Hierarchy>{}(b));
  b.bounds = Rectangle(0, 0, 9, 2);
  EXPECT_NE(a, b);
  EXPECT_NE(Hierarchy::Content::curve(0), Hierarchy::Content::group({}));
  EXPECT_NE(std::hash<Hierarchy::Content>{}(Hierarchy::Content::curve(0)),
            std::hash<Hierarchy::Content>{}(Hierarchy::Content::curve(1)));
}

// The tree prunes only where a box is apart from the query, so it must find every curve
// the plain box test finds, each once, whatever the contour and the query.
TEST(ContourHierarchyTest, WalkFindsExactlyWhatBruteForceFinds) {
  std::mt19937_64 random(0x5eed1);
  std::uniform_real_distribution<double> coordinate(-12, 12);
  std::uniform_real_distribution<double> extent(0, 6);
  for (int round = 0; round < 200; ++round) {
    const int curveCount = 1 + round % 40;
    const Contour contour = contour_test::randomContour(random, curveCount, 10);
    const Hierarchy tree = contour.boundingHierarchy();
    EXPECT_EQ(tree.curves().size(), static_cast<std::size_t>(curveCount));
    for (int query = 0; query < 10; ++query) {
      const Rectangle box(coordinate(random), coordinate(random), extent(random), extent(random));
      std::vector<int> expected;
      for (int i = 0; i < curveCount; ++i) {
        if (contour.curve(i).bounds().overlaps(box)) expected.push_back(i);
      }
      std::vector<int> found = visited(tree, box);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, expected) << "round " << round << " query " << query;
    }
  }
}

// A built tree keeps its nodes in one block its top node owns. A copy of the tree or of
// any node in it must stand on its own once the tree is gone, and a moved tree must keep
// what it held: every node, box and walk the same.
TEST(ContourHierarchyTest, CopiesAndMovesOutliveTheTreeTheyCameFrom) {
  std::mt19937_64 random(0x5eed2);
  const Contour contour = contour_test::randomContour(random, 40, 10);
  const Rectangle query(-3, -3, 6, 6);
  const std::vector<int> path{1, 0};
  std::optional<Hierarchy> tree = contour.boundingHierarchy();
  const std::vector<int> walk = visited(*tree, query);
  const std::vector<std::vector<int>> paths = tree->indexPaths();

  const Hierarchy copy = *tree;
  const std::optional<Hierarchy> subtree = (*tree)[path];
  ASSERT_TRUE(subtree.has_value());
  const std::map<std::vector<int>, int> subtreeCurves = subtree->curves();
  Hierarchy moved = std::move(*tree);
  tree.reset();

  EXPECT_EQ(moved, copy);
  EXPECT_EQ(moved, contour.boundingHierarchy());
  EXPECT_EQ(std::hash<Hierarchy>{}(copy), std::hash<Hierarchy>{}(contour.boundingHierarchy()));
  EXPECT_EQ(visited(copy, query), walk);
  EXPECT_EQ(visited(moved, query), walk);
  EXPECT_EQ(copy.indexPaths(), paths);
  EXPECT_EQ(copy[path], subtree);
  EXPECT_EQ(subtree->curves(), subtreeCurves);

  // Assigning over a tree, from a copy or by a move, leaves the same tree.
  Hierarchy assigned = contour_test::randomContour(random, 5, 10).boundingHierarchy();
  assigned = copy;
  EXPECT_EQ(assigned, copy);
  assigned = *subtree;
  EXPECT_EQ(assigned, *subtree);
  assigned = std::move(moved);
  EXPECT_EQ(assigned, copy);
  EXPECT_EQ(visited(assigned, query), walk);
}

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(const Rectangle& a, const Rectangle& b) {
  return sameBits(a.origin.x, b.origin.x) && sameBits(a.origin.y, b.origin.y) &&
         sameBits(a.size.width, b.size.width) && sameBits(a.size.height, b.size.height);
}

// The tree's nodes in walk order (last child first): each node's box, its curve (-1 for a
// group), the greatest curve in its subtree and the position after its subtree.
void layOut(const Hierarchy& node, std::vector<LaidOutCurveHierarchy::Node>& nodes) {
  const std::size_t at = nodes.size();
  const int curve = node.content.isCurve() ? *node.content.index() : -1;
  nodes.push_back({0, 0, 0, 0, curve, curve, 0, false, node.bounds});
  const auto children = node.content.hierarchies();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const std::size_t childAt = nodes.size();
    layOut(*child, nodes);
    nodes[at].lastCurve = std::max(nodes[at].lastCurve, nodes[childAt].lastCurve);
  }
  nodes[at].next = nodes.size();
}

// The crossing search lays a contour's tree out straight from its curves, and takes the
// box of a contour it needs no tree for from the curves' boxes: both are the tree's own,
// node for node and bit for bit, for the path's tree over contours is shaped by these
// boxes. Contours far from the origin with small and large curves mixed make the order of
// folding show in the last bits, and non-finite points take the folds' other path.
TEST(ContourHierarchyTest, LaidOutStraightFromTheCurvesIsTheTreeBitForBit) {
  std::mt19937_64 random(0xb0b5);
  std::vector<Contour> contours = {Contour(Point(3, 4), {}), lines({{0, 0}, {1, 2}})};
  for (const int curves : {2, 3, 8, 31, 32, 33, 70}) {
    for (const double scale : {1.0, 1e-7, 1e9}) {
      Contour contour = contour_test::randomContour(random, curves, scale);
      contours.push_back(contour);
      contours.push_back(contour.transformed(Transform::translation(3e15 + 0.1, -7e14)));
      contour.components[static_cast<std::size_t>(curves) / 2].p = Point(-0.0, 1e300);
      contours.push_back(contour);
      contour.components.back().p.x = std::numeric_limits<double>::infinity();
      contours.push_back(contour);
      contour.components.front().p.y = std::nan("");
      contours.push_back(contour);
    }
  }
  for (std::size_t k = 0; k < contours.size(); ++k) {
    const Contour& contour = contours[k];
    const Hierarchy tree = contour.boundingHierarchy();
    std::vector<LaidOutCurveHierarchy::Node> expected;
    layOut(tree, expected);
    const LaidOutCurveHierarchy laidOut = LaidOutCurveHierarchy::of(contour);
    ASSERT_EQ(laidOut.nodes().size(), expected.size()) << k;
    bool allFinite = true;
    for (const LaidOutCurveHierarchy::Node& node : laidOut.nodes()) {
      allFinite = allFinite && node.bounds.isFinite();
    }
    EXPECT_EQ(laidOut.allFinite(), allFinite) << k;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      const LaidOutCurveHierarchy::Node& node = laidOut.nodes()[n];
      EXPECT_TRUE(sameBits(node.bounds, expected[n].bounds)) << k << " node " << n;
      EXPECT_EQ(node.curve, expected[n].curve) << k << " node " << n;
      EXPECT_EQ(node.next, expected[n].next) << k << " node " << n;
      EXPECT_EQ(node.lastCurve, expected[n].lastCurve) << k << " node " << n;
      EXPECT_TRUE(sameBits(node.minX, node.bounds.minX()) &&
                  sameBits(node.maxY, node.bounds.maxY()) && node.finite == node.bounds.isFinite())
          << k << " node " << n;
    }
    const std::vector<Rectangle> boxes = curveBoundsOf(contour);
    ASSERT_EQ(laidOut.curveBounds().size(), contour.components.size()) << k;
    for (std::size_t c = 0; c < boxes.size(); ++c) {
      EXPECT_TRUE(sameBits(laidOut.curveBounds()[c], contour.curve(static_cast<int>(c)).bounds()))
          << k << " curve " << c;
    }
    if (!boxes.empty()) {
      EXPECT_TRUE(sameBits(detail::hierarchyBoundsOver(boxes), tree.bounds)) << k;
    }
  }
}

bool sameMeetings(const std::vector<Intersection>& a, const std::vector<Intersection>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (!sameBits(a[k].t, b[k].t) || !sameBits(a[k].u, b[k].u)) return false;
  }
  return true;
}

// The searches over a laid-out tree pass over subtrees their visits would ignore and do not
// tell finite nodes apart; they meet exactly what the searches over the tree itself meet,
// in the same order, for contours crossing themselves and each other many times. Given its
// own layout too, a long contour asks only its curves near the other, and meets the same.
TEST(ContourHierarchyTest, SearchesOverTheLaidOutTreeMeetWhatTheTreeMeets) {
  std::mt19937_64 random(0x5eed);
  for (const int curves : {1, 2, 5, 12, 33, 120}) {
    for (int round = 0; round < 6; ++round) {
      const Contour contour = contour_test::randomContour(random, curves, 10);
      const Contour other = contour_test::randomContour(random, curves + 3, 10);
      const double tolerance = 1e-4;
      const LaidOutCurveHierarchy laidOut = LaidOutCurveHierarchy::of(contour);
      const Hierarchy tree = contour.boundingHierarchy();
      EXPECT_TRUE(sameMeetings(selfIntersectionsLaidOut(contour, laidOut, tolerance,
                                                        Curve::Coincidence::withinTolerance),
                               contour.selfIntersections(&tree, tolerance)))
          << curves << " " << round;
      const LaidOutCurveHierarchy otherLaidOut = LaidOutCurveHierarchy::of(other);
      const Hierarchy otherTree = other.boundingHierarchy();
      const std::vector<Intersection> meetings =
          contour.intersections(other, &otherTree, tolerance);
      EXPECT_TRUE(
          sameMeetings(intersectionsLaidOut(contour, laidOut.curveBounds(), other, otherLaidOut,
                                            tolerance, Curve::Coincidence::withinTolerance),
                       meetings))
          << curves << " " << round;
      EXPECT_TRUE(sameMeetings(
          intersectionsLaidOut(contour, laidOut.curveBounds(), other, otherLaidOut, tolerance,
                               Curve::Coincidence::withinTolerance, &laidOut),
          meetings))
          << curves << " " << round;
      // A small contour inside part of the long one's box.
      Contour small = contour_test::randomContour(random, 4, 1);
      small.transform(Transform::translation(3 * round - 7, 2 - round));
      const LaidOutCurveHierarchy smallLaidOut = LaidOutCurveHierarchy::of(small);
      const Hierarchy smallTree = small.boundingHierarchy();
      EXPECT_TRUE(sameMeetings(
          intersectionsLaidOut(contour, laidOut.curveBounds(), small, smallLaidOut, tolerance,
                               Curve::Coincidence::withinTolerance, &laidOut),
          contour.intersections(small, &smallTree, tolerance)))
          << curves << " " << round;
    }
  }
}

// A closed blob through points at even angles round `center`, at the given radii times
// `scale` (a negative one lies across the centre), smooth at every point.
Contour smoothBlob(const std::vector<double>& radii, double scale, Point center) {
  const int count = static_cast<int>(radii.size());
  const auto point = [&](int k) {
    const double angle = 2 * std::numbers::pi * (k % count) / count;
    const double r = radii[static_cast<std::size_t>(k % count)] * scale;
    return Point(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  };
  const auto control = [&](int k, int towards) {
    const Point before = point(k - towards + count);
    const Point after = point(k + towards + count);
    return point(k).offsetBy((after.x - before.x) / 6, (after.y - before.y) / 6);
  };
  Contour contour(point(0), {});
  for (int k = 0; k < count; ++k) {
    contour.components.emplace_back(control(k, 1), control(k + 1, -1),
                                    k + 1 == count ? contour.start : point(k + 1));
  }
  return contour;
}

// The blob with curve `k` drawn over the same chord with a small loop in its middle.
Contour withLoopAt(Contour blob, std::size_t k) {
  const Point from = k == 0 ? blob.start : blob.components[k - 1].p;
  const Point to = blob.components[k].p;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  // (0, 0), (1.2, h), (-0.2, h), (1, 0) over the chord, bulging outwards: its control
  // polygon crosses itself, and the curve at 0.26 and 0.74.
  const double h = 0.15;
  blob.components[k].c0 = from.offsetBy(1.2 * dx + h * dy, 1.2 * dy - h * dx);
  blob.components[k].c1 = from.offsetBy(-0.2 * dx + h * dy, -0.2 * dy - h * dx);
  return blob;
}

// The blob with the curve after curve `k` leaving their joint back over curve k, its
// control points `back` of the way back along curve k's chord and `out` of it outwards,
// and on to its own end.
struct BackOver {
  double back0, out0, back1, out1;
};
Contour withNextLeavingBackOver(Contour blob, std::size_t k, const BackOver& shape) {
  const std::size_t count = blob.components.size();
  const Point from = k == 0 ? blob.start : blob.components[k - 1].p;
  const Point joint = blob.components[k].p;
  const double dx = from.x - joint.x;
  const double dy = from.y - joint.y;
  Contour::Component& next = blob.components[(k + 1) % count];
  // Outwards of the blob is to the right of each chord, as it runs counter-clockwise.
  next.c0 = joint.offsetBy(shape.back0 * dx - shape.out0 * dy, shape.back0 * dy + shape.out0 * dx);
  next.c1 = joint.offsetBy(shape.back1 * dx - shape.out1 * dy, shape.back1 * dy + shape.out1 * dx);
  return blob;
}

// The search of a short closed contour against itself over its laid-out tree answers, and
// charges the work limit, exactly as the search over the tree itself, whether the contour
// meets nothing of itself or meets itself anywhere: in one curve's loop, between
// neighbours beside their joint, between curves apart crossing or only passing within the
// tolerance. At every scale and far from the origin.
TEST(ContourHierarchyTest, ShortClosedContoursMeetThemselvesAsTheTreeSearchFinds) {
  const std::vector<double> eight = {10, 12, 9, 11, 10, 13, 8, 12};
  std::vector<double> sixteen;
  std::vector<double> seventeen;
  for (int k = 0; k < 17; ++k) {
    if (k < 16) sixteen.push_back(10 + (k * 7) % 5);
    seventeen.push_back(10 + (k * 3) % 4);
  }
  // The tolerance the cases are drawn for, against a blob of radius 1.
  constexpr double tolerance = 2.5e-4;
  std::vector<double> touching = eight;
  touching[2] = touching[6] = tolerance / 8;
  std::vector<double> crossing = eight;
  crossing[2] = crossing[6] = -10 * tolerance;
  struct Case {
    const char* name;
    std::vector<double> radii;
    int loopAt;
    int backOverAt;
    BackOver backOver;
    // Whether the contour meets itself, where that is plain.
    std::optional<bool> meets;
  };
  // clang-format off
  const Case cases[] = {
      {"blob of 8",                       eight,       -1, -1, {},                   false},
      {"blob of 3",                       {10, 12, 9}, -1, -1, {},                   false},
      {"blob of 16",                      sixteen,     -1, -1, {},                   false},
      {"blob of 17",                      seventeen,   -1, -1, {},                   false},
      {"waist touching within tolerance", touching,    -1, -1, {},                   std::nullopt},
      {"waist crossed",                   crossing,    -1, -1, {},                   true},
      {"one curve a loop",                eight,        3, -1, {},                   true},
      {"last curve a loop",               eight,        7, -1, {},                   true},
      {"next curve back over one",        eight,       -1,  2, {0.2, 0.1, 0.2, 0.2},  true},
      {"first curve back over the last",  eight,       -1,  7, {0.4, 0.1, 0.6, 0.2},  true},
  };
  // clang-format on
  bool meetingsSeen = false;
  bool nothingSeen = false;
  for (const Case& c : cases) {
    for (const double scale : {1e-2, 1.0, 1e7}) {
      for (const Point center : {Point(0, 0), Point(1e6, -3e6)}) {
        // Radii of about ten: the drawing is about twenty wide.
        Contour contour = smoothBlob(c.radii, scale / 10, center);
        if (c.loopAt >= 0) contour = withLoopAt(contour, static_cast<std::size_t>(c.loopAt));
        if (c.backOverAt >= 0) {
          contour =
              withNextLeavingBackOver(contour, static_cast<std::size_t>(c.backOverAt), c.backOver);
        }
        const double scaled = tolerance * scale;
        const Hierarchy tree = contour.boundingHierarchy();
        const LaidOutCurveHierarchy laidOut = LaidOutCurveHierarchy::of(contour);
        const WorkLimit limit;
        const std::size_t before = WorkLimit::spent();
        const std::vector<Intersection> overTree = contour.selfIntersections(&tree, scaled);
        const std::size_t treeWork = WorkLimit::spent() - before;
        const std::vector<Intersection> overLayout =
            selfIntersectionsLaidOut(contour, laidOut, scaled, Curve::Coincidence::withinTolerance);
        const std::size_t layoutWork = WorkLimit::spent() - before - treeWork;
        SCOPED_TRACE(testing::Message() << c.name << " at " << scale << " from " << center.x);
        EXPECT_TRUE(sameMeetings(overLayout, overTree));
        EXPECT_EQ(layoutWork, treeWork);
        // What the cases were drawn to show, at the scale they were drawn for.
        if (c.meets && scale == 1.0) {
          EXPECT_EQ(!overTree.empty(), *c.meets);
        }
        (overTree.empty() ? nothingSeen : meetingsSeen) = true;
      }
    }
  }
  EXPECT_TRUE(meetingsSeen && nothingSeen);
}

// The builder orders each run of leaves along one edge as a stable sort would: leaves with
// equal edges, -0 and 0 among them, keep the order the run had. Long runs with many ties,
// runs already in order and runs in reverse are compared with std::stable_sort.
TEST(ContourHierarchyTest, RunsAreOrderedAsAStableSortOrdersThem) {
  std::mt19937_64 random(0x5041);
  const double values[] = {-0.0, 0.0, 1.5, -2.25, 1e300, -std::numeric_limits<double>::infinity()};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
  for (const std::size_t count : {33, 34, 64, 200, 1000}) {
    for (const int shape : {0, 1, 2}) {
      std::vector<detail::LeafEdges> edges(count);
      for (std::size_t k = 0; k < count; ++k) {
        const double key = shape == 0 ? values[pick(random)]
                                      : static_cast<double>(shape == 1 ? k / 3 : (count - k) / 3);
        edges[k] = {key, -key, key + 1, 1 - key};
      }
      for (double detail::LeafEdges::*key : {&detail::LeafEdges::minX, &detail::LeafEdges::minY}) {
        std::vector<std::size_t> order(count + 2);
        for (std::size_t k = 0; k < count; ++k) order[k + 1] = (k * 7) % count;
        order.front() = order.back() = count;  // outside the run: never read, never moved
        std::vector<std::size_t> expected = order;
        std::stable_sort(
            expected.begin() + 1, expected.end() - 1,
            [&](std::size_t a, std::size_t b) { return edges[a].*key < edges[b].*key; });
        detail::sortRange(order, 1, count + 1, edges, key, true);
        EXPECT_EQ(order, expected) << count << " shape " << shape;
      }
    }
  }
}

// The leaves of the tree over boxes, first child first, as the builder is meant to shape it:
// each run sorted stably along the longer side of its box and cut in two halves.
void expectedLeafOrder(const std::vector<Rectangle>& boxes, std::vector<std::size_t>& order,
                       std::size_t lo, std::size_t hi, bool wide, std::vector<int>& leaves) {
  const auto low = [&](std::size_t k) { return wide ? boxes[k].minX() : boxes[k].minY(); };
  if (hi - lo > 1) {
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(lo),
                     order.begin() + static_cast<std::ptrdiff_t>(hi),
                     [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
  }
  if (hi - lo <= 2) {
    for (std::size_t k = lo; k < hi; ++k) leaves.push_back(static_cast<int>(order[k]));
    return;
  }
  const std::size_t middle = lo + (hi - lo) / 2;
  const auto isWide = [&](std::size_t from, std::size_t to) {
    double minX = boxes[order[from]].minX(), maxX = boxes[order[from]].maxX();
    double minY = boxes[order[from]].minY(), maxY = boxes[order[from]].maxY();
    for (std::size_t k = from + 1; k < to; ++k) {
      minX = std::min(minX, boxes[order[k]].minX());
      maxX = std::max(maxX, boxes[order[k]].maxX());
      minY = std::min(minY, boxes[order[k]].minY());
      maxY = std::max(maxY, boxes[order[k]].maxY());
    }
    return maxX - minX > maxY - minY;
  };
  const bool firstWide = middle - lo > 1 && isWide(lo, middle);
  const bool secondWide = isWide(middle, hi);
  expectedLeafOrder(boxes, order, lo, middle, firstWide, leaves);
  expectedLeafOrder(boxes, order, middle, hi, secondWide, leaves);
}

// The tree over a contour's curves has the leaves the stable sorts' tree has, in order.
void expectShapedByStableSorts(const Contour& contour, bool signedZeros) {
  const int curves = contour.curveCount();
  std::vector<Rectangle> boxes;
  Rectangle all = contour.curve(0).bounds();
  for (int k = 0; k < curves; ++k) {
    boxes.push_back(contour.curve(k).bounds());
    all = all.unionWith(boxes.back());
  }
  std::vector<std::size_t> order(boxes.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::vector<int> expected;
  expectedLeafOrder(boxes, order, 0, order.size(), all.width() > all.height(), expected);
  std::vector<int> leaves;
  for (const auto& [path, curve] : contour.boundingHierarchy().curves()) leaves.push_back(curve);
  EXPECT_EQ(leaves, expected) << curves << " curves" << (signedZeros ? ", signed zeros" : "");
  std::vector<int> laidOutLeaves;
  const LaidOutCurveHierarchy laidOut = LaidOutCurveHierarchy::of(contour);
  for (const LaidOutCurveHierarchy::Node& node : laidOut.nodes()) {
    if (node.curve >= 0) laidOutLeaves.push_back(node.curve);
  }
  std::reverse(laidOutLeaves.begin(), laidOutLeaves.end());
  EXPECT_EQ(laidOutLeaves, expected) << curves << " curves laid out";
}

// Lines on a coarse grid share most of their edges, so nearly every run the builder orders
// has ties, which must keep the order the run had. Large trees order their runs from lists
// made once for the whole tree, small ones sort each run: both give the stable sorts' tree.
// Edges of -0 and 0 are equal to the sorts, and to the sides of a run's box.
TEST(ContourHierarchyTest, TreesOverTiedEdgesAreShapedByStableSorts) {
  std::mt19937_64 random(0x71ed);
  std::uniform_int_distribution<int> step(-1, 1);
  for (const bool signedZeros : {false, true}) {
    for (const int curves : {20, 64, 65, 100, 333, 1000}) {
      std::vector<Point> points{Point::zero};
      for (int k = 0; k < curves; ++k) {
        const Point& last = points.back();
        Point next(last.x + step(random), last.y + step(random) * (k % 3 == 0 ? 0 : 1));
        if (signedZeros && k % 2 == 1) {
          next = Point(next.x == 0 ? -0.0 : next.x, next.y == 0 ? -0.0 : next.y);
        }
        points.push_back(next);
      }
      expectShapedByStableSorts(lines(points), signedZeros);
    }
  }
}

}  // namespace
}  // namespace bvx
