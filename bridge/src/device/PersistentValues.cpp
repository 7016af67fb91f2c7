// Persistent values of a given device and the Z gear ratios.
#include "device/PersistentValues.h"

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/CapabilityInterfaces.h"
#include "device/MachineCommandIds.h"
#include "device/ulmar_/UlmarGetPersistentMemoryCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// Machines whose accessory clamp reads its ratio from the B-side index.
bool ReadsFirstRatioFromBSide(int machineType) { return machineType == 9 || machineType == 12 || machineType == 19; }

}  // namespace

// Both words are written only after a successful run. A heat press returns success without
// touching them, so callers must give them a value first.
int ReadPersistentValue(BrivexDevice* device, uint16_t index, uint32_t& firstWord, uint32_t& valueWord) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  std::unique_ptr<ICommand> command = device->CreateCommand(UlmarCommand::kReadPersistentValue);
  // The capability pointer refers to the object `command` owns and is valid only as long as that
  // is; a missing command also yields null here.
  auto* read = dynamic_cast<IReadPersistentValue*>(command.get());
  if (read == nullptr) return nb::kNotSupported;
  read->SetIndex(index);
  if (!command->Execute()) return nb::kDeviceNotOpen;
  firstWord = read->GetFirstWord();
  valueWord = read->GetValueWord();
  return nb::kSuccess;
}

int WritePersistentValue(BrivexDevice* device, uint16_t index, uint32_t value) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress() || device->IsUnitDevice()) return nb::kSuccess;
  std::unique_ptr<ICommand> command = device->CreateCommand(UlmarCommand::kSavePersistentValue);
  auto* write = dynamic_cast<ISavePersistentValue*>(command.get());
  if (write == nullptr) return nb::kNotSupported;
  write->SetIndex(index);
  write->SetValueWord(value);
  return command->Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

int CommitPersistentValues(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress() || device->IsUnitDevice()) return nb::kSuccess;
  std::unique_ptr<ICommand> command = device->CreateCommand(UlmarCommand::kCommitPersistentValue);
  // A commit has no parameters to set, so the cast serves only as a check that the device's
  // command really is a commit.
  if (dynamic_cast<ICommitPersistentValue*>(command.get()) == nullptr) return nb::kNotSupported;
  return command->Execute() ? nb::kSuccess : nb::kDeviceNotOpen;
}

int ReadScaleFactor(BrivexDevice* device, float& out, bool first) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (device->IsHeatPress()) return nb::kSuccess;
  // With `first` true, type 7 reads index 163 and type 12 reads 155; with `first` false every type
  // reads 155.
  const bool bSide = !first || ReadsFirstRatioFromBSide(device->MachineType());
  UlmarGetPersistentMemoryCommand command(device);
  command.SetIndex(bSide ? kZBSideGearRatioIndex : kZASideGearRatioIndex);
  if (!command.Execute()) return nb::kCriticalError;
  out = command.GetValue();
  return nb::kSuccess;
}

int ReadZGearRatios(BrivexDevice* device, float& first, float& second) {
  // Set before any exit, so each return leaves usable ratios. A heat press depends on this, since
  // its read succeeds without writing a value.
  first = 1.0f;
  second = 1.0f;
  if (device == nullptr) return nb::kDeviceNotOpen;
  const int result = ReadScaleFactor(device, first, true);
  if (result != nb::kSuccess) return result;
  // If the bridge stops after the first read, the second ratio stays 1.0 even on a machine with
  // one clamp.
  if (!IsBridgeRunning()) return nb::kSuccess;
  if (device->Record().available_head_types() != NativeModel::CLAMP_A_B_AHT) {
    second = first;
  } else if (!device->IsHeatPress()) {
    float value = 1.0f;
    // A failed second read is not reported: `second` stays 1.0 and the call still succeeds.
    if (ReadScaleFactor(device, value, false) == nb::kSuccess) second = value;
  }
  return nb::kSuccess;
}
