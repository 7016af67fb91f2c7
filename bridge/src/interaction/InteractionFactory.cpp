// The interactions built into the bridge program.
#include "interaction/InteractionFactory.h"

#include "interaction/CleanDeviceInteraction.h"
#include "interaction/DiscoverPairInteraction.h"
#include "interaction/FirmwareUpdateInteraction.h"
#include "interaction/MatCutInteraction.h"
#include "interaction/OpenDeviceInteraction.h"
// Pressure and theta calibrations.
#include "interaction/AdjustPressureValuesInteraction.h"
#include "interaction/CustomerThetaCalibrationInteraction.h"
#include "interaction/CutSquaresToAdjustPressureCalibration.h"
// The calibrations that cut.
#include "interaction/CutCalibrationInteraction.h"
#include "interaction/ParallelOffsetCalibrationInteraction.h"
#include "interaction/ThetaBiasCalibrationInteraction.h"

namespace nb = NativeModel::Bridge;

// Each call builds a fresh object that belongs to the caller alone, so no state passes from one
// run of an interaction to the next through this function. A new interaction needs its own case
// here; until then its code ends in the default branch and yields null, which callers must check
// before use.
std::unique_ptr<IInteraction> CreateBuiltInInteraction(int code) {
  switch (code) {
    case nb::riFWUP: return std::make_unique<FirmwareUpdateInteraction>();
    case nb::riOPENDEVICEInteraction: return std::make_unique<OpenDeviceInteraction>();
    case nb::riDISCOVERPAIR: return std::make_unique<DiscoverPairInteraction>();
    case nb::riCleaning: return std::make_unique<CleanDeviceInteraction>();
    // Pressure and theta calibrations.
    case nb::riAdjustPressureValues: return std::make_unique<AdjustPressureValuesInteraction>();
    case nb::riCutSquaresToAdjustPressure: return std::make_unique<CutSquaresToAdjustPressureCalibration>();
    case nb::riCustomerTheta: return std::make_unique<CustomerThetaCalibrationInteraction>();
    // The calibrations that cut.
    case nb::riTVXC: return std::make_unique<CutCalibrationInteraction>();
    case nb::riThetaBias: return std::make_unique<ThetaBiasCalibrationInteraction>();
    case nb::riPARALLELOFFSET: return std::make_unique<ParallelOffsetCalibrationInteraction>();
    // Two codes share one class on purpose: the plain mat-cut code falls through to the V2 case,
    // so both start MatCutInteractionV2 and the object is not told which code was asked for.
    case nb::riMATCUT:
    case nb::riMATCUTUseV2: return std::make_unique<MatCutInteractionV2>();
    default: return nullptr;
  }
}
