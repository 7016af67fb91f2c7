/*
 * Finds a point on a mark's edge by running the machine's edge scan along a line and moving that
 * line until an edge shows up. MeasureEdgePoint is the outer loop: it repeats the measurement,
 * picks the pattern through UsesCurrentSearch and averages the points. ScanAlongPattern is the
 * inner loop, shared by both patterns, and reports each attempt to the host. A bridge stop during
 * the work mostly comes back as kSuccess with the point unwritten, so callers must check
 * IsBridgeRunning before they use the point.
 */
#include "interaction/EdgeMeasurement.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceOperations.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/operations/MotionWaits.h"
#include "interaction/FiducialScan.h"
#include "interaction/IInteraction.h"
#include "interaction/PointMessages.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr uint8_t kEdgeScanMode = 1;
// A scan that throws (a garbled reply) is run again, five runs in all, each after a pause.
constexpr int kEdgeScanRuns = 5;
constexpr auto kBeforeEdgeScan = std::chrono::milliseconds(100);

enum class ScanPattern { kClassic, kGrid };

// What the host is told about one attempt.
struct AttemptReport {
  int scanNumber = 0;
  int attempt = 0;
  bool backwards = false;
  float w = 0.0f;
  bool horizontal = false;
  const EdgeScanBounds* bounds = nullptr;
  ScanLine original;
  ScanLine actual;
};

void Report(IInteraction* interaction, const AttemptReport& report, int status, const _POINTDOUBLE* found) {
  if (interaction == nullptr) return;
  // Each call appends a new entry, so one attempt leaves two: one when scanning starts and one
  // with its outcome. The report's bounds pointer must be set, as it is read without a check.
  nb::PBFiducialScanNotification* note = interaction->Message().add_fiducial_scan_notification();
  note->set_scan_number(report.scanNumber);
  note->set_attempt_number(report.attempt);
  note->set_is_backwards(report.backwards);
  note->set_scan_status(static_cast<nb::PBInteractionStatus>(status));
  note->set_corner_offset(report.w);
  note->set_is_horizontal(report.horizontal);
  // The box's far corner travels as its size.
  SetPoint(note->mutable_mat_clipping_box()->mutable_point(), report.bounds->Minimum());
  note->mutable_mat_clipping_box()->mutable_size()->set_width(report.bounds->Maximum().x);
  note->mutable_mat_clipping_box()->mutable_size()->set_height(report.bounds->Maximum().y);
  SetPoint(note->mutable_scan_point_from_original(), report.original.from);
  SetPoint(note->mutable_scan_point_to_original(), report.original.to);
  SetPoint(note->mutable_scan_point_from_actual(), report.actual.from);
  SetPoint(note->mutable_scan_point_to_actual(), report.actual.to);
  if (found != nullptr) SetPoint(note->mutable_scan_result(), *found);
  interaction->SendStatus(status);
}

// The first edge the scan reported; none when it saw none, or reported a point that is
// no place on the mat.
std::optional<_POINTDOUBLE> FirstEdge(const IEdgeScan& scan) {
  // The values are read as x followed by y, so fewer than two make no point even when the count is
  // not zero.
  const std::vector<double>& values = scan.GetFoundValues();
  if (scan.GetFoundCount() == 0 || values.size() < 2) return std::nullopt;
  if (!std::isfinite(values[0]) || !std::isfinite(values[1])) return std::nullopt;
  return _POINTDOUBLE{values[0], values[1]};
}

