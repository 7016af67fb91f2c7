// Host-issued device commands. Serial numbers and the full status run on the base
// protocol, the heat-press temperature and information on the heat-press exchange,
// the platform sequence in the bootloader, the fan settings on the families that have
// fans.
#include "interaction/HostDeviceCommands.h"

#include <memory>

#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/HeatPressExchange.h"
#include "device/PersistentValues.h"
#include "device/SerialNumbers.h"
#include "device/operations/HeatPressInfoAndWrites.h"
#include "device/operations/SerialNumberWrite.h"
#include "device/operations/StoredPressureLookup.h"
#include "device/tamsel_/TamselCommandIds.h"
#include "device/tamsel_/TamselGetFanSettingsCommand.h"
#include "device/tamsel_/TamselSetFanSettingsCommand.h"
#include "device/ulmar_/UlmarZParamReadCommand.h"
#include "interaction/PlatformSequence.h"

namespace nb = NativeModel::Bridge;

namespace {

// The stored-pressure row kinds of the two Z sides.
constexpr int kASideRowKind = 2;
constexpr int kBSideRowKind = 0;

// The Z parameters, the pressures they stand for, the gear ratios, serial and firmware.
void FillFullStatus(BrivexDevice& device, nb::PBGetFullStatus& status) {
  if (device.IsHeatPress()) {
    // Only the Ambrix presses in app mode tell more than their record holds.
    if (IsAmbrixAppMode(device.MachineType())) ReadHeatPressInfo(&device);
    return;
  }
  UlmarZParamReadCommand read(&device);
  if (!read.Execute()) return;
  status.set_last_za_xy_speed(read.zaXySpeed);
  status.set_last_zb_xy_speed(read.zbXySpeed);
  status.set_last_za_encoder_or_half_step(read.zaEncoderOrHalfStep);
  status.set_last_zb_encoder_or_half_step(read.zbEncoderOrHalfStep);
  if (read.zaEncoderOrHalfStep > 0) {
    status.set_last_rough_grams_a(LookupStoredPressure(read.zaEncoderOrHalfStep, kASideRowKind));
  }
  if (read.zbEncoderOrHalfStep > 0) {
    status.set_last_rough_grams_b(LookupStoredPressure(read.zbEncoderOrHalfStep, kBSideRowKind));
  }
  float first = 1.0f;
  float second = 1.0f;
  ReadZGearRatios(&device, first, second);
  status.set_gear_ratio_a(first);
  status.set_gear_ratio_b(second);
  status.set_serial(device.Record().serial());
  status.set_firmware_version(device.FirmwareVersionNumber());
}

bool ExecuteUlmarOriginCommand(BrivexDevice& device, nb::PBUlmarOriginCommand& command) {
  switch (command.allowed_case()) {
    case nb::PBUlmarOriginCommand::kSetSerial:
      return WriteSerialNumber(&device, command.set_serial().serial()) == nb::kSuccess;
    case nb::PBUlmarOriginCommand::kGetSerial:
      // The serial read lands in the device record, which the answer carries.
      return ReadDeviceSerial(&device) == nb::kSuccess;
    case nb::PBUlmarOriginCommand::kGetFullStatus:
      if (!device.IsUnitDevice()) FillFullStatus(device, *command.mutable_get_full_status());
      // Reported as false even when the status could be filled: the host reads the
      // fields, not the flag.
      return false;
    default: return false;
  }
}

// The fan settings of the large-format machines (commands 50 and 51). A family without
// them reports a read as failed, and a write as done: there is nothing to change.
bool ExecuteTamsOriginCommand(BrivexDevice& device, nb::PBTamsOriginCommand& command) {
  switch (command.allowed_case()) {
    case nb::PBTamsOriginCommand::kGetFanSettings: {
      std::unique_ptr<ICommand> created = device.CreateCommand(TamselCommand::kGetFanSettings);
      auto* read = dynamic_cast<TamselGetFanSettingsCommand*>(created.get());
      if (read == nullptr || !read->Execute()) return false;
      nb::PBGetFanSettings& settings = *command.mutable_get_fan_settings();
      settings.set_fan_speed(read->speed);
      settings.set_material_absent_timeout_seconds(static_cast<int32_t>(read->materialAbsentSeconds));
      settings.set_inactivity_timeout_seconds(static_cast<int32_t>(read->inactivitySeconds));
      return true;
    }
    case nb::PBTamsOriginCommand::kSetFanSettings: {
      std::unique_ptr<ICommand> created = device.CreateCommand(TamselCommand::kSetFanSettings);
      auto* write = dynamic_cast<TamselSetFanSettingsCommand*>(created.get());
      if (write == nullptr) return true;
      const nb::PBSetFanSettings& settings = command.set_fan_settings();
      if (settings.set_fan_speed()) write->speed = settings.fan_speed();
      if (settings.set_material_absent_timeout()) {
        write->materialAbsentSeconds = settings.material_absent_timeout_seconds();
      }
      if (settings.set_inactivity_timeout()) write->inactivitySeconds = settings.inactivity_timeout_seconds();
      return write->Execute();
    }
    default: return true;
  }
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
      command.set_success(ExecuteUlmarOriginCommand(*device, *command.mutable_ulmar()));
      break;
    case nb::PBCommand::kClvClass:
      command.set_success(!command.clv_class().has_write_press_temp() ||
                          HeatPressWriteTemperature(command.clv_class().write_press_temp().temp()) == nb::kSuccess);
      break;
    case nb::PBCommand::kSetPlatformSequence:
      command.set_success(RunSetPlatformSequence(command.set_platform_sequence(), device));
      break;
    case nb::PBCommand::kTams: command.set_success(ExecuteTamsOriginCommand(*device, *command.mutable_tams())); break;
    case nb::PBCommand::COMMAND_NOT_SET: break;
  }
}
