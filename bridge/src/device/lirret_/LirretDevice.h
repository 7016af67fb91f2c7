// The compact single-clamp machines of the tangential-tool family (machine type 12):
// an Orvida machine that loads material with its sensors and measures it, is told the
// material's size before a load, greets the user with a light animation when it opens
// (firmware 8.03 and later), and applies a tool in its own sequence with a material at
// least 4.8 inches wide.
#pragma once

#include "device/orvida_/OrvidaDevice.h"

class LirretDevice : public OrvidaDevice {
 public:
  LirretDevice();
  explicit LirretDevice(const DeviceRecord& record);

  void RefreshMachineStatus() override;
  int MaxPackedCommands() const override;
  int Open() override;
  int ApplyToolSettings(NativeModel::PBSize& materialSize, const NativeModel::Bridge::PBToolInfo& tool,
                        NativeModel::Bridge::PBMatMode matMode, bool pressureOverride, int pressure,
                        bool speedFlag) override;
  int LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                   NativeModel::Bridge::PBMatMode matMode, double materialLength) override;
  int PrepareMaterialSensing(RunningJob* interaction, NativeModel::Bridge::PBMatMode matMode) override;
  int EndMaterialSensing() override;
  using BrivexDevice::CreateCommand;
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;

 protected:
  // The narrowest material the machine's sensors find, in inches.
  virtual double MinimumMaterialWidth() const { return 4.8; }
};