// Runs one line per attempt until an edge is found, the pattern is spent or a command fails.
// `point` is written only when an edge was found.
int ScanAlongPattern(ScanPattern pattern, const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction,
                     int scanNumber, bool backwards, float w, _POINTDOUBLE& point, const EdgeScanBounds& bounds) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return nb::kCutAborted;
  const ScanLine first{from, to};
  std::unique_ptr<ICommand> command = device->CreateCommand(UlmarCommand::kEdgeScan);
  // The cast also gives null when the device made no command at all, so one check covers both
  // cases. `command` keeps ownership, and the same object serves every attempt.
  auto* scan = dynamic_cast<IEdgeScan*>(command.get());
  if (scan == nullptr) return nb::kInvalidCommand;

  AttemptReport report{scanNumber, 0, backwards, w, IsHorizontalScan(first), &bounds, first, first};
  // Attempt 0 of the grid has lane 0 and window 0, so both patterns begin on the caller's own
  // line.
  ScanLine line = pattern == ScanPattern::kGrid ? GridScanLine(0, first, w) : first;
  for (int attempt = 0;; ++attempt) {
    if (!IsBridgeRunning()) return nb::kNoFiducials;
    const ScanLine clamped = ClampScanLine(line, bounds);
    const int moved = DrawPathOnDevice(clamped.from.x, clamped.from.y, interaction);
    if (moved != nb::kSuccess) return moved;
    if (!IsBridgeRunning()) return nb::kSuccess;
    scan->SetFirstValue(clamped.to.x);
    scan->SetSecondValue(clamped.to.y);
    scan->SetOption(kEdgeScanMode);
    report.attempt = attempt;
    report.actual = clamped;
    Report(interaction, report, nb::riFiducialEdgeScanning, nullptr);

    for (int run = 0; run < kEdgeScanRuns && IsBridgeRunning(); ++run) {
      PauseInteraction(kBeforeEdgeScan);
      try {
        // Only an exception leads to another run; a plain false ends the whole measurement at
        // once.
        if (!command->Execute()) return nb::kCutError;
        break;
      } catch (...) {
        // A reply the command could not read: the scan runs again.
      }
    }
    // Checked before the result is read, because a stop may have ended the loop above before any
    // scan ran.
    if (!IsBridgeRunning()) return nb::kSuccess;

    if (const std::optional<_POINTDOUBLE> edge = FirstEdge(*scan)) {
      point = *edge;
      Report(interaction, report, nb::riFiducialEdgeScanned, &point);
      return nb::kSuccess;
    }
    Report(interaction, report, nb::riFiducialEdgeScanningFailed, nullptr);
    if (pattern == ScanPattern::kGrid) {
      if (attempt + 1 >= kGridScanAttempts) return nb::kNoFiducials;
      // For a first line from (2, 3) to (3, 3) with w = 0.25, half the length is 0.5. Attempt 1
      // runs at y = 3.125 over the same x, and attempt 5 at y = 2.75 from x = 2.5 to 3.5. After
      // attempt 13 nothing is left.
      line = GridScanLine(attempt + 1, first, w);
    } else {
      // The clamped line goes in because the next window is centred on the end the sensor could
      // really reach. The first line goes in as given, since the side lanes start from it: with w
      // = 0.25, a line at y = 3 is followed after attempt 2 by one at y = 3.25.
      const std::optional<ScanLine> next = NextClassicScanLine(attempt, first, clamped, w);
      if (!next) return nb::kNoFiducials;
      line = *next;
    }
  }
}

}  // namespace

// The repeat count is ignored here; repeating is left to MeasureEdgePoint, which calls this once
// per repetition.
int ScanForEdge(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                bool backwards, int /*repeatCount*/, float w, _POINTDOUBLE& point, const EdgeScanBounds& bounds) {
  return ScanAlongPattern(ScanPattern::kClassic, from, to, interaction, scanNumber, backwards, w, point, bounds);
}

int ScanForEdgeGrid(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                    bool backwards, int /*repeatCount*/, float w, _POINTDOUBLE& point, const EdgeScanBounds& bounds) {
  return ScanAlongPattern(ScanPattern::kGrid, from, to, interaction, scanNumber, backwards, w, point, bounds);
}

int MeasureEdgePoint(const _POINTDOUBLE& from, const _POINTDOUBLE& to, IInteraction* interaction, int scanNumber,
                     bool backwards, int repeatCount, float w, _POINTDOUBLE& point) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const EdgeScanBounds& bounds = EdgeScanBoundsFor(device->MachineType());
  std::vector<_POINTDOUBLE> kept;
  // A repeat count of zero or less still measures once.
  for (int repetition = 0; repetition < std::max(repeatCount, 1); ++repetition) {
    if (!IsBridgeRunning()) break;
    int result = DrawPathOnDevice(from.x, from.y, interaction);
    if (result != nb::kSuccess) return result;
    if (!IsBridgeRunning()) return nb::kSuccess;
    _POINTDOUBLE found;
    // The exception needs its own flag, because `result` then still holds the kSuccess of the move
    // before it.
    bool threw = false;
    try {
      result = UsesCurrentSearch(interaction)
                   ? ScanForEdgeGrid(from, to, interaction, scanNumber, backwards, repeatCount, w, found, bounds)
                   : ScanForEdge(from, to, interaction, scanNumber, backwards, repeatCount, w, found, bounds);
    } catch (...) {
      threw = true;
    }
    // Unlike an exception, an error code ends the measurement and discards the points already
    // kept.
    if (!threw && result != nb::kSuccess) return result;
    // A scan cut short by a stop returns kSuccess without writing `found`, so the point must not
    // be kept.
    if (!IsBridgeRunning()) return nb::kSuccess;
    if (!threw) kept.push_back(found);
    result = PollMachineStatusUntilIdle(interaction);
    if (result != nb::kSuccess) return result;
  }
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (kept.empty()) return nb::kNoFiducials;
  // Dropped repetitions do not count in the average: of three, with one thrown and x values of
  // 4.00 and 4.02, the result is 4.01.
  point = brivex::util::math::PointAverage(kept);
  return nb::kSuccess;
}

bool EdgePointProbe(const _POINTDOUBLE& from, const _POINTDOUBLE& to, int scanNumber, int repeatCount,
                    _POINTDOUBLE& point, IInteraction* interaction, float w) {
  // This is also true when the bridge stopped during the measurement, so true alone does not prove
  // that `point` was written.
  return MeasureEdgePoint(from, to, interaction, scanNumber, false, repeatCount, w, point) == nb::kSuccess;
}
