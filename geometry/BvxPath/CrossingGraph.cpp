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
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/CrossingGraph.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Entries whose directions lie closer than this are ordered by how their curves diverge
// rather than by their start tangents, which cannot tell tangent curves apart.
constexpr double bundleAngle = std::numbers::pi / 8;

struct Edge {
  int startNodeIndex;
  int endNodeIndex;
  Contour contour;
};

// An edge as seen from one of its nodes: leaving it (outgoing) or arriving (incoming),
// with the angle of the direction in which it leaves the node.
struct Entry {
  int edge;
  bool incoming;
  double direction;
};

struct Node {
  Point point;
  std::vector<Entry> entries;
  // Open walks parked here by the walk, most recent last.
  std::vector<std::vector<int>> savedChains;
};

struct Graph {
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  double tolerance;

  // The first node within the tolerance of the point (each coordinate alone).
  std::optional<int> nodeIndex(const Point& point) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].point.isApproximatelyEqual(point, tolerance)) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  int nodeIndexAddingIfNeeded(const Point& point) {
    if (const std::optional<int> found = nodeIndex(point)) return *found;
    nodes.push_back({point, {}, {}});
    return static_cast<int>(nodes.size()) - 1;
  }

  void removeEntries(int nodeIndex, int edge) {
    std::vector<Entry>& entries = nodes[static_cast<std::size_t>(nodeIndex)].entries;
    std::erase_if(entries, [edge](const Entry& entry) { return entry.edge == edge; });
  }
};

// Where a contour passes a node: the node and the contour parameter there.
struct SplitEntry {
  int nodeIndex;
  double t;
};

// Adds every crossing as a node and returns, per contour, the nodes it passes in crossing
// order. Reports whose two points disagree are no crossings and are skipped.
std::vector<std::vector<SplitEntry>> addCrossingNodes(Graph& graph, const Path& path) {
  const Path::Hierarchy hierarchy = path.boundingHierarchy();
  std::vector<std::vector<SplitEntry>> splits(path.contours().size());
  for (const Path::SelfIntersection& crossing :
       path.selfIntersections(&hierarchy, graph.tolerance)) {
    const Contour& contour = path.contours()[static_cast<std::size_t>(crossing.tContourIndex)];
    const Contour& other = path.contours()[static_cast<std::size_t>(crossing.uContourIndex)];
    if (!crossingPointsAgree(contour, crossing.t, other, crossing.u, graph.tolerance)) continue;
    const int node = graph.nodeIndexAddingIfNeeded(contour.value(crossing.t));
    splits[static_cast<std::size_t>(crossing.tContourIndex)].push_back({node, crossing.t});
    splits[static_cast<std::size_t>(crossing.uContourIndex)].push_back({node, crossing.u});
  }
  return splits;
}

void addEdge(Graph& graph, int startNode, int endNode, Contour piece) {
  const double tolerance = graph.tolerance;
  const double startDirection = piece.tangentUnitVectorAtStart(tolerance).direction();
  const double endDirection = piece.tangentUnitVectorAtEnd(tolerance).scaled(-1).direction();
  const int edge = static_cast<int>(graph.edges.size());
  graph.edges.push_back({startNode, endNode, std::move(piece)});
  graph.nodes[static_cast<std::size_t>(startNode)].entries.push_back({edge, false, startDirection});
  graph.nodes[static_cast<std::size_t>(endNode)].entries.push_back({edge, true, endDirection});
}

// Cuts every contour at the nodes it passes and adds the pieces as edges, snapped so that
// pieces meet exactly at node points.
void addPieces(Graph& graph, const Path& path, const std::vector<std::vector<SplitEntry>>& splits) {
  const double tolerance = graph.tolerance;
  for (std::size_t c = 0; c < path.contours().size(); ++c) {
    const Contour& contour = path.contours()[c];
    const std::vector<SplitEntry>& split = splits[c];
    std::vector<double> parameters;
    parameters.reserve(split.size());
    for (const SplitEntry& entry : split) parameters.push_back(entry.t);
    for (Contour::SplitSegment& piece : contour.split(parameters)) {
      const int startNode = piece.startIndex
                                ? split[static_cast<std::size_t>(*piece.startIndex)].nodeIndex
                                : graph.nodeIndexAddingIfNeeded(contour.start);
      const int endNode = piece.endIndex
                              ? split[static_cast<std::size_t>(*piece.endIndex)].nodeIndex
                              : graph.nodeIndexAddingIfNeeded(contour.end());
      Contour& segment = piece.segment;
      if (startNode != endNode && segment.components.empty()) {
        segment.components.emplace_back(segment.start);
      }
      segment.start = graph.nodes[static_cast<std::size_t>(startNode)].point;
      if (!segment.components.empty()) {
        segment.components.back().p = graph.nodes[static_cast<std::size_t>(endNode)].point;
      } else {
        segment.start = graph.nodes[static_cast<std::size_t>(endNode)].point;
      }
      if (startNode == endNode) {
        // A piece that returns to its node without getting anywhere encloses nothing.
        if (segment.components.empty() ? tolerance > 0
                                       : tolerance > segment.overEstimatedLength()) {
          continue;
        }
      }
      addEdge(graph, startNode, endNode, std::move(segment));
    }
  }
}

