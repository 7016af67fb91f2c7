// Feeds arbitrary reply frames to the reply readers of the single-clamp and
// large-format machines' commands (sensors, measurement, fans, limits, modes, loading,
// external memory). The first input byte picks the command, the rest is the frame as
// the channel would deliver it. A reader may refuse a reply with its CommandError;
// anything else (a crash, a read outside the frame, a hang) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/CommandError.h"
#include "device/lirret_/MeasureMaterialOrGetCurrentMeasurementCommand.h"
#include "device/lirret_/ReadEdgeSensorCommand.h"
#include "device/tamsel_/SetMachineModeCommand.h"
#include "device/tamsel_/TamselDevice.h"
#include "device/tamsel_/TamselFindPinchArmsCommand.h"
#include "device/tamsel_/TamselGetFanSettingsCommand.h"
#include "device/tamsel_/TamselLoadCommand.h"
#include "device/tamsel_/TamselReadExternalMemoryStatus.h"
#include "device/tamsel_/TamselReadMinMaxCutPositionCommand.h"
#include "device/tamsel_/TamselReadSensorStatesCommand.h"
#include "device/tamsel_/TamselSetRequiredSensorStatesCommand.h"
#include "device/tamsel_/TamselWriteToExternalMemoryCommand.h"

namespace {

constexpr int kCommandChoices = 11;

std::unique_ptr<ICommand> MakeCommand(TamselDevice& device, int choice) {
  switch (choice) {
    case 0: return std::make_unique<MeasureMaterialOrGetCurrentMeasurementCommand>(&device);
    case 1: return std::make_unique<ReadEdgeSensorCommand>(&device);
    case 2: return std::make_unique<TamselLoadCommand>(&device);
    case 3: return std::make_unique<TamselReadSensorStatesCommand>(&device);
    case 4: return std::make_unique<TamselFindPinchArmsCommand>(&device);
    case 5: return std::make_unique<TamselGetFanSettingsCommand>(&device);
    case 6: return std::make_unique<TamselReadMinMaxCutPositionCommand>(&device);
    case 7: return std::make_unique<SetMachineModeCommand>(&device);
    case 8: return std::make_unique<TamselSetRequiredSensorStatesCommand>(&device);
    case 9: return std::make_unique<TamselReadExternalMemoryStatus>(&device);
    default: return std::make_unique<TamselWriteToExternalMemoryCommand>(&device);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TamselDevice device;
  std::unique_ptr<ICommand> command = MakeCommand(device, data[0] % kCommandChoices);
  const std::vector<uint8_t> reply(data + 1, data + size);
  (void)command->BuildRequest();
  try {
    command->ProcessResponse(reply);
    if (auto* sensors = dynamic_cast<IReadSensorStates*>(command.get())) {
      NativeModel::Bridge::PBReadEdgeSensorCommand results;
      sensors->CopyResults(results);
    }
  } catch (const CommandError&) {
  }
  return 0;
}
