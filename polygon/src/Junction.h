// Where the answer's boundary meets itself: at a crossing of two active edges, or at a
// point of a scanline where edges end, start, touch or run along it. The boundary pieces
// at the point, listed counter-clockwise around it, alternate between pieces the output
// runs in along and pieces it runs out along, with the answer's inside between each
// incoming piece and the piece before it (clockwise of it). Each such pair is joined
// through their inside corner, so that two corners of the inside meeting at one point stay
// apart: touching rings touch, they never cross.
#pragma once

#include <span>
#include <vector>

#include "OutputChains.h"
#include "polygon/PolygonTypes.h"

namespace polygon {

struct JunctionPiece {
  int chain = -1;         // an existing piece's open chain; set here for a new piece
  bool existing = false;  // it arrives from below, or along the scanline from the left
  bool incoming = false;  // the output runs along it into the point
  EdgePlace place;        // its input edge, and the point's place on it
  int vertexHere = -1;    // the vertex of that edge's ring at the point, when it ends there
};

// A chain a junction started, and the indices of its two pieces.
struct StartedChain {
  int chain = -1;
  int incoming = -1;
  int outgoing = -1;
};

// Joins the pieces around p; `otherVertex` names an input vertex at p when there is one
// (ring, vertex) and neither piece's edge ends there. Throws PolygonInternalError when the
// pieces do not alternate.
void ResolveJunction(std::span<JunctionPiece> pieces, const Point& p, int otherRing, int otherVertex,
                     OutputChains& chains, std::vector<StartedChain>& started);

}  // namespace polygon
