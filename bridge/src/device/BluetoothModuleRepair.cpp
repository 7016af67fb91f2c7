/*
 * Brings the settings of the Bluetooth module behind a USB-connected machine to fixed values and
 * records that this was done. FixBluetoothModuleSettings decides by connection, machine type and a
 * persistent marker; RewriteBluetoothModuleSettings then checks the module, switches the machine
 * to pass-through and works through the settings, stopping at the first failure. The text
 * exchanges share a command object whose replyText is replaced by the next run, so an answer has
 * to be read or copied first. The marker is written after the rewrite has succeeded, so a run that
 * broke off is tried again on the next call.
 */
#include "device/BluetoothModuleRepair.h"

#include <chrono>
#include <regex>

#include "NativeModel.BridgeEnums.pb.h"
#include "NativeModel.Machines.pb.h"
#include "device/BrivexDevice.h"
#include "device/DevicePause.h"
#include "device/DeviceTextHelpers.h"
#include "device/PersistentValues.h"
#include "device/RawCommand.h"
#include "device/ulmar_/UlmarBluetoothUARTCommand.h"
#include "device/ulmar_/UlmarUARTBaudCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;

namespace {

// The raw command that makes the machine pass its UART bytes to the module.
constexpr int kPassThroughCommand = 59;
constexpr char kPassThroughByte = 0x20;
// The module restarts its UART after the switch.
constexpr auto kPassThroughSettle = 3s;
constexpr uint32_t kCommandModeBaud = 115200;
constexpr uint32_t kMachineBaud = 921600;
// Bits 5 to 7 of the marker are replaced when the repair is recorded; the other bits keep their
// values.
constexpr uint32_t kMarkerBits = 0xE0;
// This is 32, the lowest value above the floor kBluetoothRepairMadeAbove of 31.
constexpr uint32_t kMarkerMade = 0x20;

bool SetModuleBaud(BrivexDevice* device, uint32_t baud) {
  UlmarUARTBaudCommand command(device);
  command.firstOption = 1;
  command.secondOption = 1;
  command.baudRate = baud;
  return command.Execute();
}

// "$$$" into command mode; a module left at another baud rate gets a second try at
// 115200.
int EnterCommandMode(BrivexDevice* device, UlmarBluetoothUARTCommand& command) {
  // The fallback is empty, so a wrong answer fails at once and no setting is sent to a module that
  // is not in command mode.
  if (BluetoothModuleDialog(command, "$$$", "CMD", "", true) == nb::kSuccess) return nb::kSuccess;
  if (!SetModuleBaud(device, kCommandModeBaud)) return nb::kCriticalError;
  return BluetoothModuleDialog(command, "$$$", "CMD", "", true) == nb::kSuccess ? nb::kSuccess : nb::kCriticalError;
}

bool PassBytesToModule(BrivexDevice* device) {
  RawCommand command(device);
  command.Message().set_request_command(kPassThroughCommand);
  command.Message().set_request_command_bytes(std::string(1, kPassThroughByte));
  if (!command.Execute()) return false;
  // The next dialog must not start before the module's UART is back; a unit device has nothing to
  // wait for.
  if (!device->IsUnitDevice()) PauseDevice(kPassThroughSettle);
  return true;
}

// One row of the settings table: the query, the answer that means the setting is already right,
// and the command that sets it otherwise.
struct SettingDialog {
  const char* query;
  std::string expected;
  std::string fallback;
};

}  // namespace

std::map<int, std::string> BluetoothModelNames() {
  return {{nm::FENRIK2_MT, "BrivexPYRL2"},
          {nm::ORVIDA_MT, "Krennit"},
          {nm::BRELLOC_MT, "Krennit3"},
          {nm::QUORVIN_MT, "Ostrel3"}};
}

// For "GX,03" the answer "00" returns kSuccess and nothing is written; the answer "01" makes it
// send "SX,03,00", which must be answered "AOK".
int BluetoothModuleDialog(UlmarBluetoothUARTCommand& command, const std::string& text, const std::string& expected,
                          const std::string& fallback, bool contains) {
  command.requestText = text;
  if (!command.Execute()) return nb::kCriticalError;
  const bool unit = command.Device() != nullptr && command.Device()->IsUnitDevice();
  // An empty `expected` skips the comparison, as for the reboot "R,1", but the command itself must
  // still have run.
  if (expected.empty() || unit || (contains && MatchesNamePattern(command.replyText, expected)) ||
      EqualsIgnoreCase(command.replyText, expected)) {
    return nb::kSuccess;
  }
  if (fallback.empty()) return nb::kCriticalError;
  command.requestText = fallback;
  if (!command.Execute()) return nb::kCriticalError;
  return EqualsIgnoreCase(command.replyText, "AOK") ? nb::kSuccess : nb::kCriticalError;
}

