// The Fenrik2 family (machine type 10): the base protocol with one-byte framing, a
// Bluetooth alert once per connection, its own machine-state command (id 14), and a
// tool-settings sequence of its own: machine state, speeds, and four persistent
// writes of the tool's feed values.
#pragma once

#include "device/ulmar_/UlmarDevice.h"

class Fenrik2Device : public UlmarDevice {
 public:
  Fenrik2Device();
  explicit Fenrik2Device(const DeviceRecord& record);

  // Over Bluetooth, once per connection: zeros, then the alert; only an answered
  // alert changes the bootloader flag.
  void DetectBootloaderState() override;
  int Initialize() override;
  // 1, or -45 at the first command the machine did not take (the write of index 134
  // aside); -2 without the tool rules of cut-path planning.
  int ApplyToolSettings(NativeModel::PBSize& materialSize, const NativeModel::Bridge::PBToolInfo& tool,
                        NativeModel::Bridge::PBMatMode matMode, bool pressureOverride, int pressure,
                        bool speedFlag) override;
  using BrivexDevice::CreateCommand;
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;

 private:
  // The tool's feed values in persistent memory, draft or precise.
  int WriteToolPersistentValues(bool draft);
};
