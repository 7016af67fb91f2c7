// Puts the loading module behind the device services.
#include "device/loading/MaterialLoadingServices.h"

#include "device/DeviceServices.h"

// The slots hold plain function pointers, so no object has to outlive this call. The callback
// writes these four slots and no others.
void InstallMaterialLoadingServices() {
  UpdateDeviceServices([](DeviceServices& services) {
    services.loadMaterialWithSensors = &material_loading::LoadMaterialWithSensors;
    services.tamselLoadMaterial = &material_loading::TamselLoadMaterial;
    services.setMaterialParameters = &material_loading::SetMaterialParameters;
    services.measureMaterialIfRequired = &material_loading::MeasureMaterialIfRequired;
  });
}