int CheckBluetoothModule(BrivexDevice* device, bool& isRn4678) {
  isRn4678 = false;
  if (device == nullptr) return nb::kDeviceNotOpen;
  UlmarBluetoothUARTCommand command(device);
  if (EnterCommandMode(device, command) != nb::kSuccess) return nb::kCriticalError;

  command.requestText = "v";
  if (!command.Execute()) return nb::kCriticalError;
  // Copied because the reboot dialog below reuses the command and replaces replyText.
  const std::string version = command.replyText;
  // regex_match tests the whole string, so the ".*" on both sides let the module name stand
  // anywhere in the version text.
  isRn4678 = std::regex_match(version, std::regex(".*[Rr][Nn]4678.*"));

  const int rebooted = BluetoothModuleDialog(command, "R,1", "", "", false);
  if (rebooted != nb::kSuccess) return rebooted;
  // Tested after the reboot, so a module with an empty version answer is still rebooted before the
  // failure is reported.
  return version.empty() && !device->IsUnitDevice() ? nb::kCriticalError : nb::kSuccess;
}

int RewriteBluetoothModuleSettings(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  bool isRn4678 = false;
  const int checked = CheckBluetoothModule(device, isRn4678);
  // Another kind of module returns kSuccess here, so FixBluetoothModuleSettings goes on to write
  // its marker too.
  if (checked != nb::kSuccess || !isRn4678) return checked;

  if (!PassBytesToModule(device)) return nb::kCriticalError;
  UlmarBluetoothUARTCommand command(device);
  // CheckBluetoothModule ended with a reboot, so command mode has to be entered anew.
  if (EnterCommandMode(device, command) != nb::kSuccess) return nb::kCriticalError;

  const int machineType = device->MachineType();
  const bool firstModuleMachines = machineType == nm::FENRIK2_MT || machineType == nm::ORVIDA_MT;
  const auto names = BluetoothModelNames();
  const auto named = names.find(machineType);
  // A machine type without a listed name gets an empty one; the "GN" dialog then accepts any
  // answer and writes no name.
  const std::string name = named != names.end() ? named->second : std::string();
  const SettingDialog settings[] = {
      {"GX,03", "00", "SX,03,00"},
      {"GO", "NULL", "SO,,"},
      {"GQ", "D4C1", "SQ,D4C1"},
      firstModuleMachines ? SettingDialog{"GU", "03", "SU,03"} : SettingDialog{"GU", "00", "SU,00"},
  };
  for (const SettingDialog& setting : settings) {
    const int result = BluetoothModuleDialog(command, setting.query, setting.expected, setting.fallback, false);
    if (result != nb::kSuccess) return result;
  }
  // The answer need only contain the name, so extra characters around it cause no rewrite.
  // Otherwise a BRELLOC_MT machine sends "S-,Krennit3".
  int result = BluetoothModuleDialog(command, "GN", name, "S-," + name, true);
  if (result != nb::kSuccess) return result;
  result = BluetoothModuleDialog(command, "GG", "2", "SG,2", false);
  if (result != nb::kSuccess) return result;
  result = BluetoothModuleDialog(command, "R,1", "", "", false);
  if (result != nb::kSuccess) return result;
  // The baud rate changes last, when no further text has to reach the module at the earlier rate.
  return SetModuleBaud(device, kMachineBaud) ? result : nb::kCriticalError;
}

int FixBluetoothModuleSettings(BrivexDevice* device, bool force) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  const nb::PBBrivexDeviceSerialized& record = device->Record();
  const int machineType = device->MachineType();
  // An empty serial counts as carrying the module; the empty test must come first because front()
  // on an empty string is undefined.
  const bool carriesModule = record.connection_type() == nb::USB_CT && record.refresh_type() != nb::BREKRENNIT_HRT &&
                             (record.serial().empty() || record.serial().front() != 'T') &&
                             (machineType == nm::BRELLOC_MT || machineType == nm::QUORVIN_MT);
  if (!carriesModule) return nb::kSuccess;

  uint32_t firstWord = 0;
  uint32_t marker = 0;
  int result = ReadPersistentValue(device, kBluetoothRepairMarkerIndex, firstWord, marker);
  if (result < 0) return result;
  // Only the low byte decides: 37 skips the repair, 5 runs it, and `force` runs it either way.
  if ((marker & 0xFF) > kBluetoothRepairMadeAbove && !force) return result;

  if (RewriteBluetoothModuleSettings(device) < 0) return nb::kCriticalError;

  // Read again so that the write below builds on the value as it stands after the rewrite.
  result = ReadPersistentValue(device, kBluetoothRepairMarkerIndex, firstWord, marker);
  if (result < 0) return result;
  // A marker of 0x145 becomes 0x105 after the mask and 0x125 with the new bit; its low byte, 37,
  // is above 31, so the next call skips the repair.
  result = WritePersistentValue(device, kBluetoothRepairMarkerIndex, (marker & ~kMarkerBits) | kMarkerMade);
  if (result < 0) return result;
  return CommitPersistentValues(device);
}
