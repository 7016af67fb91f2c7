// Finding a printed registration mark on the mat with the machine's edge sensor,
// for the interactions that cut on a print (the mat cut and the cut calibration).
#pragma once

#include "NativeModel.Bridge.pb.h"

class IInteraction;

// Scans one mark and leaves the measured transform in its scan_result; answers a
// PBBridgeError value, 1 when the mark was found (or the user stopped the bridge
// during a retry).
int LocateFiducial(NativeModel::Bridge::PBMatFiducialData& mark, const NativeModel::PBSize& materialSize,
                   IInteraction* interaction);
