// Measuring one edge point of a registration mark with the machine's edge sensor: the
// head is moved to the start of a scan line, the edge-scan command (28) runs along it,
// and a line that saw no edge is shifted by the search pattern (EdgeScanPatterns.h)
// until one does. Every attempt is reported to the host (162, then 163 or 164) and
// appended to the interaction's fiducial_scan_notification.
//
// Results are PBBridgeError values: 1 measured (or the bridge stopped), 3 no edge,
// -8 no edge-scan command, -10 no device, -13 a command the machine did not answer,
// -50 the bridge stopped before the measurement began.
#pragma once

#include "interaction/EdgeScanPatterns.h"
#include "util/GeometryValues.h"

class IInteraction;

// One edge along the classic pattern (nine attempts, lanes `w` apart).
int ScanForEdge(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                bool backwards, int repeatCount, float w, _POINTDOUBLE& point, const EdgeScanBounds& bounds);
// One edge along the grid pattern (fourteen attempts, lanes `w`/2 apart).
int ScanForEdgeGrid(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                    bool backwards, int repeatCount, float w, _POINTDOUBLE& point, const EdgeScanBounds& bounds);

// One edge point as the average of `repeatCount` measurements (at least one), each
// started from `from` and followed by the wait for the machine to come to rest. A
// measurement that throws is dropped; when none is left the point counts as not found
// (3), so that no undefined point reaches the transform.
int MeasureEdgePoint(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                     bool backwards, int repeatCount, float w, _POINTDOUBLE& point);

// The current search's probe: MeasureEdgePoint going forwards; true when it gave 1.
bool EdgePointProbe(const _POINTDOUBLE& from, const _POINTDOUBLE& to, int scanNumber, int repeatCount,
                    _POINTDOUBLE& point, IInteraction* interaction, float w);
