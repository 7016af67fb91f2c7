// The interactions built into the bridge program.
#include "interaction/InteractionFactory.h"

#include "interaction/CleanDeviceInteraction.h"
#include "interaction/DiscoverPairInteraction.h"
#include "interaction/FirmwareUpdateInteraction.h"
#include "interaction/MatCutInteraction.h"
#include "interaction/OpenDeviceInteraction.h"

namespace nb = NativeModel::Bridge;

std::unique_ptr<IInteraction> CreateBuiltInInteraction(int code) {
  switch (code) {
    case nb::riFWUP: return std::make_unique<FirmwareUpdateInteraction>();
    case nb::riOPENDEVICEInteraction: return std::make_unique<OpenDeviceInteraction>();
    case nb::riDISCOVERPAIR: return std::make_unique<DiscoverPairInteraction>();
    case nb::riCleaning: return std::make_unique<CleanDeviceInteraction>();
    case nb::riMATCUT:
    case nb::riMATCUTUseV2: return std::make_unique<MatCutInteractionV2>();
    default: return nullptr;
  }
}
