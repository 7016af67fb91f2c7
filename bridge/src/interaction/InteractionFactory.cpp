// The interactions built into the bridge program.
#include "interaction/InteractionFactory.h"

#include "interaction/FirmwareUpdateInteraction.h"
#include "interaction/OpenDeviceInteraction.h"

namespace nb = NativeModel::Bridge;

std::unique_ptr<IInteraction> CreateBuiltInInteraction(int code) {
  switch (code) {
    case nb::riFWUP: return std::make_unique<FirmwareUpdateInteraction>();
    case nb::riOPENDEVICEInteraction: return std::make_unique<OpenDeviceInteraction>();
    default: return nullptr;
  }
}