// Removes pairs of edges that run back and forth between the same two nodes on top of each
// other: together they enclose no area. Edges are examined in creation order.
void removeZeroAreaPairs(Graph& graph) {
  std::vector<bool> marked(graph.edges.size(), false);
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (marked[e]) continue;
    const Edge& edge = graph.edges[e];
    for (const Entry& entry : graph.nodes[static_cast<std::size_t>(edge.endNodeIndex)].entries) {
      const auto o = static_cast<std::size_t>(entry.edge);
      if (entry.incoming || o == e || marked[o]) continue;
      const Edge& other = graph.edges[o];
      if (other.endNodeIndex != edge.startNodeIndex) continue;
      if (edgeContains(edge.contour, other.contour, graph.tolerance) &&
          edgeContains(other.contour, edge.contour, graph.tolerance)) {
        marked[e] = true;
        marked[o] = true;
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

// The difference of two angles brought into [-π, π].
double normalizedAngle(double angle) {
  while (angle < -std::numbers::pi) angle += 2 * std::numbers::pi;
  while (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
  return angle;
}

bool closeDirections(double a, double b) {
  // A NaN difference is never close; the loops above do not run for it.
  return std::fabs(normalizedAngle(a - b)) < bundleAngle;
}

// The first curve of the entry's edge, as it leaves the node, that is longer than the
// tolerance (else its first curve). An edge without curves leaves as a point.
Curve leadingCurve(const Graph& graph, const Entry& entry) {
  Contour contour = graph.edges[static_cast<std::size_t>(entry.edge)].contour;
  if (entry.incoming) contour.reverse();
  if (contour.components.empty()) return Curve(contour.start, contour.start);
  for (const Curve& curve : contour.curves()) {
    if (curve.overEstimatedLength() > graph.tolerance) return curve;
  }
  return contour.curve(0);
}

// Insertion sort: stable, and safe for a comparison that, like the divergence test, need
// not be a strict weak order.
template <class T, class Less>
void insertionSort(std::vector<T>& items, Less less) {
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

void orderEntries(const Graph& graph, Node& node) {
  std::vector<Entry>& entries = node.entries;
  // NaN directions go last, so that the sort sees a strict weak order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (std::isnan(a.direction)) return false;
    return std::isnan(b.direction) || a.direction < b.direction;
  });
  std::vector<std::vector<Entry>> bundles;
  for (const Entry& entry : entries) {
    if (!bundles.empty() && closeDirections(bundles.back().back().direction, entry.direction)) {
      bundles.back().push_back(entry);
    } else {
      bundles.push_back({entry});
    }
  }
  // A bundle straddling the angle ±π was cut in two by the sort: join it again.
  if (bundles.size() >= 2 &&
      closeDirections(bundles.front().front().direction, bundles.back().back().direction)) {
    std::vector<Entry> joined = std::move(bundles.back());
    bundles.pop_back();
    joined.insert(joined.end(), bundles.front().begin(), bundles.front().end());
    bundles.front() = std::move(joined);
  }
  entries.clear();
  for (std::vector<Entry>& bundle : bundles) {
    if (bundle.size() > 1) {
      std::vector<std::pair<Entry, Curve>> led;
      led.reserve(bundle.size());
      for (const Entry& entry : bundle) led.emplace_back(entry, leadingCurve(graph, entry));
      insertionSort(led, [&graph](const auto& a, const auto& b) {
        return divergesCounterClockwise(a.second, b.second, graph.tolerance);
      });
      for (const auto& [entry, curve] : led) entries.push_back(entry);
    } else {
      entries.push_back(bundle.front());
    }
  }
}

// The contour of a run of edges: the first edge's start, then every edge's components.
Contour joinedContour(const Graph& graph, std::span<const int> edges) {
  Contour contour(graph.edges[static_cast<std::size_t>(edges.front())].contour.start, {});
  for (const int e : edges) {
    const std::vector<Contour::Component>& components =
        graph.edges[static_cast<std::size_t>(e)].contour.components;
    contour.components.insert(contour.components.end(), components.begin(), components.end());
  }
  return contour;
}

// Walks the graph into closed contours (and, for open input, open chains).
std::vector<Contour> walk(Graph& graph) {
  std::vector<Contour> output;
  std::vector<int> walked;
  // Position of each edge in the walk, or -1.
  std::vector<int> positionInWalk(graph.edges.size(), -1);
  // Nodes never gain entries, so the search for a node with an outgoing entry only moves on.
  std::size_t firstCandidate = 0;

  const auto firstOutgoing = [](const Node& node, std::size_t from) -> std::optional<int> {
    const std::size_t count = node.entries.size();
    for (std::size_t k = 0; k < count; ++k) {
      const Entry& entry = node.entries[(from + k) % count];
      if (!entry.incoming) return entry.edge;
    }
    return std::nullopt;
  };
  const auto append = [&](int edge) {
    positionInWalk[static_cast<std::size_t>(edge)] = static_cast<int>(walked.size());
    walked.push_back(edge);
  };
  const auto removeOutgoing = [&](std::span<const int> edges) {
    for (const int e : edges) {
      graph.removeEntries(graph.edges[static_cast<std::size_t>(e)].startNodeIndex, e);
    }
  };

  for (;;) {
    if (walked.empty()) {
      std::optional<int> start;
      for (; firstCandidate < graph.nodes.size(); ++firstCandidate) {
        start = firstOutgoing(graph.nodes[firstCandidate], 0);
        if (start) break;
      }
      if (!start) break;
      append(*start);
    }
    const int last = walked.back();
    Node& node = graph.nodes[static_cast<std::size_t>(
        graph.edges[static_cast<std::size_t>(last)].endNodeIndex)];
    const auto own = std::find_if(node.entries.begin(), node.entries.end(),
                                  [last](const Entry& entry) { return entry.edge == last; });
    // The arriving edge's entry stays at its end node; only an edge of a saved chain that
    // starts and ends at this node can have lost it, and then the scan starts at the front.
    const std::size_t from =
        own == node.entries.end() ? 0 : static_cast<std::size_t>(own - node.entries.begin());
    const std::optional<int> next = firstOutgoing(node, from);
    if (next && positionInWalk[static_cast<std::size_t>(*next)] >= 0) {
      const auto cycleStart = walked.begin() + positionInWalk[static_cast<std::size_t>(*next)];
      const std::vector<int> cycle(cycleStart, walked.end());
      walked.erase(cycleStart, walked.end());
      for (const int e : cycle) positionInWalk[static_cast<std::size_t>(e)] = -1;
      removeOutgoing(cycle);
      Contour contour = joinedContour(graph, cycle);
      contour.close();
      output.push_back(std::move(contour));
    } else if (next) {
      append(*next);
    } else if (!node.savedChains.empty()) {
      const std::vector<int> chain = std::move(node.savedChains.back());
      node.savedChains.pop_back();
      for (const int e : chain) append(e);
    } else {
      const int chainNode = graph.edges[static_cast<std::size_t>(walked.front())].startNodeIndex;
      removeOutgoing(walked);
      for (const int e : walked) positionInWalk[static_cast<std::size_t>(e)] = -1;
      graph.nodes[static_cast<std::size_t>(chainNode)].savedChains.push_back(std::move(walked));
      walked.clear();
    }
  }

  for (const Node& node : graph.nodes) {
    for (const std::vector<int>& chain : node.savedChains) {
      output.push_back(joinedContour(graph, chain));
    }
  }
  return output;
}

}  // namespace

std::vector<Contour> retiedContours(const Path& path, bool filterZeroAreaRegions,
                                    std::optional<double> absoluteTolerance) {
  Graph graph{{}, {}, absoluteTolerance.value_or(defaultAbsoluteTolerance)};
  const std::vector<std::vector<SplitEntry>> splits = addCrossingNodes(graph, path);
  addPieces(graph, path, splits);
  if (filterZeroAreaRegions) removeZeroAreaPairs(graph);
  for (Node& node : graph.nodes) {
    if (node.entries.size() >= 3) orderEntries(graph, node);
  }
  return walk(graph);
}

Path retieContoursRemovingCrossings(const Path& path, bool filterZeroAreaRegions,
                                    std::optional<double> absoluteTolerance) {
  return Path(retiedContours(path, filterZeroAreaRegions, absoluteTolerance));
}

}  // namespace bvx
