#include "interaction/EdgeScanPatterns.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTamselMachineType = 13;
constexpr int kZubrinMachineType = 16;

// The sensor keeps 0.15 inch away from the edges of the normal machines' 12-inch area.
constexpr EdgeScanBounds kLargeFormatBounds{{24.0, 28.0}, {{0.0, 0.0}, {24.0, 0.0}, {0.0, 28.0}, {24.0, 28.0}}};
constexpr EdgeScanBounds kStandardBounds{{11.7, 11.7}, {{0.15, 0.15}, {11.85, 0.15}, {0.15, 11.85}, {11.85, 11.85}}};

// Lane (in units of w) and window (in units of h) of each grid attempt.
constexpr double kGridLanes[kGridScanAttempts] = {0, 0.5, 1, -0.5, -1, -1, -0.5, 0, 0.5, 1, 1, 0.5, 0, -0.5};
constexpr double kGridWindows[kGridScanAttempts] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2};

// The classic pattern's attempts that start a new lane from the first line.
constexpr int kFirstSideLane = 2;
constexpr int kSecondSideLane = 5;

_POINTDOUBLE Clamp(const _POINTDOUBLE& p, const EdgeScanBounds& bounds) {
  return {std::min(std::max(p.x, bounds.Minimum().x), bounds.Maximum().x),
          std::min(std::max(p.y, bounds.Minimum().y), bounds.Maximum().y)};
}

// The line moved `lane` across it and `along` in its own direction.
ScanLine Displaced(const ScanLine& line, bool horizontal, double lane, double along) {
  const _POINTDOUBLE shift = horizontal ? _POINTDOUBLE{along, lane} : _POINTDOUBLE{lane, along};
  return {{line.from.x + shift.x, line.from.y + shift.y}, {line.to.x + shift.x, line.to.y + shift.y}};
}

}  // namespace

const EdgeScanBounds& EdgeScanBoundsFor(int machineType) {
  const bool largeFormat = machineType == kTamselMachineType || machineType == kZubrinMachineType;
  return largeFormat ? kLargeFormatBounds : kStandardBounds;
}

bool IsHorizontalScan(const ScanLine& line) {
  return std::abs(line.from.y - line.to.y) < std::abs(line.from.x - line.to.x);
}

double HalfScanLength(const ScanLine& line) {
  return IsHorizontalScan(line) ? (line.to.x - line.from.x) / 2.0 : (line.to.y - line.from.y) / 2.0;
}

ScanLine ClampScanLine(const ScanLine& line, const EdgeScanBounds& bounds) {
  return {Clamp(line.from, bounds), Clamp(line.to, bounds)};
}

std::optional<ScanLine> NextClassicScanLine(int attempt, const ScanLine& first, const ScanLine& clamped, float w) {
  if (attempt >= kClassicScanAttempts - 1) return std::nullopt;
  const bool horizontal = IsHorizontalScan(first);
  if (attempt == kFirstSideLane) return Displaced(first, horizontal, w, 0.0);
  if (attempt == kSecondSideLane) return Displaced(first, horizontal, -w, 0.0);
  // The next window of the same lane: from the end of this one, as long again.
  const double h = HalfScanLength(first);
  const _POINTDOUBLE& end = clamped.to;
  if (horizontal) return ScanLine{{end.x - h, end.y}, {end.x + h, end.y}};
  return ScanLine{{end.x, end.y - h}, {end.x, end.y + h}};
}

ScanLine GridScanLine(int attempt, const ScanLine& first, float w) {
  const int k = std::clamp(attempt, 0, kGridScanAttempts - 1);
  return Displaced(first, IsHorizontalScan(first), kGridLanes[k] * w, kGridWindows[k] * HalfScanLength(first));
}
