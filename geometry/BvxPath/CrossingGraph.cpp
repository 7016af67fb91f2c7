// The crossing graph behind re-tying: nodes are crossing points (merged within the
// tolerance), edges the contour pieces between them. Edges are ordered around each node by
// direction and walked, always leaving a node by the next outgoing edge in that order, so
// that each closed walk is one output contour that touches others but crosses none.
//
// Edges are identified by their index in creation order; every set or search of edges
// compares indices, never geometry.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/BooleanRoute.h"
#include "BvxPath/ContourPieces.h"
#include "BvxPath/CrossingGraph.h"
#include "BvxPath/CrossingGraphChecks.h"
#include "BvxPath/DirectionKey.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPath/ToleranceGrid.h"
#include "BvxPath/WorkLimit.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Entries whose directions lie closer than π/8 (the bundle angle, given by its squared
// tangent 3 - 2√2) are ordered by how their curves diverge rather than by their start
// tangents, which cannot tell tangent curves apart.
constexpr double bundleAngleSquaredTangent = 3 - 2 * std::numbers::sqrt2;

// The graph's working lists, each kept by the thread between graphs (ThreadScratch.h).
struct GraphPointsList;
struct GraphTagsList;
struct GraphNodesList;
struct GraphEdgesList;
struct GraphEntriesList;
struct WalkEndsList;
struct WalkNodeLists;
struct WalkedList;
struct WalkPositionsList;
struct CutParametersList;
struct CutNodesList;
struct CutOrderingList;
struct UsableCutsList;
struct PieceComponentsList;
struct SplitRangesList;
struct SplitEntriesList;
struct ZeroAreaMarksList;
struct CopiedPiecesList;
struct OrderingHeadingsList;
struct OrderingChainCurvesList;
struct OrderingChainEndsList;
struct OrderingChainOrderList;
struct OrderingBundleList;
struct OrderingStartsList;
struct OrderingEdgeList;

// The curves of every edge in one block, as points: each component's control points (those
// it has) and then its end point, with a tag on its first point saying which control points
// it has. Dense input is mostly lines, and a Contour::Component keeps room for two control
// points whatever it is: this block is about a quarter of the size, and on dense input
// fresh memory costs more than the cutting itself.
class PieceBlock {
 public:
  void reserve(std::size_t components) {
    mPoints.reserve(components);
    mTags.reserve(components);
  }

  std::size_t size() const { return mPoints.size(); }

  void append(std::span<const Contour::Component> components) {
    for (const Contour::Component& component : components) {
      mTags.push_back((component.c0 ? hasC0 : 0) | (component.c1 ? hasC1 : 0));
      if (component.c0 || component.c1) mHasControlPoints = true;
      // The tag sits on the component's first point; its other points take none.
      if (component.c0) {
        mPoints.push_back(*component.c0);
        mTags.push_back(0);
      }
      if (component.c1) {
        mPoints.push_back(*component.c1);
        mTags.push_back(0);
      }
      mPoints.push_back(component.p);
    }
  }

  // The number of components kept at points [first, end): one to a point when no component
  // has control points, as on dense input, which is mostly lines.
  std::size_t componentCount(std::size_t first, std::size_t end) const {
    if (!mHasControlPoints) return end - first;
    std::size_t count = 0;
    for (std::size_t k = first; k < end; ++count) {
      const std::uint8_t tag = mTags[k];
      k += 1 + ((tag & hasC0) != 0 ? 1 : 0) + ((tag & hasC1) != 0 ? 1 : 0);
    }
    return count;
  }

  // Calls visit(curve) for each curve kept at points [first, end), the first starting at
  // `start`.
  template <class Visit>
  void forEachCurve(const Point& start, std::size_t first, std::size_t end, Visit&& visit) const {
    Point from = start;
    for (std::size_t k = first; k < end;) {
      const std::uint8_t tag = mTags[k];
      std::optional<Point> c0;
      std::optional<Point> c1;
      if ((tag & hasC0) != 0) c0 = mPoints[k++];
      if ((tag & hasC1) != 0) c1 = mPoints[k++];
      const Point& to = mPoints[k++];
      visit(Curve(from, c0, c1, to));
      from = to;
    }
  }

  // Where each component kept at points [first, end) begins, in order, written to `starts`.
  void componentStarts(std::size_t first, std::size_t end,
                       std::vector<std::uint32_t>& starts) const {
    starts.clear();
    for (std::size_t k = first; k < end;) {
      starts.push_back(static_cast<std::uint32_t>(k));
      const std::uint8_t tag = mTags[k];
      k += 1 + ((tag & hasC0) != 0 ? 1 : 0) + ((tag & hasC1) != 0 ? 1 : 0);
    }
  }

  // The curve of the component that begins at point k, from `from`, as forEachCurve makes it.
  Curve curveAt(const Point& from, std::size_t k) const {
    const std::uint8_t tag = mTags[k];
    std::optional<Point> c0;
    std::optional<Point> c1;
    if ((tag & hasC0) != 0) c0 = mPoints[k++];
    if ((tag & hasC1) != 0) c1 = mPoints[k++];
    return Curve(from, c0, c1, mPoints[k]);
  }

  const Point& pointAt(std::size_t k) const { return mPoints[k]; }

  // Whether the `count` points kept from `a` and from `b` carry the same tags.
  bool sameTags(std::size_t a, std::size_t b, std::size_t count) const {
    return std::equal(mTags.begin() + static_cast<std::ptrdiff_t>(a),
                      mTags.begin() + static_cast<std::ptrdiff_t>(a + count),
                      mTags.begin() + static_cast<std::ptrdiff_t>(b));
  }

  // The points kept at [first, end), read in place.
  std::span<const Point> pointsOf(std::size_t first, std::size_t end) const {
    return std::span<const Point>(mPoints).subspan(first, end - first);
  }

  // Appends the components kept at points [first, end) to `out`.
  void appendComponents(std::size_t first, std::size_t end,
                        std::vector<Contour::Component>& out) const {
    for (std::size_t k = first; k < end;) {
      const std::uint8_t tag = mTags[k];
      // Made in place: a component copied in is most of the cost of a joined contour.
      Contour::Component& component = out.emplace_back();
      if ((tag & hasC0) != 0) component.c0 = mPoints[k++];
      if ((tag & hasC1) != 0) component.c1 = mPoints[k++];
      component.p = mPoints[k++];
    }
  }

 private:
  static constexpr std::uint8_t hasC0 = 1;
  static constexpr std::uint8_t hasC1 = 2;

  scratch::KeptList<Point, GraphPointsList> mPoints;
  // On a component's first point: which control points it has; 0 on every other point.
  scratch::KeptList<std::uint8_t, GraphTagsList> mTags;
  bool mHasControlPoints = false;
};

struct Edge {
  int startNodeIndex;
  int endNodeIndex;
  // The edge's curves: from its start node's point through the components kept at the
  // graph's piece points [first, end). Dense input makes very many edges: they are kept
  // small.
  std::uint32_t first;
  std::uint32_t end;
  // The directions (directionKey) in which the edge leaves its start node and, run
  // backwards, its end node; unmeasuredDirection at a contour's own end until a node that
  // orders its entries asks.
  double startDirection;
  double endDirection;
};

// A key no direction gives: the direction of an edge's end not measured yet.
constexpr double unmeasuredDirection = std::numeric_limits<double>::infinity();

