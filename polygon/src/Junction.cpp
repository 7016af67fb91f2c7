// The pairing of boundary pieces around a point.
#include "Junction.h"

#include "polygon/PolygonErrors.h"

namespace polygon {

namespace {

// An input vertex is taken from the incoming piece first, then the outgoing one, then the
// caller's; with none of them, ring and vertex keep their defaults.
VertexSource SourceAt(const JunctionPiece& in, const JunctionPiece& out, int otherRing, int otherVertex) {
  VertexSource source;
  source.arriving = in.place;
  source.leaving = out.place;
  if (in.vertexHere >= 0) {
    source.ring = in.place.ring;
    source.vertex = in.vertexHere;
  } else if (out.vertexHere >= 0) {
    source.ring = out.place.ring;
    source.vertex = out.vertexHere;
  } else if (otherVertex >= 0) {
    source.ring = otherRing;
    source.vertex = otherVertex;
  }
  return source;
}

// Whether the output runs straight through along one input edge: no point is needed.
bool SameEdge(const JunctionPiece& in, const JunctionPiece& out) {
  return in.place.ring == out.place.ring && in.place.edge == out.place.edge;
}

}  // namespace

void ResolveJunction(std::span<JunctionPiece> pieces, const Point& p, int otherRing, int otherVertex,
                     OutputChains& chains, std::vector<StartedChain>& started) {
  const size_t n = pieces.size();
  // The piece before j, counter-clockwise (no division: this runs at every crossing).
  const auto before = [n](size_t j) { return j == 0 ? n - 1 : j - 1; };
  // Checked for the whole circle before any chain changes, so a throw leaves the chains as they
  // were. An odd count always fails, a single piece being its own neighbour; an empty list passes
  // and does nothing.
  for (size_t j = 0; j < n; ++j) {
    if (pieces[j].incoming == pieces[before(j)].incoming) {
      throw PolygonInternalError("the boundary pieces at a point do not alternate in and out");
    }
  }
  for (size_t j = 0; j < n; ++j) {
    JunctionPiece& in = pieces[j];
    if (!in.incoming) continue;
    // Alternation makes this piece outgoing and puts each piece in one pair: with incoming pieces
    // at 0 and 2 of four, the pairs are (0, 3) and (2, 1).
    JunctionPiece& out = pieces[before(j)];
    const VertexSource source = SourceAt(in, out, otherRing, otherVertex);
    if (in.existing && out.existing) {
      chains.Join(in.chain, out.chain, p, source);
    } else if (in.existing) {
      // An earlier pair's Join may have merged this chain away, and Append does not follow merges
      // itself.
      out.chain = chains.Find(in.chain);
      if (!SameEdge(in, out)) chains.Append(out.chain, p, source);
    } else if (out.existing) {
      in.chain = chains.Find(out.chain);
      if (!SameEdge(in, out)) chains.Prepend(in.chain, p, source);
    } else {
      // Both pieces share the new chain: the outgoing one extends its tail, the incoming one its
      // head.
      in.chain = out.chain = chains.Start(p, source);
      started.push_back({in.chain, static_cast<int>(j), static_cast<int>(before(j))});
    }
  }
}

}  // namespace polygon
