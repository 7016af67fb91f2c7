// Where the edge sensor looks for one edge of a registration mark: the reachable box
// of each machine, and the order in which a scan line is shifted when it saw no edge.
// Pure geometry in inches on the mat (x to the right, y downwards); the measurement
// that drives the machine along these lines is in EdgeMeasurement.h.
#pragma once

#include <optional>

#include "util/GeometryValues.h"

// The area the sensor can reach: a size and its four corners, top-left first and
// bottom-right last. Both ends of every scan line are clamped into it.
struct EdgeScanBounds {
  _SIZEDOUBLE size;
  _POINTDOUBLE corners[4];

  const _POINTDOUBLE& Minimum() const { return corners[0]; }
  const _POINTDOUBLE& Maximum() const { return corners[3]; }
};

// The large-format machines (13, 16) reach 24 by 28 inches, all others 11.7 by 11.7.
const EdgeScanBounds& EdgeScanBoundsFor(int machineType);

// A scan line: the head is moved to `from`, then the sensor travels towards `to`.
struct ScanLine {
  _POINTDOUBLE from;
  _POINTDOUBLE to;
};

// Horizontal when it runs further in x than in y.
bool IsHorizontalScan(const ScanLine& line);
// Half the line's signed length along its axis.
double HalfScanLength(const ScanLine& line);
// Both ends raised to the box's minimum corner, then lowered to its maximum.
ScanLine ClampScanLine(const ScanLine& line, const EdgeScanBounds& bounds);

// The classic pattern: three positions along the first lane, then along the lane w to
// one side (+y for a horizontal line, +x for a vertical one) and w to the other side.
inline constexpr int kClassicScanAttempts = 9;
// The line after failed attempt `attempt` (0-based), given the measurement's first
// line and the clamped line that attempt used; none once the pattern is spent.
std::optional<ScanLine> NextClassicScanLine(int attempt, const ScanLine& first, const ScanLine& clamped, float w);

// The grid pattern: fourteen lines in five lanes (0, ±w/2, ±w) and three windows
// along the line (0, h, 2h), each displaced from the first line as a whole.
inline constexpr int kGridScanAttempts = 14;
ScanLine GridScanLine(int attempt, const ScanLine& first, float w);
