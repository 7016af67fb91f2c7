// Feeds arbitrary reply frames to the reply readers of the base-protocol commands. The
// first input byte picks the command (and the machine type it is made for), the rest is
// the frame as the channel would deliver it. A reader may refuse a reply with its
// CommandError; anything else (a crash, a read outside the frame, a hang) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/CapabilityInterfaces.h"
#include "device/CommandError.h"
#include "device/MachineCommandIds.h"
#include "device/ulmar_/UlmarBluetoothUARTCommand.h"
#include "device/ulmar_/UlmarDevice.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"
#include "device/ulmar_/UlmarReadPositionFloatCommand.h"
#include "device/ulmar_/UlmarZParamReadCommand.h"

namespace {

// Factory numbers whose commands read a reply.
constexpr UlmarCommand kReadingIds[] = {UlmarCommand::kLoadMat,
                                        UlmarCommand::kCheckFirmware,
                                        UlmarCommand::kNewAES,
                                        UlmarCommand::kPaperStatus,
                                        UlmarCommand::kMachineStatus,
                                        UlmarCommand::kEndDraw,
                                        UlmarCommand::kBeginDraw,
                                        UlmarCommand::kMaterialDial,
                                        UlmarCommand::kInterfaceState,
                                        UlmarCommand::kReadPersistentValue,
                                        UlmarCommand::kCartridgeName,
                                        UlmarCommand::kEdgeScan,
                                        UlmarCommand::kDrawVector,
                                        UlmarCommand::kMultiDrawVector,
                                        UlmarCommand::kCommandCount,
                                        UlmarCommand::kRepeatLastResponse,
                                        UlmarCommand::kLastCutCommandCount};
constexpr size_t kFactoryChoices = sizeof(kReadingIds) / sizeof(kReadingIds[0]);
// Machine types that change how commands read or build.
constexpr int kMachineTypes[] = {7, 11, 12, 13};

std::unique_ptr<ICommand> MakeCommand(UlmarDevice& device, size_t choice) {
  if (choice < kFactoryChoices) return device.CreateCommand(kReadingIds[choice]);
  switch (choice - kFactoryChoices) {
    case 0: return std::make_unique<UlmarHIDGetStatusCommand>(&device);
    case 1: return std::make_unique<UlmarZParamReadCommand>(&device);
    case 2: return std::make_unique<UlmarReadPositionFloatCommand>(&device);
    default: return std::make_unique<UlmarBluetoothUARTCommand>(&device);
  }
}

// Touches what a caller would read after the reply was taken.
void ReadResults(ICommand& command) {
  if (auto* edges = dynamic_cast<IEdgeScan*>(&command)) {
    volatile double sum = 0;
    for (double value : edges->GetFoundValues()) sum = sum + value;
  }
  if (auto* repeat = dynamic_cast<IGetLastResponse*>(&command)) (void)repeat->CopyKeptBytes();
  if (auto* cartridge = dynamic_cast<IGetCartridgeName*>(&command)) {
    std::string name;
    cartridge->GetName(name);
  }
  if (auto* status = dynamic_cast<IGetHIDStatus*>(&command)) {
    std::string serial;
    status->GetSerial(serial);
  }
  if (auto* key = dynamic_cast<INewAES*>(&command)) (void)key->GetReply();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static UlmarDevice device;
  const size_t choice = data[0] % (kFactoryChoices + 4);
  device.Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(kMachineTypes[(data[0] >> 5) % 4]));
  std::unique_ptr<ICommand> command = MakeCommand(device, choice);
  if (!command) return 0;
  const std::vector<uint8_t> reply(data + 1, data + size);
  try {
    (void)command->BuildRequest();
  } catch (const CommandError&) {
  }
  try {
    command->ProcessResponse(reply);
    ReadResults(*command);
  } catch (const CommandError&) {
  }
  return 0;
}
