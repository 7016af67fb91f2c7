// The two-clamp members of the tangential-tool family (Brelloc, machine type 14, and
// Quorvin, type 15). They frame, initialise, detect tools and apply tool settings as the
// family's first machine does; what they add is their identity and tables, and loads
// guided by the material sensor: the sensor is switched on before a load, and a long
// matless load is first aligned over a short length.
#pragma once

#include "device/orvida_/OrvidaDevice.h"

class TwoClampDevice : public OrvidaDevice {
 public:
  // Feeds with the given speed and acceleration when both are above 0, else 4.0 and
  // 10.0. A matless load of 10 in or more is aligned over 10 in first; the first
  // failing code of the sensor-guided loads is returned.
  int LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                   NativeModel::Bridge::PBMatMode matMode, double materialLength) override;
  // Sends the material's mode, a width of 12 in and the interaction's length, then
  // switches the material sensor on (-45 when the machine does not take it). 0 without
  // an interaction; a unit device or a stopped bridge skips the switch.
  int PrepareMaterialSensing(RunningJob* interaction, NativeModel::Bridge::PBMatMode matMode) override;
  using BrivexDevice::CreateCommand;
  // Adds the edge-sensor read (48) and the machine mode (53) to the family's commands.
  std::unique_ptr<ICommand> CreateCommand(int commandId) override;

 protected:
  // Runs the family's constructor, then gives the device its machine type, device_type
  // text and that type's default tables, with no tool in the holder.
  TwoClampDevice(NativeModel::PBMachineType machineType, const char* deviceType);

  // The steps of the sensor-guided material loading these operations hand over to:
  // the loading module's sensor load and material size (each -2 while no loading
  // module is installed, so a load never claims work it did not do), and the machine's
  // material-sensor switch. Virtual so a test can record the order of the steps.
  virtual int LoadWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                              double feedAcceleration, NativeModel::Bridge::PBMatMode matMode);
  virtual int SendMaterialParameters(NativeModel::Bridge::PBMatMode matMode, float width, float height);
  virtual bool SwitchMaterialSensorOn();
};
