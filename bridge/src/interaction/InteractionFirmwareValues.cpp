// The machine's firmware values: every value of its persistent memory read into the
// device record for the host's records, or only the offsets the calibrations need.
#include <chrono>
#include <cstdint>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/PersistentValues.h"
#include "device/RequestBytes.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr char kPluginVersion[] = "v5.4.23";
// Above this the message holds texts (versions, check value), not memory values.
constexpr int kLastMemoryField = 990;
// Unit devices keep a shorter memory.
constexpr int kUnitDeviceFieldLimit = 221;
constexpr int kBladeToSensorX = 101;
constexpr int kBladeToSensorY = 102;
// All of these are stored in the device record, but ReadOffsetValues copies only the first two
// into the envelope's offsets.
const std::vector<int> kOffsetFields = {kBladeToSensorX, kBladeToSensorY, 169, 170, 208, 209, 210, 212};

// One non-zero serial part is enough. UploadFirmwareValues takes it as the sign that the record is
// already filled and skips the long read.
bool SerialPresent(const nm::PBMachineFirmwareValuesApi& values) {
  return values.serialnum1() > 0 || values.serialnum2() > 0 || values.serialnum3() > 0 || values.serialnum4() > 0;
}

// Whether the device keeps a persistent value under this field number.
bool DeviceHoldsField(const BrivexDevice& device, int number) {
  if (number > kLastMemoryField) return false;
  if (device.IsUnitDevice() && number >= kUnitDeviceFieldLimit) return false;
  // Field numbers double as positions in the memory, counted from 0: with a known count of 200,
  // field 199 is read and field 200 is not.
  if (device.PersistentValueCountKnown() && number >= device.PersistentValueCount()) return false;
  return true;
}

// The field must be an int32, as SetInt32 requires. The 32 bits are stored unchanged, so a float
// word such as 0x3F800000 (1.0) sits in the record as 1065353216 until it is converted back.
int ReadField(BrivexDevice& device, const google::protobuf::FieldDescriptor& field) {
  uint32_t firstWord = 0;
  uint32_t value = 0;
  const int result = ReadPersistentValue(&device, static_cast<uint16_t>(field.number()), firstWord, value);
  if (result != nb::kSuccess) return result;
  nm::PBMachineFirmwareValuesApi& values = *device.Record().mutable_firmware_values_v2();
  values.GetReflection()->SetInt32(&values, &field, static_cast<int32_t>(value));
  return nb::kSuccess;
}

}  // namespace

// Returns the failure it was given, so callers can report, close the devices and leave in a single
// statement.
int IInteraction::ReportFirmwareValueFailure(int failure) {
  PauseInteraction(kInteractionCycle);
  CloseAllDevices(true);
  mEnvelope.set_bridge_error(static_cast<nb::PBBridgeError>(failure));
  SendStatus(nb::riError);
  return failure;
}

// Fills the record only if it has no serial yet, then sends it to the host. If the bridge stops
// during the read, the loop ends early, nothing is sent and the result is still success.
int IInteraction::UploadFirmwareValues() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return ReportFirmwareValueFailure(nb::kDeviceNotOpen);
  nm::PBMachineFirmwareValuesApi& values = *device->Record().mutable_firmware_values_v2();
  values.set_pluginversion(kPluginVersion);

  if (!SerialPresent(values)) {
    const google::protobuf::Descriptor& descriptor = *values.GetDescriptor();
    const int fieldCount = descriptor.field_count();
    int reported = -1;
    for (int index = 0; index < fieldCount && IsBridgeRunning(); ++index) {
      const google::protobuf::FieldDescriptor& field = *descriptor.field(index);
      // Text and other field types have no memory word behind them and cannot go through
      // ReadField.
      if (field.cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32) continue;
      if (!DeviceHoldsField(*device, field.number())) continue;
      const int result = ReadField(*device, field);
      if (result != nb::kSuccess) return ReportFirmwareValueFailure(result);
      // Progress follows the position in the message, not the number of values read. With 250
      // fields, index 25 gives 10 and is reported; index 26 also gives 10 and is held back by
      // `reported`. A step whose fields are all skipped is not reported.
      const int percent = index * 100 / fieldCount;
      if (percent != reported && percent % 10 == 0) {
        reported = percent;
        mEnvelope.set_message_progress(percent);
        SendStatus(nb::riOPENDEVICEGettingFirmwareValuesProgress);
        ProcessQueuedUpdates();
      }
    }
  }
  if (IsBridgeRunning()) {
    *mEnvelope.mutable_device() = device->Record();
    SendStatus(nb::riOPENDEVICEUpdatedFirmwareValues);
  }
  return nb::kSuccess;
}

// Unlike UploadFirmwareValues, this does not look at the serial: the offsets are read again from
// the machine on each call.
int IInteraction::ReadOffsetValues() {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return ReportFirmwareValueFailure(nb::kDeviceNotOpen);
  nm::PBMachineFirmwareValuesApi& values = *device->Record().mutable_firmware_values_v2();
  values.set_pluginversion(kPluginVersion);
  const google::protobuf::Descriptor& descriptor = *values.GetDescriptor();
  int result = nb::kSuccess;
  for (const int number : kOffsetFields) {
    if (!DeviceHoldsField(*device, number)) continue;
    // The lookup gives null for a number the message does not define, and the result is used
    // directly, so each entry of kOffsetFields must be an existing int32 field.
    const google::protobuf::FieldDescriptor* field = descriptor.FindFieldByNumber(number);
    result = ReadField(*device, *field);
    if (result != nb::kSuccess) return ReportFirmwareValueFailure(result);
  }
  // The machine keeps these offsets as float words; the record carries the words.
  mEnvelope.mutable_offsets()->set_blade_to_sensor_x_ram(FloatFromBits(static_cast<uint32_t>(values.bladetosensorx())));
  mEnvelope.mutable_offsets()->set_blade_to_sensor_y_ram(FloatFromBits(static_cast<uint32_t>(values.bladetosensory())));
  if (!IsBridgeRunning()) return nb::kSuccess;
  *mEnvelope.mutable_device() = device->Record();
  return nb::kSuccess;
}
