// Host-issued device commands. The device operations behind the family cases
// (serial numbers, heat-press temperature, Z parameters, fan settings, the platform
// sequence in the bootloader) come with the machine families; until a family offers
// one, its case answers false.
#include "bridge/HostDeviceCommands.h"

#include <memory>

#include "bridge/BridgeLogName.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;

namespace {

// Serial numbers shorter than this are refused before anything is sent.
constexpr size_t kMinimumSerialLength = 12;

bool Unavailable(const char* what) {
  KELVO_LOG(BridgeLogName(), WARNING) << "host command " << what << " is not available for this device";
  return false;
}

bool ExecuteUlmarOriginCommand(const nb::PBUlmarOriginCommand& command) {
  switch (command.allowed_case()) {
    case nb::PBUlmarOriginCommand::kSetSerial:
      if (command.set_serial().serial().size() < kMinimumSerialLength) return false;
      return Unavailable("set_serial");
    case nb::PBUlmarOriginCommand::kGetSerial:
      return Unavailable("get_serial");
    case nb::PBUlmarOriginCommand::kGetFullStatus:
      // Reported as false even when the status could be filled.
      return false;
    default:
      return false;
  }
}

// No family of this build has the fan-settings commands (50 and 51): a read then
// reports false, and a write has nothing to change, which counts as done.
bool ExecuteTamsOriginCommand(const nb::PBTamsOriginCommand& command) {
  return command.allowed_case() != nb::PBTamsOriginCommand::kGetFanSettings;
}

}  // namespace

void ExecuteHostCommand(nb::PBCommand& command) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) {
    command.set_success(false);
    return;
  }
  switch (command.command_case()) {
    case nb::PBCommand::kUlmar:
      command.set_success(ExecuteUlmarOriginCommand(command.ulmar()));
      break;
    case nb::PBCommand::kClvClass:
      command.set_success(!command.clv_class().has_write_press_temp() || Unavailable("write_press_temp"));
      break;
    case nb::PBCommand::kSetPlatformSequence:
      command.set_success(Unavailable("set_platform_sequence"));
      break;
    case nb::PBCommand::kTams:
      command.set_success(ExecuteTamsOriginCommand(command.tams()));
      break;
    case nb::PBCommand::COMMAND_NOT_SET:
      break;
  }
}