// The direction in which a piece leaves its start, and in which, run backwards, it leaves
// its end, as directionKey.
double leavingDirection(const Point& start, std::span<const Contour::Component> components,
                        double tolerance) {
  return directionKey(pieceTangentUnitVectorAtStart(start, components, tolerance));
}
double arrivingDirection(const Point& start, std::span<const Contour::Component> components,
                         double tolerance) {
  return directionKey(pieceTangentUnitVectorAtEnd(start, components, tolerance).scaled(-1));
}

// An edge as seen from one of its nodes: leaving it (outgoing) or arriving (incoming). One
// number says both, the edge's own when it leaves, its complement when it arrives: dense
// input makes twice as many entries as edges.
struct Entry {
  int slot;

  static Entry outgoing(int edge) { return {edge}; }
  static Entry arriving(int edge) { return {~edge}; }
  int edge() const { return slot >= 0 ? slot : ~slot; }
  bool incoming() const { return slot < 0; }
};

struct Node {
  Point point;
  // The node's entries are entries[first, first + count) of the graph's one entry list.
  std::size_t first = 0;
  std::size_t count = 0;
};

// What the graph promises after each phase (nodes apart, pieces snapped to their nodes,
// every edge entered once at each end, as many arriving as leaving, every edge walked) is
// stated and checked in CrossingGraphChecks.h.
struct Graph {
  Graph(double tolerance, const Rectangle& bounds)
      : tolerance(tolerance), nodeGrid(tolerance, largestMagnitude(bounds)) {}

  scratch::KeptList<Node, GraphNodesList> nodes;
  scratch::KeptList<Edge, GraphEdgesList> edges;
  // The components of every edge, in one block: dense input cuts its contours into very
  // many pieces, and one allocation each would cost more than the cutting.
  PieceBlock piecePoints;
  // Every node's entries, node after node; a node's list only ever shrinks.
  scratch::KeptList<Entry, GraphEntriesList> entries;
  double tolerance;
  // The nodes by position: lookups cost the nodes near a point, not all nodes. A graph of
  // a few nodes looks at each in turn instead: most operands cross nothing, and filing
  // their few nodes would cost more than the looking.
  ToleranceGrid nodeGrid;
  bool nodesFiled = false;
  static constexpr std::size_t nodesLookedAtInTurn = 16;
  // Open walks parked at a node by the walk, most recent last (open input only: none, not
  // even a list per node, until the first is parked).
  std::vector<std::vector<std::vector<int>>> savedChains;

  static double largestMagnitude(const Rectangle& bounds) {
    return std::fmax(std::fmax(std::fabs(bounds.minX()), std::fabs(bounds.maxX())),
                     std::fmax(std::fabs(bounds.minY()), std::fabs(bounds.maxY())));
  }

  // The first node, in creation order, within the tolerance of the point (each coordinate
  // alone).
  std::optional<int> nodeIndex(const Point& point) const {
    if (nodesFiled) [[unlikely]]
      return filedNodeIndex(point);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].point.isApproximatelyEqual(point, tolerance)) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  // The grid's lookup, which only graphs of many nodes take: out of line, so that the few
  // nodes' lookup inlined wherever nodes are made stays short.
  [[gnu::noinline]] std::optional<int> filedNodeIndex(const Point& point) const {
    int first = -1;
    nodeGrid.forEachCandidate(point, [&](int i) {
      if ((first < 0 || i < first) &&
          nodes[static_cast<std::size_t>(i)].point.isApproximatelyEqual(point, tolerance)) {
        first = i;
      }
    });
    return first < 0 ? std::nullopt : std::optional<int>(first);
  }

  int nodeIndexAddingIfNeeded(const Point& point) {
    if (const std::optional<int> found = nodeIndex(point)) return *found;
    nodes.push_back({point});
    const int added = static_cast<int>(nodes.size()) - 1;
    if (nodesFiled) [[unlikely]] {
      nodeGrid.insert(point, added);
    } else if (nodes.size() > nodesLookedAtInTurn) [[unlikely]] {
      fileNodes();
    }
    return added;
  }

  // Files every node made so far in the grid, once, when the graph outgrows looking at
  // each in turn.
  [[gnu::cold]] [[gnu::noinline]] void fileNodes() {
    noteRoute(BooleanRoute::nodesFiled);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      nodeGrid.insert(nodes[i].point, static_cast<int>(i));
    }
    nodesFiled = true;
  }

  // Room for `count` nodes, in the grid too when they will be filed there.
  void reserveNodes(std::size_t count) {
    nodes.reserve(count);
    if (count > nodesLookedAtInTurn) nodeGrid.reserve(count);
  }

  const Point& startOf(const Edge& edge) const {
    return nodes[static_cast<std::size_t>(edge.startNodeIndex)].point;
  }

  // The edge as a contour, written into one whose memory is used again: dense input asks
  // this of very many edges.
  void loadContour(const Edge& edge, Contour& into) const {
    into.start = startOf(edge);
    into.components.clear();
    piecePoints.appendComponents(edge.first, edge.end, into.components);
  }

  // The direction (directionKey) in which the entry's edge leaves the node, measured now when
  // it was left waiting; `room` takes the edge's curves for that.
  double directionOf(const Entry& entry, Contour& room) {
    Edge& edge = edges[static_cast<std::size_t>(entry.edge())];
    double& direction = entry.incoming() ? edge.endDirection : edge.startDirection;
    if (direction == unmeasuredDirection) {
      loadContour(edge, room);
      direction = entry.incoming() ? arrivingDirection(room.start, room.components, tolerance)
                                   : leavingDirection(room.start, room.components, tolerance);
    }
    return direction;
  }

  std::span<Entry> entriesOf(int node) {
    const Node& n = nodes[static_cast<std::size_t>(node)];
    return {entries.data() + n.first, n.count};
  }

  // Lays out every node's entries in the order its edges were made: for each edge, its
  // outgoing entry at its start node, then its incoming entry at its end node.
  void collectEntries() {
    for (const Edge& edge : edges) {
      ++nodes[static_cast<std::size_t>(edge.startNodeIndex)].count;
      ++nodes[static_cast<std::size_t>(edge.endNodeIndex)].count;
    }
    std::size_t next = 0;
    for (Node& node : nodes) {
      node.first = next;
      next += node.count;
      node.count = 0;
    }
    entries.resize(next);
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const Edge& edge = edges[e];
      Node& start = nodes[static_cast<std::size_t>(edge.startNodeIndex)];
      entries[start.first + start.count++] = Entry::outgoing(static_cast<int>(e));
      Node& end = nodes[static_cast<std::size_t>(edge.endNodeIndex)];
      entries[end.first + end.count++] = Entry::arriving(static_cast<int>(e));
    }
  }

  void removeEntries(int nodeIndex, int edge) {
    Node& node = nodes[static_cast<std::size_t>(nodeIndex)];
    const std::span<Entry> list = entriesOf(nodeIndex);
    const auto kept = std::remove_if(list.begin(), list.end(),
                                     [edge](const Entry& entry) { return entry.edge() == edge; });
    node.count = static_cast<std::size_t>(kept - list.begin());
  }
};

// Where a contour passes a node: the node and the contour parameter there.
struct SplitEntry {
  int nodeIndex;
  double t;
};

// Where the contours pass nodes, all in one list rather than one for each contour: contour
// c's passes, in crossing order, are entries[ranges[c].first, ranges[c].second). Both lists
// are empty when nothing crosses, as for most operands.
struct Splits {
  using Range = std::pair<std::size_t, std::size_t>;

  scratch::KeptList<Range, SplitRangesList> ranges;
  scratch::KeptList<SplitEntry, SplitEntriesList> entries;

