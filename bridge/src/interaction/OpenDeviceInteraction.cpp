// The open-device job and its reprogramming sequence.
#include "interaction/OpenDeviceInteraction.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include "base/BridgeLogName.h"
#include "base/BridgeRunning.h"
#include "base/CaughtExceptionText.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/operations/CurrentPersistentValues.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Above this the firmware values are texts the machine keeps itself.
constexpr int kLastWritableField = 990;
// Result codes that go out with the firmware progress status: 1 after each value written, 2 just
// before the commit, 3 once the committed values have been read back.
constexpr int kWriting = 1;
constexpr int kCommitting = 2;
constexpr int kWritten = 3;

}  // namespace

OpenDeviceInteraction::OpenDeviceInteraction() : IInteraction(nb::riOpeningDevice) {}

// Adds no statuses of its own: the selection and the firmware values the job waits for arrive
// through the shared handling.
bool OpenDeviceInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  return handled;
}

void OpenDeviceInteraction::RunInteraction() {
  try {
    // Whatever is thrown ends as one error status carrying its text, with the devices closed;
    // Finish() then runs on both paths.
    Run();
  } catch (...) {
    const std::string text = CaughtExceptionText("UNKNOWN");
    KELVO_LOG(BridgeLogName(), ERROR) << "OpenDeviceInteraction::RunInteraction EXCEPTION[ " << text << " ]";
    Message().set_exception(text);
    SendStatus(nb::riError);
    CloseDevices(false);
  }
  Finish();
}

int OpenDeviceInteraction::Run() {
  TakeSessionSettings();
  // Both flags are reset before anything is listed, because a selection left from earlier would
  // end WaitForSelection() at once. Reprogramming takes precedence when the host sets both request
  // flags.
  SetFirmwareValuesPending(false);
  ClearDeviceSelected();
  if (Message().reprogram_device()) return ReprogramDevice();
  if (Message().force_bt_update()) return ReconnectForFirmware();
  return ConnectSelectedDevice();
}

bool OpenDeviceInteraction::WaitForSelection() {
  while (!DeviceSelected() && IsBridgeRunning()) PauseAndProcessUpdates();
  return DeviceSelected();
}

int OpenDeviceInteraction::ReprogramDevice() {
  int result = RefreshConnectedDevices(true);
  // The wait comes back false only when the bridge has stopped, so this leaves with kSuccess: a
  // stop is not reported as a failure.
  if (result == nb::kSuccess && IsBridgeRunning() && !WaitForSelection()) return result;
  if (result == nb::kSuccess && IsBridgeRunning()) result = OpenDevice(SelectedDeviceName());

  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (device) {
    // Heat presses and cart adapters keep no firmware values.
    if (device->IsHeatPress() || device->Record().machine_class() == nm::MC_CART_ADAPTER) return nb::kSuccess;
  }
  if (result == nb::kSuccess && IsBridgeRunning()) {
    if (!device) return nb::kDeviceNotOpen;
    device->Record().clear_firmware_values_v2();
    result = UploadFirmwareValues();
  }
  // Without a current device the answer is kDeviceNotOpen, whatever code the failing step gave.
  if (result != nb::kSuccess) return GetCurrentDevice() ? result : nb::kDeviceNotOpen;
  if (!IsBridgeRunning()) return result;

  // The host answers with the values to write, replacing what was read.
  SetFirmwareValuesPending(true);
  while (FirmwareValuesPending() && IsBridgeRunning()) PauseAndProcessUpdates();
  return WriteFirmwareValues();
}

int OpenDeviceInteraction::WriteFirmwareValues() {
  if (!IsBridgeRunning()) return nb::kSuccess;
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  // Taken as a copy, so updates processed inside the loop cannot change the set while it is being
  // written.
  const nm::PBMachineFirmwareValuesApi values = device->Record().firmware_values_v2();
  const google::protobuf::Descriptor& descriptor = *values.GetDescriptor();
  const int fieldCount = descriptor.field_count();
  // Walks the message by reflection, where a field's number is also the index of the persistent
  // value it is written to.
  for (int index = 0; index < fieldCount; ++index) {
    const google::protobuf::FieldDescriptor& field = *descriptor.field(index);
    if (field.number() > kLastWritableField || field.cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32) {
      continue;
    }
    // Indexes start at 0: a machine that reports 200 values takes fields up to 199.
    if (device->PersistentValueCountKnown() && field.number() >= device->PersistentValueCount()) continue;
    // Reflection gives the default for a field the host did not set, and that default is written
    // like any other value. The cast to unsigned below keeps the bits, so -1 goes out as
    // 0xFFFFFFFF.
    const int32_t value = values.GetReflection()->GetInt32(values, &field);
    const int written =
        WriteCurrentPersistentValue(static_cast<uint16_t>(field.number()), static_cast<uint32_t>(value));
    // Returning here leaves the commit unreached, so a set written only in part is not committed.
    if (written != nb::kSuccess) return written;
    if (!IsBridgeRunning()) break;
    Message().set_result(kWriting);
    // Counts fields passed, not values written, so skipped fields make it jump. With 200 fields,
    // index 50 shows 25 and the last one 99.
    Message().set_message_progress(index * 100 / fieldCount);
    SendStatus(nb::riOPENDEVICEGettingFirmwareValuesProgress);
    ProcessQueuedUpdates();
  }
  // The loop also ends by a stop, which must not lead on to the commit.
  if (!IsBridgeRunning()) return nb::kSuccess;
  Message().set_result(kCommitting);
  SendStatus(nb::riOPENDEVICEGettingFirmwareValuesProgress);
  ProcessQueuedUpdates();
  const int committed = CommitCurrentPersistentValues();
  if (committed != nb::kSuccess) return committed;
  if (!IsBridgeRunning()) return nb::kSuccess;
  // Read back only after the commit. If this read fails, its code becomes the job's result
  // although the values are already committed.
  const int reread = UploadFirmwareValues();
  if (reread != nb::kSuccess) return reread;
  if (IsBridgeRunning()) {
    Message().set_result(kWritten);
    SendStatus(nb::riOPENDEVICEGettingFirmwareValuesProgress);
    ProcessQueuedUpdates();
  }
  return nb::kSuccess;
}
