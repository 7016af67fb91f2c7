// The sign of the orientation of three points, exact for any finite doubles whose
// products stay finite: a fast floating-point answer when its error bound allows it,
// otherwise the determinant summed exactly from error-free products. Topology in the
// engine (which side of an edge a point lies on, whether two edges cross, in which
// order the sweep holds its edges) is decided by this sign, never by an epsilon.
#pragma once

#include "PathEngineRecords.h"

// +1 when c lies to the left of the directed line a->b (counter-clockwise in a y-up
// frame), -1 to the right, 0 exactly on it.
int Orient2D(double ax, double ay, double bx, double by, double cx, double cy);

inline int Orient2D(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  return Orient2D(a.x, a.y, b.x, b.y, c.x, c.y);
}