  std::span<const SplitEntry> of(std::size_t contour) const {
    if (ranges.empty()) return {};
    const auto [first, end] = ranges[contour];
    return std::span<const SplitEntry>(entries).subspan(first, end - first);
  }

  bool passNothing() const {
    return std::all_of(ranges.begin(), ranges.end(),
                       [](const auto& range) { return range.first == range.second; });
  }

  // Room for each contour's passes: as many as the crossings it takes part in.
  void makeRoom(std::size_t contourCount, std::span<const Path::SelfIntersection> crossings) {
    ranges.assign(contourCount, {0, 0});
    for (const Path::SelfIntersection& crossing : crossings) {
      ++ranges[static_cast<std::size_t>(crossing.tContourIndex)].second;
      ++ranges[static_cast<std::size_t>(crossing.uContourIndex)].second;
    }
    std::size_t next = 0;
    for (auto& range : ranges) {
      const std::size_t passes = range.second;
      range = {next, next};
      next += passes;
    }
    entries.resize(next);
  }

  void add(int contour, const SplitEntry& entry) {
    entries[ranges[static_cast<std::size_t>(contour)].second++] = entry;
  }
};

// Adds every crossing as a node and fills `splits` with, per contour, the nodes it passes in
// crossing order. Reports whose two points disagree are no crossings and are skipped.
void addCrossingNodes(Graph& graph, const Path& path, MeetingFreeContours* known, Splits& splits) {
  // The graph makes pieces that lie on each other within the tolerance into one
  // (unifyCoincidentPieces): the search must take for one curve no curves further apart.
  const std::vector<Path::SelfIntersection> crossings =
      selfIntersectionsOf(path, graph.tolerance, Curve::Coincidence::withinHalfTolerance, known);
  // Every crossing may make a node, and the contours' ends a few more.
  graph.reserveNodes(crossings.size() + 2 * path.contours().size());
  if (crossings.empty()) return;
  splits.makeRoom(path.contours().size(), crossings);
  for (const Path::SelfIntersection& crossing : crossings) {
    const Contour& contour = path.contours()[static_cast<std::size_t>(crossing.tContourIndex)];
    const Contour& other = path.contours()[static_cast<std::size_t>(crossing.uContourIndex)];
    // Non-finite parameters name no place at all.
    if (!std::isfinite(crossing.t) || !std::isfinite(crossing.u)) continue;
    const Point point = contour.value(crossing.t);
    if (!crossingPointsAgree(point, other.value(crossing.u), graph.tolerance)) continue;
    const int node = graph.nodeIndexAddingIfNeeded(point);
    splits.add(crossing.tContourIndex, {node, crossing.t});
    splits.add(crossing.uContourIndex, {node, crossing.u});
  }
}

// The direction in which the contour runs at parameter t, both ways at a vertex: the sum
// of the unit tangents arriving at it and leaving it.
Vector runningDirection(const Contour& contour, double t) {
  const CurvePosition position = contour.curveParameterization(t);
  const auto unit = [](const Vector& v) {
    const double length = v.magnitude();
    return length > 0 && std::isfinite(length) ? Vector(v.x / length, v.y / length) : Vector(0, 0);
  };
  const int count = contour.curveCount();
  Vector direction =
      unit(contour.curve(position.curveIndex).tangentVector(position.curveParameter));
  const auto add = [&](const Vector& v) {
    direction = Vector(direction.x + v.x, direction.y + v.y);
  };
  if (position.curveParameter <= 0 && position.curveIndex > 0) {
    add(unit(contour.curve(position.curveIndex - 1).tangentVector(1)));
  } else if (position.curveParameter >= 1 && position.curveIndex + 1 < count) {
    add(unit(contour.curve(position.curveIndex + 1).tangentVector(0)));
  }
  return direction;
}

// How far curve `index` of the contour can run from parameter `from` to `to` of the
// curve's own: its speed is at most its degree times its longest control leg.
double reachBetween(const Contour& contour, std::size_t index, double from, double to) {
  const Contour::Component& component = contour.components[index];
  Point previous = index == 0 ? contour.start : contour.components[index - 1].p;
  double longest = 0;
  int legs = 0;
  const auto add = [&](const Point& point) {
    longest = std::fmax(longest, previous.distance(point));
    previous = point;
    ++legs;
  };
  if (component.c0) add(*component.c0);
  if (component.c1) add(*component.c1);
  add(component.p);
  return (to - from) * legs * longest;
}

// The curve of the contour (of n curves) at contour parameter t, and the parameter on it.
std::pair<std::size_t, double> placeOnContour(std::int64_t n, double t) {
  const double s = static_cast<double>(n) * t;
  const std::int64_t d =
      std::max<std::int64_t>(0, std::min(integerFromDouble<std::int64_t>(s), n - 1));
  return {static_cast<std::size_t>(d), s - static_cast<double>(d)};
}

// Whether the contour plainly runs no further than the tolerance from place a to place b
// (a ≤ b, as placeOnContour gives them), by the reach of the curves between: the points
// of such passes need not be measured. Only passes on one curve or on two in a row can.
bool plainlyAtOnePlace(const Contour& contour, const std::pair<std::size_t, double>& a,
                       const std::pair<std::size_t, double>& b, double tolerance) {
  const auto [i, u] = a;
  const auto [j, v] = b;
  if (i == j) return !(reachBetween(contour, i, u, v) > tolerance);
  if (j != i + 1) return false;
  return !(reachBetween(contour, i, u, 1) + reachBetween(contour, j, 0, v) > tolerance);
}

// Where a contour passes several nodes at one place of its own, within the tolerance, the
// crossing order says nothing of the order in which it passes them: a vertex that another
// contour passes within the tolerance meets it on the lines of both its curves, at two
// nodes a little apart on the other contour and at the vertex itself on this one. Cut in the
// wrong order, the contour would run from the first node back past the second and cross
// the other contour between them. The nodes of each such run of cuts (`cuts` as the cutting
// makes them, in order; consecutive cuts whose points lie within the tolerance) are given
// to them in the order in which they lie along the contour's direction there.
void orderPassesAtOnePlace(const Graph& graph, const Contour& contour,
                           std::span<const double> parameters, std::span<const int> cuts,
                           std::vector<int>& nodeOfCut, std::vector<int>& room) {
  if (cuts.size() < 2) return;
  const auto parameter = [&](std::size_t k) {
    return parameters[static_cast<std::size_t>(cuts[k])];
  };
  const auto node = [&](std::size_t k) -> int& {
    return nodeOfCut[static_cast<std::size_t>(cuts[k])];
  };
  const auto curveCount = static_cast<std::int64_t>(contour.components.size());
  // Cuts close together along the contour are told without their points; the parameters
  // alone cannot tell cuts apart, for a curve may run slowly where its control points lie
  // far out. The cuts are asked in order, each after the one before: a cut's point serves
  // both its pairs.
  std::optional<std::pair<double, Point>> lastPoint;
  const auto pointAt = [&](double t) {
    if (!lastPoint || lastPoint->first != t) lastPoint.emplace(t, contour.value(t));
    return lastPoint->second;
  };
  const auto atOnePlace = [&](double a, double b) {
    if (plainlyAtOnePlace(contour, placeOnContour(curveCount, a), placeOnContour(curveCount, b),
                          graph.tolerance)) {
      return true;
    }
    const Point from = pointAt(a);
    return from.isApproximatelyEqual(pointAt(b), graph.tolerance);
  };
  for (std::size_t runStart = 0; runStart + 1 < cuts.size();) {
    std::size_t runEnd = runStart + 1;
    bool severalNodes = false;
    while (runEnd < cuts.size() && atOnePlace(parameter(runEnd - 1), parameter(runEnd))) {
      severalNodes = severalNodes || node(runEnd) != node(runStart);
      ++runEnd;
    }
    if (severalNodes) {
      const Point at = contour.value(parameter(runStart));
      const Vector ahead = runningDirection(contour, parameter(runStart));
      const Vector further = runningDirection(contour, parameter(runEnd - 1));
      const Vector direction(ahead.x + further.x, ahead.y + further.y);
      const auto along = [&](int n) {
        const Point& p = graph.nodes[static_cast<std::size_t>(n)].point;
        return direction.x * (p.x - at.x) + direction.y * (p.y - at.y);
      };
      room.clear();
      for (std::size_t k = runStart; k < runEnd; ++k) room.push_back(node(k));
      std::stable_sort(room.begin(), room.end(), [&](int a, int b) { return along(a) < along(b); });
      for (std::size_t k = runStart; k < runEnd; ++k) node(k) = room[k - runStart];
    }
    runStart = runEnd;
  }
}

