/*
 * Passes material loading, measuring and size setting on to the functions held by the current
 * device services. Each call fetches the services again, so nothing is remembered here between
 * calls. An empty entry gives kNotSupported; otherwise the arguments go through unchanged and the
 * entry's own result comes back.
 */
#include "device/MaterialSensing.h"

#include "device/DeviceServices.h"

namespace nb = NativeModel::Bridge;

int LoadMaterialWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                            double feedAcceleration, nb::PBMatMode matMode) {
  const auto services = CurrentDeviceServices();
  if (!services->loadMaterialWithSensors) return nb::kNotSupported;
  return services->loadMaterialWithSensors(loaded, interaction, aligning, length, feedSpeed, feedAcceleration,
                                           matMode);
}

int TamselLoadMaterial(bool& loaded, RunningJob* interaction, bool aligning, nb::PBMatMode matMode,
                       BrivexDevice* device, double materialLength, double targetLength, double feedSpeed,
                       double feedAcceleration, float& measuredLength) {
  const auto services = CurrentDeviceServices();
  // On this exit `loaded` and `measuredLength` keep the caller's values, so they mean something
  // only if they were set before the call or the result is not kNotSupported.
  if (!services->tamselLoadMaterial) return nb::kNotSupported;
  return services->tamselLoadMaterial(loaded, interaction, aligning, matMode, device, materialLength, targetLength,
                                      feedSpeed, feedAcceleration, measuredLength);
}

int MeasureMaterialIfRequired(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                              double feedAcceleration, nb::PBMatMode matMode) {
  const auto services = CurrentDeviceServices();
  // A missing entry is reported as kNotSupported, not as a measurement that was not required, so a
  // caller for whom measuring is optional has to tell the two apart.
  if (!services->measureMaterialIfRequired) return nb::kNotSupported;
  return services->measureMaterialIfRequired(loaded, interaction, aligning, length, feedSpeed, feedAcceleration,
                                             matMode);
}

int SetMaterialParameters(nb::PBMatMode matMode, float width, float height) {
  const auto services = CurrentDeviceServices();
  if (!services->setMaterialParameters) return nb::kNotSupported;
  return services->setMaterialParameters(matMode, width, height);
}
