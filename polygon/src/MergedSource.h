// The source of one output point made of two (chains joined end to end, rings joined along
// an edge they share).
#pragma once

#include "polygon/PolygonTypes.h"

namespace polygon {

// Two sources of one point: the arrival of the first, the departure of the second, and
// whichever names an input vertex.
inline VertexSource MergedSource(const VertexSource& first, const VertexSource& second) {
  VertexSource merged = first;
  merged.leaving = second.leaving;
  if (!merged.IsInputVertex()) {
    merged.ring = second.ring;
    merged.vertex = second.vertex;
  }
  return merged;
}

}  // namespace polygon