// Whether the tolerance exceeds the piece's overestimated length, its control polygon
// summed as Contour::overEstimatedLength sums it. The sum only grows, or turns NaN, which
// no tolerance exceeds either: once it has reached the tolerance the rest is not measured.
bool shorterThan(const Point& start, std::span<const Contour::Component> components,
                 double tolerance) {
  double sum = 0;
  Point previous = start;
  const auto reached = [&](const Point& point) {
    sum += previous.distance(point);
    previous = point;
    return !(tolerance > sum);
  };
  for (const Contour::Component& component : components) {
    if (component.c0 && reached(*component.c0)) return false;
    if (component.c1 && reached(*component.c1)) return false;
    if (reached(component.p)) return false;
  }
  return tolerance > sum;
}

// Whether every point of the piece lies within the tolerance of its start in each
// coordinate, as a node takes in the points it stands for.
bool staysAtStart(const Point& start, std::span<const Contour::Component> components,
                  double tolerance) {
  const auto near = [&](const Point& point) {
    return point.isApproximatelyEqual(start, tolerance);
  };
  return std::all_of(components.begin(), components.end(), [&](const Contour::Component& c) {
    return (!c.c0 || near(*c.c0)) && (!c.c1 || near(*c.c1)) && near(c.p);
  });
}

// Whether a piece that returns to its node encloses nothing: it gets nowhere, or never
// leaves the node's reach. Snapped to the node, a short piece between two meetings merged
// into it can come back a loop a little longer than the tolerance, which has no direction
// to be ordered by among the node's edges. Pieces seldom return to their node: the test is
// kept out of the line of the cutting.
[[gnu::cold]] [[gnu::noinline]] bool loopGetsNowhere(const Point& node,
                                                     std::span<const Contour::Component> components,
                                                     double tolerance) {
  return components.empty() ? tolerance > 0
                            : shorterThan(node, components, tolerance) ||
                                  staysAtStart(node, components, tolerance);
}

// Adds the piece as an edge. The directions at its ends are measured where asked; the others
// wait until a node that orders its entries asks for them.
void addEdge(Graph& graph, int startNode, int endNode,
             std::span<const Contour::Component> components, bool measureStart, bool measureEnd) {
  const double tolerance = graph.tolerance;
  const Point& start = graph.nodes[static_cast<std::size_t>(startNode)].point;
  const double startDirection =
      measureStart ? leavingDirection(start, components, tolerance) : unmeasuredDirection;
  const double endDirection =
      measureEnd ? arrivingDirection(start, components, tolerance) : unmeasuredDirection;
  const auto first = static_cast<std::uint32_t>(graph.piecePoints.size());
  graph.piecePoints.append(components);
  const auto end = static_cast<std::uint32_t>(graph.piecePoints.size());
  graph.edges.push_back({startNode, endNode, first, end, startDirection, endDirection});
}

// Cuts every contour at the nodes it passes and adds the pieces as edges, snapped so that
// pieces meet exactly at node points. The cutting hands the pieces over from the last to
// the first; each contour's edges are turned around afterwards, so that edges are numbered
// along their contours.
void addPieces(Graph& graph, const Path& path, const Splits& splits) {
  const double tolerance = graph.tolerance;
  // Room for every piece's points at once: the contours' own, for each cut the points a
  // split curve gains (a control point or two and the cut point), and one to spare.
  std::size_t pieceCount = 0;
  std::size_t pointCount = 0;
  // The most cuts and curves of one contour: the cutting's lists are made that large at
  // once, rather than grown from contour to contour and piece to piece.
  std::size_t mostCuts = 0;
  std::size_t mostCurves = 0;
  for (std::size_t c = 0; c < path.contours().size(); ++c) {
    const std::size_t cuts = splits.of(c).size();
    mostCuts = std::max(mostCuts, cuts);
    mostCurves = std::max(mostCurves, path.contours()[c].components.size());
    std::size_t mostControlPoints = 0;
    for (const Contour::Component& component : path.contours()[c].components) {
      const std::size_t controlPoints = (component.c0 ? 1 : 0) + (component.c1 ? 1 : 0);
      mostControlPoints = std::max(mostControlPoints, controlPoints);
      pointCount += 1 + controlPoints;
    }
    pieceCount += cuts + 1;
    pointCount += cuts * (1 + mostControlPoints) + 1;
  }
  graph.edges.reserve(pieceCount);
  graph.piecePoints.reserve(pointCount);
  graph.nodes.reserve(graph.nodes.size() + 2 * path.contours().size());
  scratch::KeptList<double, CutParametersList> parameters;
  parameters.reserve(mostCuts);
  scratch::KeptList<int, CutNodesList> nodeOfCut;
  nodeOfCut.reserve(mostCuts);
  scratch::KeptList<int, CutOrderingList> orderingRoom;
  ContourCutRoom room;
  room.cuts = scratch::taken<int, UsableCutsList>();
  room.cuts.reserve(mostCuts);
  // A piece holds at most every curve of its contour, one of them split.
  room.piece = scratch::taken<Contour::Component, PieceComponentsList>();
  room.piece.reserve(mostCurves + 1);
  for (std::size_t c = 0; c < path.contours().size(); ++c) {
    const Contour& contour = path.contours()[c];
    const std::span<const SplitEntry> split = splits.of(c);
    parameters.clear();
    nodeOfCut.clear();
    for (const SplitEntry& entry : split) {
      parameters.push_back(entry.t);
      nodeOfCut.push_back(entry.nodeIndex);
    }
    usableCutsOf(contour, parameters, room.cuts);
    orderPassesAtOnePlace(graph, contour, parameters, room.cuts, nodeOfCut, orderingRoom);
    // The nodes of the contour's own ends, made in the order a walk along it meets them.
    const int contourStartNode = graph.nodeIndexAddingIfNeeded(contour.start);
    const int contourEndNode = graph.nodeIndexAddingIfNeeded(contour.end());
    const std::size_t firstEdge = graph.edges.size();
    const auto addPiece = [&](const Point& start, std::vector<Contour::Component>& components,
                              std::optional<int> startIndex, std::optional<int> endIndex) {
      const int startNode =
          startIndex ? nodeOfCut[static_cast<std::size_t>(*startIndex)] : contourStartNode;
      const int endNode =
          endIndex ? nodeOfCut[static_cast<std::size_t>(*endIndex)] : contourEndNode;
      // Snapped, the piece starts at its start node's point: a piece without curves has
      // one node at both ends.
      if (startNode != endNode && components.empty()) components.emplace_back(start);
      const Point& startPoint = graph.nodes[static_cast<std::size_t>(startNode)].point;
      if (!components.empty())
        components.back().p = graph.nodes[static_cast<std::size_t>(endNode)].point;
      if (startNode == endNode && loopGetsNowhere(startPoint, components, tolerance)) {
        noteRoute(BooleanRoute::loopGotNowhere);
        return;
      }
      // Where a contour passes a crossing its pieces' directions are measured now. At the
      // contour's own ends they mostly are not wanted: those nodes mostly hold no more than
      // the contour's first and last piece, and only nodes of three entries or more order
      // them.
      addEdge(graph, startNode, endNode, components, startIndex.has_value(), endIndex.has_value());
    };
    cutContourBackwardsInOrder(contour, parameters, addPiece, room);
    std::reverse(graph.edges.begin() + static_cast<std::ptrdiff_t>(firstEdge), graph.edges.end());
  }
  scratch::handBack<int, UsableCutsList>(room.cuts);
  scratch::handBack<Contour::Component, PieceComponentsList>(room.piece);
}

