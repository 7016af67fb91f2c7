// Drag-knife compensation: a drag knife's blade tip trails the tool axis by the blade
// offset and turns freely into the direction of travel. Each piece of a path (one per
// "M") becomes a polyline the tool axis can follow: a closed piece starts where the
// blade already points and runs on past its start (the overcut), every segment is
// shifted forward by the offset with swivel arcs at sharp corners, and the first cut is
// preceded by a swivel from the blade's current direction. The blade's direction is
// carried from piece to piece. Angles are travel angles in degrees (PathPoint.h).
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"
#include "cutpath/PathPoint.h"

// Appends the compensated vectors of every piece of `path` to `vectors`. The first
// piece with two or more points sets `bladeAngleKnown`; `bladeAngle` is read only. A
// piece with fewer than two points emits nothing, so a text of moves alone emits no
// vectors at all.
void ConvertPathWithDragKnifeOffset(const std::string& path, bool& bladeAngleKnown, double bladeOffset,
                                    NativeModel::Bridge::PBDrawVectors& vectors, int tool, bool honourStart,
                                    double tolerance, double bladeAngle, bool longPieceSplitting);

// One piece, in place: with an unknown blade angle the first segment fixes it (and the
// known flag is set); otherwise, unless honourStart, the piece may be reversed (never
// for the tangential blade, which cannot cut backwards). Then the closed start is
// rotated, the overcut appended, the piece shifted forward and the lead-in swivel
// inserted; the first point becomes a DVT_MOVE_TO, the others DVT_LINE_TO.
void CompensateDragKnifePiece(PathPointList& points, bool& bladeAngleKnown, double bladeOffset, bool honourStart,
                              double bladeAngle, int tool);

// Whether the blade angle suits the piece better taken backwards: the smallest plain
// difference between the blade angle and the segments' travel angles, forwards against
// backwards (an open piece compares its first segment each way, a closed piece all
// of its segments); only a strictly better backwards answer says yes.
bool PrefersReversedDirection(const PathPointList& points, double bladeAngle);

// A closed piece (three or more points, first and last equal) without honourStart
// starts again at the vertex whose outgoing segment runs nearest the blade angle (the
// earliest on ties).
void RotateClosedStartToBladeAngle(PathPointList& points, bool honourStart, double bladeAngle);

// A closed piece runs on past its start by up to twice the blade offset, in steps of
// at most that length, so the blade cuts through where it began.
void AppendClosingOvercut(PathPointList& points, double bladeOffset);

// When the first segment runs more than 2.5 degrees off the blade angle: a move to the
// point one offset from the first point along the blade angle, then a swivel arc
// around the first point into the first segment's direction.
void InsertLeadInSwivel(PathPointList& points, double bladeAngle, double bladeOffset);

// Inserts the arc points around `centre` from `fromAngle` to `toAngle` in front of
// `index` (one chord per 10 degrees at most, none for 20 degrees or less), after
// passing over points nearer than `radius` behind the index and moving the point at
// the index forward by `radius`.
void InsertSwivelArc(PathPointList& points, size_t index, const PathPoint& centre, double radius, double fromAngle,
                     double toAngle);
