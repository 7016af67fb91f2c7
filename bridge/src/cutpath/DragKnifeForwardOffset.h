// The forward shift of a drag-knife piece: the tool axis must lead the trailing blade
// tip by the blade offset along the direction of travel, and swing around sharp
// corners so the blade turns on the spot instead of cutting a rounded corner.
#pragma once

#include "cutpath/PathPoint.h"

// Rewrites the polyline `points` (two or more) in place: every segment moves forward
// along its own direction by `offset`; the result is the first segment's shifted start
// followed by every segment's shifted end, with an arc of radius `offset` around the
// original corner wherever the direction turns by more than 30 and less than 150
// degrees. Arcs come as chords within 0.01 of the circle, 4 to 100 per arc; an arc
// whose ends lie within 0.001 of each other is left out. Every entry becomes a
// DVT_LINE_TO. Fewer than two points stay as they are.
void OffsetPieceForward(PathPointList& points, double offset);