// The box of all the points of an edge's curves, its start included, and the largest
// magnitude of its coordinates; not finite when some coordinate is not.
struct PieceBox {
  double minX, minY, maxX, maxY;
  double magnitude;
  bool finite;
};

PieceBox pieceBoxOf(const Graph& graph, const Edge& edge) {
  const Point& start = graph.startOf(edge);
  PieceBox box{start.x, start.y, start.x, start.y, 0, true};
  // x - x is 0 for every finite x: the sum stays 0 exactly when every coordinate is finite.
  double nonFinite = (start.x - start.x) + (start.y - start.y);
  for (const Point& point : graph.piecePoints.pointsOf(edge.first, edge.end)) {
    nonFinite += (point.x - point.x) + (point.y - point.y);
    if (point.x < box.minX) box.minX = point.x;
    if (point.x > box.maxX) box.maxX = point.x;
    if (point.y < box.minY) box.minY = point.y;
    if (point.y > box.maxY) box.maxY = point.y;
  }
  box.finite = nonFinite == 0;
  box.magnitude = std::max(
      {std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
  return box;
}

// Whether some point that edgeContains(edge, probed) probes, a midpoint or a vertex of the
// curves of `probed`, lies plainly beyond the box of the curves of `edge`, further than the
// tolerance reaches: no curve of `edge` then comes that near it, and `probed` does not lie
// on `edge`. Edges between the same two nodes are mostly two different ways there, told
// apart so without either being made a contour. False when it cannot tell.
bool plainlyOff(const Graph& graph, const PieceBox& edge, const Edge& probed) {
  // A curve with a point that is not finite may measure any distance, NaN included.
  if (!edge.finite) return false;
  // Beyond by far more than the rounding of the curves' own boxes and of the distances
  // measured; a probe that is not finite is never beyond.
  const auto beyond = [&](const Point& probe) {
    const double magnitude = std::max({edge.magnitude, std::fabs(probe.x), std::fabs(probe.y)});
    const double reach = graph.tolerance + magnitude * 0x1p-40;
    return probe.x < edge.minX - reach || probe.x > edge.maxX + reach ||
           probe.y < edge.minY - reach || probe.y > edge.maxY + reach;
  };
  bool off = false;
  bool wellFormed = true;
  graph.piecePoints.forEachCurve(graph.startOf(probed), probed.first, probed.end,
                                 [&](const Curve& curve) {
                                   if (!curve.c0 && curve.c1) wellFormed = false;
                                   if (!off && wellFormed)
                                     off = beyond(curve.p1) || beyond(curve.value(0.5));
                                 });
  return off && wellFormed;
}

// Whether the two contours' signed areas add up to no more than a strip as wide as the
// tolerance along both would hold.
bool areasCancel(const Contour& a, const Contour& b, double tolerance) {
  const double sum = std::fabs(a.signedArea() + b.signedArea());
  return sum <= 0.5 * tolerance * (a.overEstimatedLength() + b.overEstimatedLength());
}

// Whether two edges between the same two nodes lie on each other within the tolerance,
// compared curve by curve; `edgeContour` and `otherContour` are room for the two. Two loops
// at one node are compared only where their areas cancel as `loopsCancel` asks: a pair
// that runs there and back encloses opposite areas, one curve twice the same way encloses
// its area twice. Edges whose boxes overlap seldom come this far: the comparison is kept
// out of the line of the passes.
[[gnu::cold]] [[gnu::noinline]] bool lieOnEachOther(const Graph& graph, const Edge& edge,
                                                    const Edge& other, bool loopsCancel,
                                                    Contour& edgeContour, Contour& otherContour) {
  graph.loadContour(edge, edgeContour);
  graph.loadContour(other, otherContour);
  if (edge.startNodeIndex == edge.endNodeIndex &&
      areasCancel(edgeContour, otherContour, graph.tolerance) != loopsCancel) {
    return false;
  }
  return edgeContains(edgeContour, otherContour, graph.tolerance) &&
         edgeContains(otherContour, edgeContour, graph.tolerance);
}

// Removes pairs of edges that run back and forth between the same two nodes on top of each
// other: together they enclose no area. Edges are examined in creation order.
void removeZeroAreaPairs(Graph& graph) {
  scratch::KeptList<std::uint8_t, ZeroAreaMarksList> marked;
  marked.assign(graph.edges.size(), 0);
  // Room for the two edges compared, used again from pair to pair.
  Contour edgeContour(Point(0, 0), {});
  Contour otherContour(Point(0, 0), {});
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (marked[e]) continue;
    const Edge& edge = graph.edges[e];
    // The edge's box, measured once it has a partner to be compared with.
    std::optional<PieceBox> edgeBox;
    for (const Entry& entry : graph.entriesOf(edge.endNodeIndex)) {
      const auto o = static_cast<std::size_t>(entry.edge());
      // An earlier edge was compared with this one in its own turn, and found no pair (or
      // is marked): the comparison, the same both ways, is not made again.
      if (entry.incoming() || o <= e || marked[o]) continue;
      const Edge& other = graph.edges[o];
      if (other.endNodeIndex != edge.startNodeIndex) continue;
      if (!edgeBox) edgeBox = pieceBoxOf(graph, edge);
      if (plainlyOff(graph, *edgeBox, other) || plainlyOff(graph, pieceBoxOf(graph, other), edge)) {
        continue;
      }
      if (lieOnEachOther(graph, edge, other, true, edgeContour, otherContour)) {
        noteRoute(BooleanRoute::zeroAreaPairsRemoved);
        marked[e] = 1;
        marked[o] = 1;
        break;
      }
    }
  }
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (!marked[e]) continue;
    graph.removeEntries(graph.edges[e].startNodeIndex, static_cast<int>(e));
    graph.removeEntries(graph.edges[e].endNodeIndex, static_cast<int>(e));
  }
}

// Makes every edge that runs the same way between the same two nodes as an earlier one,
// and lies on it within the tolerance, an exact copy of that earlier one. The search
// reports no crossings between curves it takes for one curve (their points agree within
// the tolerance), yet two such curves may still cross each other; left as they are, the
// walk would close contours that cross, and the region tree would set their overlapping
// areas side by side. As one curve they only touch. Edges are examined in creation order.
// Whether two edges between the same two nodes have the same components, point for point.
bool samePoints(const Graph& graph, const Edge& edge, const Edge& other) {
  if (edge.end - edge.first != other.end - other.first) return false;
  const std::span<const Point> points = graph.piecePoints.pointsOf(edge.first, edge.end);
  const std::span<const Point> otherPoints = graph.piecePoints.pointsOf(other.first, other.end);
  if (!std::equal(points.begin(), points.end(), otherPoints.begin())) return false;
  return graph.piecePoints.sameTags(edge.first, other.first, edge.end - edge.first);
}

