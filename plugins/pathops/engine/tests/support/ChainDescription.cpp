/*
 * Writes linked vertex chains as text for a failing test to print, changing nothing in them. The
 * work takes two passes over the same chains: the first gives every vertex its name, the second
 * writes the lines. A partner in a later chain therefore already has its name when an earlier
 * vertex mentions it. Both passes share one bounded walk, so a broken link cuts them off at the
 * same vertex.
 */
#include "ChainDescription.h"

#include <charconv>
#include <map>

namespace engine_test {
namespace {

// A broken link may make a chain run on forever: a description stops after this many
// vertices of one contour.
constexpr size_t kMostVerticesDescribed = 100000;

std::string ShortestText(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "?";
}

const char* LabelWord(VertexLabel label) {
  // The sweep's overlap-or-snap and the labelling's along share their number.
  switch (label) {
    case VertexLabel::kPlain: return "plain";
    case VertexLabel::kOutside: return "outside";
    case VertexLabel::kInside: return "inside";
    case VertexLabel::kOverlapOrSnap: return "overlap-or-snap/along";
    case VertexLabel::kCrossing: return "crossing";
  }
  return "label?";
}

const char* SideWord(VertexSide side) {
  switch (side) {
    case VertexSide::kOnBoundary: return "on boundary";
    case VertexSide::kOutside: return "outside";
    case VertexSide::kInside: return "inside";
  }
  return "?";
}

// The vertices of one contour in order, and whether its last links back to its first.
template <typename Visit>
bool ForEachVertexOfContour(const ClipVertex* first, Visit&& visit) {
  // The walk ends at a null link, at the link back to `first`, or at the limit. A chain that loops
  // back to a later vertex never meets `first`, so only the limit stops it, and it counts as no
  // ring.
  size_t count = 0;
  for (const ClipVertex* v = first; v != nullptr && count < kMostVerticesDescribed; ++count) {
    visit(v);
    if (v->next == first) return true;
    v = v->next;
  }
  return false;
}

using ChainVertexNames = std::map<const ClipVertex*, std::string>;

ChainVertexNames NamesOfVertices(const std::vector<NamedChain>& chains) {
  ChainVertexNames names;
  for (const NamedChain& named : chains) {
    // Counted across the chain's contours: with contours of 4 and 3 vertices, the second holds A4
    // to A6.
    size_t number = 0;
    for (const ClipVertex* c = named.chain; c != nullptr; c = c->nextContour)
      ForEachVertexOfContour(c, [&](const ClipVertex* v) { names.emplace(v, named.name + std::to_string(number++)); });
  }
  return names;
}

std::string DescribedVertex(const ClipVertex& v, const ChainVertexNames& names) {
  std::string partner = "none";
  if (v.partner != nullptr) {
    // A partner may lie outside the given chains, so it is looked up without `at`, which would
    // throw.
    const auto found = names.find(v.partner);
    partner = found != names.end() ? found->second : "?";
  }
  return names.at(&v) + " (" + ShortestText(v.x) + ", " + ShortestText(v.y) + ") " + LabelWord(v.label) + ", side " +
         SideWord(v.inside) + ", partner " + partner + ", contour " + std::to_string(v.contourId) + ", curve " +
         std::to_string(v.curveIndex) + " t " + ShortestText(v.curveT) + ", alpha " + ShortestText(v.alpha);
}

}  // namespace

std::string DescribeChains(const std::vector<NamedChain>& chains) {
  const ChainVertexNames names = NamesOfVertices(chains);
  std::string text;
  for (const NamedChain& named : chains) {
    size_t contour = 0;
    for (const ClipVertex* c = named.chain; c != nullptr; c = c->nextContour, ++contour) {
      std::string lines;
      // The vertex lines are gathered first because the heading above them says whether the walk
      // closed.
      const bool ring =
          ForEachVertexOfContour(c, [&](const ClipVertex* v) { lines += "  " + DescribedVertex(*v, names) + "\n"; });
      text += named.name + " contour " + std::to_string(contour) + (ring ? " (ring):\n" : ":\n") + lines;
    }
  }
  return text;
}

}  // namespace engine_test
