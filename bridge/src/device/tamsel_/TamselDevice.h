// The large-format machine of the tangential-tool family (machine type 13): an Orvida
// machine with two clamps and a command set of its own for material handling (load,
// pinch arms, material border, sensor states, cut limits), fans, machine modes, axis
// homing and an external memory the plan-based cut streams its path records into.
#pragma once

#include "device/orvida_/OrvidaDevice.h"

class TamselDevice : public OrvidaDevice {
 public:
  TamselDevice();
  explicit TamselDevice(const DeviceRecord& record);

  int ApplyToolSettings(NativeModel::PBSize& materialSize, const NativeModel::Bridge::PBToolInfo& tool,
                        NativeModel::Bridge::PBMatMode matMode, bool pressureOverride, int pressure,
                        bool speedFlag) override;
  // The machine's tool code read through the base table; the machine is not asked.
  NativeModel::PBToolType SelectToolState(int machineToolCode) override;
  int LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                   NativeModel::Bridge::PBMatMode matMode, double materialLength) override;
  int LoadMaterialVariant(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                          NativeModel::Bridge::PBMatMode matMode, double materialLength, bool skip) override;
  int PrepareMaterialSensing(RunningJob* interaction, NativeModel::Bridge::PBMatMode matMode) override;
  using BrivexDevice::CreateCommand;
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;
};
