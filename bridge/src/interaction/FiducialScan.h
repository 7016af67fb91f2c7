// One attempt at finding a registration mark on the machine: the draw margins cleared
// so the sensor reaches the whole mat, the sensor's motion settings, the scan begun,
// one of the two searches (RegistrationMarkSearch.h), and the machine put back as it
// was. LocateFiducial (RegistrationMarks.h) retries the attempt with the user.
#pragma once

#include <cstdint>
#include <optional>

#include "NativeModel.Bridge.pb.h"

class IInteraction;

// 1 found, 3 (kNoFiducials) not found, -10 no device, -22 (kUserCanceled) when the
// bridge stopped meanwhile. A unit device is not scanned: it answers a fixed
// transform of zero scale and offset. A measured transform that cannot place a cut
// (IsUsableRegistration) counts as not found.
int ScanFiducial(NativeModel::Bridge::PBMatFiducialData& mark, IInteraction* interaction,
                 const NativeModel::PBSize& materialSize, int repeatCount,
                 NativeModel::Bridge::PBFiducialOffset& offset);

// The scan sequence around one search; true when the mark was measured.
bool RunFiducialScan(NativeModel::Bridge::PBMatFiducialData& mark, IInteraction* interaction,
                     const NativeModel::PBSize& materialSize, int repeatCount,
                     NativeModel::Bridge::PBFiducialOffset& offset);

// The machine was calibrated for the grid search: its persistent value 17 reads 42.
bool UsesGridEdgeScan();
// The current search (and the grid pattern) applies: the cut calibration with the
// SABREL_FF feature flag from the host, or a machine calibrated for it.
bool UsesCurrentSearch(const IInteraction* interaction);

// The draw margins (persistent values 195 and 196) as they were before a scan, as
// their 32-bit patterns; a value that could not be read stays empty and is not
// written back.
struct SavedDrawMargins {
  std::optional<uint32_t> x;
  std::optional<uint32_t> y;
};
// Reads both margins, then sets both to -2.0. -13 when the machine does not answer,
// -10 without a device, -2 when it lacks the commands.
int SaveAndClearDrawMargins(SavedDrawMargins& saved);
// Ends the scan and the drawing and writes the saved margins back; outcomes ignored.
void EndScanAndRestoreDrawMargins(const SavedDrawMargins& saved);
