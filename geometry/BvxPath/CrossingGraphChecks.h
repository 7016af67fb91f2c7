// What the crossing graph promises after each of its phases (CrossingGraph.cpp), checked in
// the builds that check (EngineChecks.h). The checks read the graph as that file lays it
// out (nodes with their runs of entries, edges with their runs of piece points), so they
// are templates over it rather than functions of a type this header would have to show.
//
// - Nodes stand at least the tolerance apart in x or in y: a point within the tolerance of
//   a node in both is that node.
// - Every piece ends exactly at its end node's point (a piece without curves stays at its
//   one node), and starts at its start node's, where it is read from.
// - Every edge is entered once at each end, leaving its start node and arriving at its end
//   node, or, removed as half of a pair that runs there and back, at neither; where every
//   contour is closed, as many edges arrive at each node as leave it.
// - The walk takes every edge, and where every contour is closed it closes every walk.
#pragma once

#include "BvxPath/EngineChecks.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BvxPath/Path.h"

namespace bvx::graph_checks {

inline bool closedThroughout(const Path& path) {
  return std::all_of(path.contours().begin(), path.contours().end(),
                     [](const Contour& contour) { return contour.isClosed(); });
}

template <class Graph>
void checkNodesApart(const Graph& graph, const char* phase) {
  std::vector<std::size_t> byX;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    const Point& point = graph.nodes[n].point;
    if (std::isfinite(point.x) && std::isfinite(point.y)) byX.push_back(n);
  }
  const auto x = [&graph](std::size_t n) { return graph.nodes[n].point.x; };
  std::sort(byX.begin(), byX.end(), [&x](std::size_t a, std::size_t b) { return x(a) < x(b); });
  for (std::size_t k = 0; k < byX.size(); ++k) {
    const Point& point = graph.nodes[byX[k]].point;
    for (std::size_t m = k + 1; m < byX.size() && !(x(byX[m]) - point.x > graph.tolerance); ++m) {
      BVX_INVARIANT(!point.isApproximatelyEqual(graph.nodes[byX[m]].point, graph.tolerance), phase,
                    "nodes stand at least the tolerance apart");
    }
  }
}

// The edges' ends and the nodes' entries.
template <class Graph>
void checkEntries(const Graph& graph, const Path& path, const char* phase) {
  const std::size_t edgeCount = graph.edges.size();
  std::vector<std::uint8_t> leaving(edgeCount, 0);
  std::vector<std::uint8_t> arriving(edgeCount, 0);
  const bool closed = closedThroughout(path);
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    const auto& node = graph.nodes[n];
    std::size_t out = 0;
    std::size_t in = 0;
    for (std::size_t k = node.first; k < node.first + node.count; ++k) {
      const auto& entry = graph.entries[k];
      const auto e = static_cast<std::size_t>(entry.edge());
      BVX_INVARIANT(e < edgeCount, phase, "every entry names an edge of the graph");
      const auto& edge = graph.edges[e];
      const int at = static_cast<int>(n);
      if (entry.incoming()) {
        BVX_INVARIANT(edge.endNodeIndex == at, phase, "an edge arrives at the node it ends at");
        ++arriving[e];
        ++in;
      } else {
        BVX_INVARIANT(edge.startNodeIndex == at, phase, "an edge leaves the node it starts at");
        ++leaving[e];
        ++out;
      }
    }
    if (closed) {
      BVX_INVARIANT(in == out, phase,
                    "as many edges arrive at a node as leave it, where every contour is closed");
    }
  }
  for (std::size_t e = 0; e < edgeCount; ++e) {
    BVX_INVARIANT(leaving[e] == arriving[e] && leaving[e] <= 1, phase,
                  "every edge is entered once at each end, or, removed, at neither");
  }
}

template <class Graph>
void checkPieceEnds(const Graph& graph, const char* phase) {
  for (const auto& edge : graph.edges) {
    BVX_INVARIANT(edge.startNodeIndex >= 0 &&
                      static_cast<std::size_t>(edge.startNodeIndex) < graph.nodes.size() &&
                      edge.endNodeIndex >= 0 &&
                      static_cast<std::size_t>(edge.endNodeIndex) < graph.nodes.size(),
                  phase, "every edge runs between nodes of the graph");
    if (edge.first == edge.end) {
      BVX_INVARIANT(edge.startNodeIndex == edge.endNodeIndex, phase,
                    "a piece without curves stays at its node");
      continue;
    }
    // Snapped by copying the node's point: the same bits, a NaN of a path that is not finite
    // included.
    const Point& last = graph.piecePoints.pointsOf(edge.first, edge.end).back();
    const Point& node = graph.nodes[static_cast<std::size_t>(edge.endNodeIndex)].point;
    BVX_INVARIANT(std::bit_cast<std::uint64_t>(last.x) == std::bit_cast<std::uint64_t>(node.x) &&
                      std::bit_cast<std::uint64_t>(last.y) == std::bit_cast<std::uint64_t>(node.y),
                  phase, "every piece ends exactly at its end node's point");
  }
}

// The graph as cut: its nodes, its pieces and its entries.
template <class Graph>
void checkCutGraph(const Graph& graph, const Path& path, const char* phase) {
  checkNodesApart(graph, phase);
  checkPieceEnds(graph, phase);
  checkEntries(graph, path, phase);
}

// The graph once its coincident pieces are made one, pairs that run there and back taken
// out and its nodes' entries ordered: the nodes stay, the pieces and entries are checked again.
template <class Graph>
void checkTiedGraph(const Graph& graph, const Path& path, const char* phase) {
  checkPieceEnds(graph, phase);
  checkEntries(graph, path, phase);
}

// The walk's view once no walk goes on: no edge is left to leave any node by.
template <class View>
void checkEveryEdgeWalked(const View& view, const char* phase) {
  for (std::size_t n = 0; n < view.nodeCount(); ++n) {
    BVX_INVARIANT(!view.firstOutgoing(static_cast<int>(n), 0).has_value(), phase,
                  "the walk takes every edge");
  }
}

inline void checkClosedWalks(const Path& path, const std::vector<Contour>& walks,
                             const char* phase) {
  if (!closedThroughout(path)) return;
  for (const Contour& walk : walks) {
    BVX_INVARIANT(walk.isClosed(), phase, "where every contour is closed, every walk closes");
  }
}

}  // namespace bvx::graph_checks

#endif