void unifyCoincidentPieces(Graph& graph) {
  scratch::KeptList<std::uint8_t, CopiedPiecesList> copied;
  copied.assign(graph.edges.size(), 0);
  Contour edgeContour(Point(0, 0), {});
  Contour otherContour(Point(0, 0), {});
  for (std::size_t node = 0; node < graph.nodes.size(); ++node) {
    const std::span<Entry> entries = graph.entriesOf(static_cast<int>(node));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].incoming()) continue;
      const auto e = static_cast<std::size_t>(entries[i].edge());
      if (copied[e]) continue;
      std::optional<PieceBox> edgeBox;
      for (std::size_t k = i + 1; k < entries.size(); ++k) {
        if (entries[k].incoming()) continue;
        const auto o = static_cast<std::size_t>(entries[k].edge());
        const Edge& edge = graph.edges[e];
        Edge& other = graph.edges[o];
        if (copied[o] || other.endNodeIndex != edge.endNodeIndex) continue;
        if (other.first == edge.first && other.end == edge.end) continue;
        // Pieces made of the same points, as lines between the same two nodes are once
        // snapped, are copies already; only their lanes are to be told.
        if (!samePoints(graph, edge, other)) {
          if (!edgeBox) edgeBox = pieceBoxOf(graph, edge);
          if (plainlyOff(graph, *edgeBox, other) ||
              plainlyOff(graph, pieceBoxOf(graph, other), edge)) {
            continue;
          }
          if (!lieOnEachOther(graph, edge, other, false, edgeContour, otherContour)) continue;
        }
        // A node lists its entries in the order the edges were made: the later edge
        // becomes the copy of the earlier.
        other.first = edge.first;
        other.end = edge.end;
        other.startDirection = edge.startDirection;
        other.endDirection = edge.endDirection;
        copied[o] = 1;
      }
    }
  }
}

// Whether two directions (directionKey) lie within the bundle angle; a NaN is never close.
bool closeDirections(double a, double b) {
  return keysWithinAngle(a, b, bundleAngleSquaredTangent);
}

// The curves of the entry's edge as they leave the node, from the first that is longer than
// the tolerance (else from its first) to the edge's far end, appended to `chain`. An edge
// without curves leaves as a point. An incoming edge leaves the node backwards: its curves
// from the last, each reversed. The curves are read where the graph keeps them, not copied
// out with the whole edge; `starts` is room for where the edge's components begin.
void leadingCurves(const Graph& graph, const Entry& entry, std::vector<std::uint32_t>& starts,
                   std::vector<Curve>& chain) {
  const Edge& edge = graph.edges[static_cast<std::size_t>(entry.edge())];
  const PieceBlock& points = graph.piecePoints;
  const Point& start = graph.startOf(edge);
  points.componentStarts(edge.first, edge.end, starts);
  const std::size_t count = starts.size();
  if (count == 0) {
    chain.emplace_back(start, start);
    return;
  }
  // Curve i of the edge starts where component i - 1 ends, at the point before its own.
  const auto curve = [&](std::size_t i) {
    return points.curveAt(i == 0 ? start : points.pointAt(starts[i] - 1), starts[i]);
  };
  const auto leaving = [&](std::size_t k) {
    return entry.incoming() ? curve(count - 1 - k).reversed() : curve(k);
  };
  std::size_t first = 0;
  while (first < count && !(leaving(first).overEstimatedLength() > graph.tolerance)) ++first;
  if (first == count) first = 0;
  for (std::size_t k = first; k < count; ++k) chain.push_back(leaving(k));
}

// Insertion sort: stable, and safe for a comparison that, like the divergence test, need
// not be a strict weak order.
template <class T, class Less>
void insertionSort(std::span<T> items, Less less) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    T item = std::move(items[i]);
    std::size_t j = i;
    while (j > 0 && less(item, items[j - 1])) {
      items[j] = std::move(items[j - 1]);
      --j;
    }
    items[j] = std::move(item);
  }
}

// The merge sort of a node of many entries, which only dense input makes: its code is kept
// apart from the insertion sort the usual few entries take.
template <class T, class Less>
[[gnu::cold]] [[gnu::noinline]] void stableSortOfMany(std::span<T> items, Less less) {
  std::stable_sort(items.begin(), items.end(), less);
}

// An entry with the direction (directionKey) in which it leaves its node, read once:
// ordering a node's entries compares each direction several times.
struct Heading {
  double direction;
  Entry entry;
};

// What ordering the entries of many nodes uses again from node to node, so that dense
// input does not take fresh memory for each; kept by the thread from graph to graph, since
// the graph of two operands that cross has a few such nodes, and fresh memory for these
// lists cost it more than the ordering.
struct OrderingRoom {
  OrderingRoom() { edge.components = scratch::taken<Contour::Component, OrderingEdgeList>(); }
  ~OrderingRoom() { scratch::handBack<Contour::Component, OrderingEdgeList>(edge.components); }
  OrderingRoom(const OrderingRoom&) = delete;
  OrderingRoom& operator=(const OrderingRoom&) = delete;

  scratch::KeptList<Heading, OrderingHeadingsList> headings;
  // The leading curves of every entry of a bundle, one chain after another, chain k ending
  // at chainEnds[k]; and the order sorted, by position.
  scratch::KeptList<Curve, OrderingChainCurvesList> chainCurves;
  scratch::KeptList<std::size_t, OrderingChainEndsList> chainEnds;
  scratch::KeptList<std::size_t, OrderingChainOrderList> chainOrder;
  scratch::KeptList<Heading, OrderingBundleList> sortedBundle;
  Contour edge{Point(0, 0), {}};
  scratch::KeptList<std::uint32_t, OrderingStartsList> componentStarts;

  std::span<const Curve> chain(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : chainEnds[k - 1];
    return std::span<const Curve>(chainCurves).subspan(begin, chainEnds[k] - begin);
  }
};

// Orders a bundle of entries whose directions nearly agree by how their curves diverge.
// Out of line, as orderEntries is: the curves of a bundle are read where entries nearly
// agree, which most nodes never ask.
[[gnu::noinline]] void orderBundle(const Graph& graph, std::span<Heading> bundle,
                                   OrderingRoom& room) {
  noteRoute(BooleanRoute::bundleOrdered);
  // The chains stay where they are: only their positions are sorted.
  room.chainCurves.clear();
  room.chainEnds.clear();
  room.chainOrder.clear();
  for (std::size_t k = 0; k < bundle.size(); ++k) {
    leadingCurves(graph, bundle[k].entry, room.componentStarts, room.chainCurves);
    room.chainEnds.push_back(room.chainCurves.size());
    room.chainOrder.push_back(k);
  }
  insertionSort(std::span(room.chainOrder), [&](std::size_t a, std::size_t b) {
    return chainDivergesCounterClockwise(room.chain(a), room.chain(b), graph.tolerance);
  });
  room.sortedBundle.clear();
  for (const std::size_t k : room.chainOrder) room.sortedBundle.push_back(bundle[k]);
  std::copy(room.sortedBundle.begin(), room.sortedBundle.end(), bundle.begin());
}

