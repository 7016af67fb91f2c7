// The readers of the host's absolute path syntax: one keeps cubic curves, one flattens
// them, and the piece reader of the drag-knife conversion flattens a piece whose moves
// become ordinary points.
//
// Reading never fails. Commands M, L, H, V, C, Z and z are interpreted; any other
// letter is passed over with the numbers after it. A command letter stays in force for
// further arguments, an M then counts as L, and before any letter the command is M. A
// number that cannot be read counts as 0 (so x and y must be separated by white
// space), as does one that is not finite. A curve at the very start begins at (0, 0).
#pragma once

#include <string>

#include "cutpath/PathPoint.h"

// Curves become three DVT_CURVE_TO entries (control, control, end).
PathPointList ReadPathPoints(const std::string& text);
// Curves become DVT_LINE_TO entries within `tolerance` (a squared distance in square
// points, at least 0.01 from every caller), ending exactly at the curve's end.
PathPointList ReadFlattenedPathPoints(const std::string& text, double tolerance);
// As ReadFlattenedPathPoints, but a move adds a DVT_LINE_TO entry (the compensation
// decides the kinds afterwards) and the flattener splits long pieces only when asked.
PathPointList ReadFlattenedPiecePoints(const std::string& piece, double tolerance, bool longPieceSplitting);
