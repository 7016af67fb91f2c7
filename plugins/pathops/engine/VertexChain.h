// Link-only operations on the engine's vertex chains (those that free vertices are
// members of PathBooleanEngine, which keeps the contour table in step).
#pragma once

#include <cstddef>

#include "PathEngineRecords.h"

// Inserts vertex between edgeStart and edgeEnd after every vertex whose alpha is not
// greater than its own.
void InsertVertexByAlpha(ClipVertex* vertex, ClipVertex* edgeStart, ClipVertex* edgeEnd);
// The chain's last vertex (on a ring: the vertex before the start).
ClipVertex* LastVertex(ClipVertex* vertex);
// Puts the contours of other in front of path when other's first contour is usable.
ClipVertex* PrependPath(ClipVertex* path, ClipVertex* other);
size_t ContourLength(const ClipVertex* first);