// Sorts a node's entries by direction; runs of entries whose directions lie within the
// bundle angle of their predecessor form bundles, each then ordered by divergence. A bundle
// that straddles the angle ±π, cut in two by the sort, is joined again at the front.
// Out of line: only nodes of three entries or more are ordered, and inlined into the
// re-tying its code would lie between the steps every graph runs.
[[gnu::noinline]] void orderEntries(Graph& graph, int node, OrderingRoom& room) {
  const std::span<Entry> nodeEntries = graph.entriesOf(node);
  std::vector<Heading>& headings = room.headings;
  headings.clear();
  for (const Entry& entry : nodeEntries) {
    headings.push_back({graph.directionOf(entry, room.edge), entry});
  }
  const std::span<Heading> entries(headings);
  // NaN directions go last, so that the sort sees a strict weak order.
  // Copies of one piece (see unifyCoincidentPieces) leave in one direction: each is taken
  // to lie a little to the side of the copies before it, the same side all along, which
  // puts the later ones after the earlier ones where they leave and before them where they
  // arrive. So the walks through them keep to their lanes and do not cross on the way.
  const auto byDirection = [&graph](const Heading& a, const Heading& b) {
    if (std::isnan(a.direction)) return false;
    if (std::isnan(b.direction) || a.direction < b.direction) return true;
    if (b.direction < a.direction || a.entry.incoming() != b.entry.incoming()) return false;
    const Edge& edgeA = graph.edges[static_cast<std::size_t>(a.entry.edge())];
    const Edge& edgeB = graph.edges[static_cast<std::size_t>(b.entry.edge())];
    if (edgeA.first != edgeB.first || edgeA.end != edgeB.end) return false;
    return a.entry.incoming() ? a.entry.edge() > b.entry.edge() : a.entry.edge() < b.entry.edge();
  };
  // Nodes mostly have a handful of entries, which an insertion sort orders without taking
  // memory; both sorts are stable, so they give the same order.
  constexpr std::size_t fewEntries = 16;
  if (entries.size() <= fewEntries) {
    insertionSort(entries, byDirection);
  } else {
    stableSortOfMany(entries, byDirection);
  }
  const auto continues = [&](std::size_t k) {
    return closeDirections(entries[k - 1].direction, entries[k].direction);
  };
  std::size_t firstEnd = 1;
  while (firstEnd < entries.size() && continues(firstEnd)) ++firstEnd;
  if (firstEnd < entries.size()) {
    std::size_t lastStart = entries.size() - 1;
    while (continues(lastStart)) --lastStart;
    if (closeDirections(entries.front().direction, entries.back().direction)) {
      std::rotate(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(lastStart),
                  entries.end());
    }
  }
  std::size_t begin = 0;
  while (begin < entries.size()) {
    std::size_t end = begin + 1;
    while (end < entries.size() && continues(end)) ++end;
    if (end - begin > 1) orderBundle(graph, entries.subspan(begin, end - begin), room);
    begin = end;
  }
  for (std::size_t k = 0; k < entries.size(); ++k) nodeEntries[k] = entries[k].entry;
}

// The contour of a run of edges: the first edge's start, then every edge's components.
Contour joinedContour(const Graph& graph, std::span<const int> edges) {
  Contour contour(graph.startOf(graph.edges[static_cast<std::size_t>(edges.front())]), {});
  // Room for the components at once: grown by doubling, a long contour of dense input
  // leaves a trail of freed blocks that the heap hands back to the system and the next run
  // faults in again.
  std::size_t components = 0;
  for (const int e : edges) {
    const Edge& edge = graph.edges[static_cast<std::size_t>(e)];
    components += graph.piecePoints.componentCount(edge.first, edge.end);
  }
  contour.components.reserve(components);
  for (const int e : edges) {
    const Edge& edge = graph.edges[static_cast<std::size_t>(e)];
    graph.piecePoints.appendComponents(edge.first, edge.end, contour.components);
  }
  return contour;
}

// The graph as the walk reads it. Dense input makes hundreds of thousands of edges, and
// every step of the walk jumps to another node: read from the full edges and nodes, each
// step misses the cache several times. These small arrays hold only what the walk asks;
// the entries are taken over from the graph.
class WalkView {
 public:
  explicit WalkView(Graph& graph) : mEntries(std::move(graph.entries)) {
    mEnds.reserve(graph.edges.size());
    for (const Edge& edge : graph.edges) mEnds.push_back({edge.startNodeIndex, edge.endNodeIndex});
    mLists.reserve(graph.nodes.size());
    for (const Node& node : graph.nodes) {
      mLists.push_back(
          {static_cast<std::uint32_t>(node.first), static_cast<std::uint32_t>(node.count)});
    }
  }

  std::size_t nodeCount() const { return mLists.size(); }
  int startNode(int edge) const { return mEnds[static_cast<std::size_t>(edge)].start; }
  int endNode(int edge) const { return mEnds[static_cast<std::size_t>(edge)].end; }

  // The first outgoing edge of the node at or after position `from` of its entries, in
  // circular order.
  std::optional<int> firstOutgoing(int node, std::size_t from) const {
    const std::span<const Entry> entries = entriesOf(node);
    const std::size_t count = entries.size();
    for (std::size_t k = 0; k < count; ++k) {
      const Entry& entry = entries[(from + k) % count];
      if (!entry.incoming()) return entry.edge();
    }
    return std::nullopt;
  }

  // The position of the node's first entry of the edge, either way; none when it has none.
  std::optional<std::size_t> positionOf(int node, int edge) const {
    const std::span<const Entry> entries = entriesOf(node);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (entries[k].edge() == edge) return k;
    }
    return std::nullopt;
  }

  // Removes the node's entries of the edge, both ways, keeping the others in order.
  void removeEntries(int node, int edge) {
    List& list = mLists[static_cast<std::size_t>(node)];
    const std::span<Entry> entries(mEntries.data() + list.first, list.count);
    const auto kept = std::remove_if(entries.begin(), entries.end(),
                                     [edge](const Entry& entry) { return entry.edge() == edge; });
    list.count = static_cast<std::uint32_t>(kept - entries.begin());
  }

 private:
  struct List {
    std::uint32_t first;
    std::uint32_t count;
  };

  // An edge's start and end nodes.
  struct Ends {
    int start;
    int end;
  };

  std::span<const Entry> entriesOf(int node) const {
    const List& list = mLists[static_cast<std::size_t>(node)];
    return {mEntries.data() + list.first, list.count};
  }

  scratch::KeptList<Entry, GraphEntriesList> mEntries;
  scratch::KeptList<Ends, WalkEndsList> mEnds;
  scratch::KeptList<List, WalkNodeLists> mLists;
};

// Open input only leaves a walk stuck, and parks it at the node where it started; closed
// contours never do. These steps are kept out of the line of the walk.

// The chain parked last at the node, taken off its list.
[[gnu::cold]] [[gnu::noinline]] std::vector<int> takenParkedChain(Graph& graph, int node) {
  std::vector<std::vector<int>>& chains = graph.savedChains[static_cast<std::size_t>(node)];
  std::vector<int> chain = std::move(chains.back());
  chains.pop_back();
  return chain;
}

// Parks the stuck walk, whose outgoing entries are removed already, at its first edge's
// start node, and leaves `walked` empty.
[[gnu::cold]] [[gnu::noinline]] void parkWalk(Graph& graph, const WalkView& view,
                                              std::vector<int>& walked,
                                              std::vector<int>& positionInWalk) {
  const int chainNode = view.startNode(walked.front());
  for (const int e : walked) positionInWalk[static_cast<std::size_t>(e)] = -1;
  if (graph.savedChains.empty()) graph.savedChains.resize(view.nodeCount());
  graph.savedChains[static_cast<std::size_t>(chainNode)].push_back(std::move(walked));
  walked.clear();
}

