// Link-only operations on the engine's vertex chains (those that free vertices are
// members of PathBooleanEngine, which keeps the contour table in step).
#pragma once

#include <cstddef>

#include "PathEngineRecords.h"

// The vertex between edgeStart and edgeEnd (or edgeStart itself) after which a vertex
// of the given alpha goes: the last one whose alpha is not greater.
ClipVertex* PlaceByAlpha(double alpha, ClipVertex* edgeStart, ClipVertex* edgeEnd);
// Inserts vertex between edgeStart and edgeEnd after every vertex whose alpha is not
// greater than its own.
void InsertVertexByAlpha(ClipVertex* vertex, ClipVertex* edgeStart, ClipVertex* edgeEnd);
// The chain's last vertex (on a ring: the vertex before the start).
ClipVertex* LastVertex(ClipVertex* vertex);
// Puts the contours of other in front of path when other's first contour is usable.
ClipVertex* PrependPath(ClipVertex* path, ClipVertex* other);
size_t ContourLength(const ClipVertex* first);
// Twice the signed area the chain encloses, from its second vertex up to its end or back
// at its start; negative for the direction the engine numbers 1.
double TrapezoidSum(const ClipVertex* first);
// The first vertex from here on that came from the path text (contourId not negative).
ClipVertex* FirstParsedVertex(ClipVertex* vertex);
// Marks from and the vertices after it visited, up to but not including to.
void MarkVisitedRange(ClipVertex* from, const ClipVertex* to);
// Whether any vertex of any contour still carries an intersection label.
bool PathHasIntersections(const ClipVertex* path);
// Whether every vertex from here along the chain is inside (or on the boundary of) /
// outside the other operand; an empty chain is both.
bool AllInside(const ClipVertex* chain);
bool AllOutside(const ClipVertex* chain);
bool PathAllInside(const ClipVertex* path);
// Turns an intersection vertex and its partner back into plain vertices, each taking the
// inside answer of the vertex before it; a chain's closing repeat follows its first.
void DissolveIntersection(ClipVertex* vertex);
