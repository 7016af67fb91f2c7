// Feeds arbitrary reply frames to the reply readers of the machine families' own
// commands. The first input byte picks the command and the machine type it is made
// for, the rest is the frame as the channel would deliver it. A reader may refuse a
// reply with its CommandError; anything else (a crash, a read outside the frame, a
// hang) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/CommandError.h"
#include "device/MachineCommandIds.h"
#include "device/orvida_/OrvidaBluetoothAlertCommand.h"
#include "device/orvida_/OrvidaCPRToggleCommand.h"
#include "device/orvida_/OrvidaCalcThetaBacklashCommand.h"
#include "device/orvida_/OrvidaDevice.h"
#include "device/orvida_/OrvidaGetInterfaceStateCommand.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "device/orvida_/OrvidaGetPersistentValueCountCommand.h"
#include "device/orvida_/OrvidaNewAESCommand.h"
#include "device/orvida_/OrvidaReadErrorSeverityCommand.h"
#include "device/orvida_/OrvidaReadPosition4dCommand.h"
#include "device/orvida_/OrvidaScanForEdgeFloatCommand.h"
#include "device/orvida_/OrvidaToolDetectCommand.h"

namespace {

constexpr int kCommandChoices = 12;
// Machine types that change how the family reads its replies (the mat length from 12).
constexpr int kMachineTypes[] = {11, 12, 14, 19};

std::unique_ptr<ICommand> MakeCommand(OrvidaDevice& device, int choice) {
  switch (choice) {
    case 0: return std::make_unique<OrvidaBluetoothAlertCommand>(&device);
    case 1: return std::make_unique<OrvidaCPRToggleCommand>(&device);
    case 2: return std::make_unique<OrvidaCalcThetaBacklashCommand>(&device);
    case 3: return std::make_unique<OrvidaGetInterfaceStateCommand>(&device);
    case 4: return std::make_unique<OrvidaGetMachineStatusCommand>(&device);
    case 5: return std::make_unique<OrvidaGetPersistentValueCountCommand>(&device);
    case 6: return std::make_unique<OrvidaNewAESCommand>(&device);
    case 7: return std::make_unique<OrvidaReadErrorSeverityCommand>(&device);
    case 8: return std::make_unique<OrvidaReadPosition4dCommand>(&device);
    case 9: return std::make_unique<OrvidaScanForEdgeFloatCommand>(&device);
    case 10: return std::make_unique<OrvidaToolDetectCommand>(&device);
    default: return device.CreateCommand(UlmarCommand::kMachineStatus);
  }
}

// Touches what a caller would read after the reply was taken.
void ReadResults(ICommand& command) {
  if (auto* edges = dynamic_cast<IEdgeScan*>(&command)) {
    volatile double sum = 0;
    for (double value : edges->GetFoundValues()) sum = sum + value;
  }
  if (auto* key = dynamic_cast<INewAES*>(&command)) (void)key->GetReply();
  if (auto* status = dynamic_cast<IReadMachineStatus*>(&command)) (void)status->GetMatLength();
  if (auto* detect = dynamic_cast<OrvidaToolDetectCommand*>(&command)) (void)detect->KeptReply();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static OrvidaDevice device;
  device.Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(kMachineTypes[(data[0] >> 6) % 4]));
  std::unique_ptr<ICommand> command = MakeCommand(device, (data[0] & 0x3F) % kCommandChoices);
  const std::vector<uint8_t> reply(data + 1, data + size);
  (void)command->BuildRequest();
  try {
    command->ProcessResponse(reply);
    ReadResults(*command);
  } catch (const CommandError&) {
  }
  return 0;
}