// The chains still parked when no walk goes on, each as an open contour.
[[gnu::cold]] [[gnu::noinline]] void appendParkedChains(const Graph& graph,
                                                        std::vector<Contour>& output) {
  for (const std::vector<std::vector<int>>& chains : graph.savedChains) {
    for (const std::vector<int>& chain : chains) output.push_back(joinedContour(graph, chain));
  }
}

// Walks the graph into closed contours (and, for open input, open chains), appended to
// `output`.
void walk(Graph& graph, std::vector<Contour>& output) {
  WalkView view(graph);
  // A walk holds each edge at most once: room for all of them at once, rather than one
  // block after another as it grows.
  scratch::KeptList<int, WalkedList> walked;
  walked.reserve(graph.edges.size());
  // Position of each edge in the walk, or -1.
  scratch::KeptList<int, WalkPositionsList> positionInWalk;
  positionInWalk.assign(graph.edges.size(), -1);
  // Nodes never gain entries, so the search for a node with an outgoing entry only moves on.
  std::size_t firstCandidate = 0;

  const auto append = [&](int edge) {
    positionInWalk[static_cast<std::size_t>(edge)] = static_cast<int>(walked.size());
    walked.push_back(edge);
  };
  const auto removeOutgoing = [&](std::span<const int> edges) {
    for (const int e : edges) view.removeEntries(view.startNode(e), e);
  };

  for (;;) {
    if (walked.empty()) {
      std::optional<int> start;
      for (; firstCandidate < view.nodeCount(); ++firstCandidate) {
        start = view.firstOutgoing(static_cast<int>(firstCandidate), 0);
        if (start) break;
      }
      if (!start) break;
      append(*start);
    }
    const int last = walked.back();
    const int node = view.endNode(last);
    // The arriving edge's entry stays at its end node; only an edge of a saved chain that
    // starts and ends at this node can have lost it, and then the scan starts at the front.
    const std::optional<int> next =
        view.firstOutgoing(node, view.positionOf(node, last).value_or(0));
    const auto chainsParked = [&graph, node] {
      return !graph.savedChains.empty() &&
             !graph.savedChains[static_cast<std::size_t>(node)].empty();
    };
    if (next && positionInWalk[static_cast<std::size_t>(*next)] >= 0) {
      const auto cycleStart = walked.begin() + positionInWalk[static_cast<std::size_t>(*next)];
      const std::span<const int> cycle(cycleStart, walked.end());
      for (const int e : cycle) positionInWalk[static_cast<std::size_t>(e)] = -1;
      removeOutgoing(cycle);
      Contour contour = joinedContour(graph, cycle);
      contour.close();
      output.push_back(std::move(contour));
      walked.erase(cycleStart, walked.end());
    } else if (next) {
      append(*next);
    } else if (chainsParked()) {
      for (const int e : takenParkedChain(graph, node)) append(e);
    } else {
      removeOutgoing(walked);
      parkWalk(graph, view, walked, positionInWalk);
    }
  }

  BVX_ENGINE_CHECK(graph_checks::checkEveryEdgeWalked(view, "walking the graph"));
  if (!graph.savedChains.empty()) [[unlikely]]
    appendParkedChains(graph, output);
}

// The walk's answer when nothing crosses and every contour returns to a start of its own,
// which is what most drawings are: each contour alone, closed onto its start, in order.
// Nodes are added just as addPieces adds them, so that on any other input (false, `loops`
// left empty) the graph goes on from where this left it.
// Out of line: where operands cross it is not taken, and inlined it would sit among the
// code the crossing graph runs.
[[gnu::noinline]] bool separateLoops(Graph& graph, const Path& path, std::vector<Contour>& loops) {
  loops.reserve(path.contours().size());
  for (const Contour& contour : path.contours()) {
    const auto fresh = static_cast<int>(graph.nodes.size());
    if (graph.nodeIndexAddingIfNeeded(contour.start) != fresh ||
        graph.nodeIndexAddingIfNeeded(contour.end()) != fresh) {
      loops.clear();
      return false;
    }
    Contour loop = contour;
    if (!loop.components.empty()) loop.components.back().p = loop.start;
    // A piece that returns to its node without getting anywhere encloses nothing.
    if (loop.components.empty() ? graph.tolerance > 0
                                : shorterThan(loop.start, loop.components, graph.tolerance)) {
      noteRoute(BooleanRoute::loopGotNowhere);
      continue;
    }
    loop.close();
    loops.push_back(std::move(loop));
  }
  return true;
}

}  // namespace

std::vector<Contour> retiedContours(const Path& path, bool filterZeroAreaRegions,
                                    std::optional<double> absoluteTolerance) {
  return retiedContours(path, filterZeroAreaRegions,
                        absoluteTolerance.value_or(defaultAbsoluteTolerance), nullptr);
}

std::vector<Contour> retiedContours(const Path& path, bool filterZeroAreaRegions,
                                    double absoluteTolerance, MeetingFreeContours* known) {
  std::vector<Contour> retied;
  retieContours(path, filterZeroAreaRegions, absoluteTolerance, known, retied);
  return retied;
}

void retieContours(const Path& path, bool filterZeroAreaRegions, double absoluteTolerance,
                   MeetingFreeContours* known, std::vector<Contour>& retied) {
  retied.clear();
  // Re-tying is the expensive part of every operation it serves; where it is called on its
  // own (the region collection of a path, say), it is bounded as an operation of its own.
  const WorkLimit limit;
  Graph graph(absoluteTolerance, path.bounds());
  {
    Splits splits;
    addCrossingNodes(graph, path, known, splits);
    if (splits.passNothing() && separateLoops(graph, path, retied)) {
      noteRoute(BooleanRoute::loopsApart);
      return;
    }
    noteRoute(BooleanRoute::graphWalked);
    addPieces(graph, path, splits);
  }
  // Every node is made: the lookup's memory goes back for what follows to use, which on
  // dense input saves fetching fresh pages.
  graph.nodeGrid.release();
  graph.collectEntries();
  BVX_ENGINE_CHECK(graph_checks::checkCutGraph(graph, path, "cutting the contours"));
  unifyCoincidentPieces(graph);
  if (filterZeroAreaRegions) removeZeroAreaPairs(graph);
  OrderingRoom room;
  // Room for the busiest node's headings at once, rather than grown at the first nodes.
  std::size_t mostEntries = 0;
  for (const Node& node : graph.nodes) mostEntries = std::max(mostEntries, node.count);
  if (mostEntries >= 3) room.headings.reserve(mostEntries);
  for (std::size_t node = 0; node < graph.nodes.size(); ++node) {
    if (graph.nodes[node].count >= 3) orderEntries(graph, static_cast<int>(node), room);
  }
  BVX_ENGINE_CHECK(graph_checks::checkTiedGraph(graph, path, "tying the pieces at their nodes"));
  // Room for the few contours crossing operands mostly make, at once: each contour takes at
  // least one edge.
  constexpr std::size_t usualContours = 8;
  retied.reserve(std::min(graph.edges.size(), usualContours));
  walk(graph, retied);
  BVX_ENGINE_CHECK(graph_checks::checkClosedWalks(path, retied, "walking the graph"));
}

Path retieContoursRemovingCrossings(const Path& path, bool filterZeroAreaRegions,
                                    std::optional<double> absoluteTolerance) {
  return Path(retiedContours(path, filterZeroAreaRegions, absoluteTolerance));
}

}  // namespace bvx
