/*
 * Names the record Calvex before the second constructor loads the given one.
 */
#include "device/lirret_/CalvexDevice.h"

CalvexDevice::CalvexDevice() { Record().set_device_type("Calvex"); }

CalvexDevice::CalvexDevice(const DeviceRecord& record) : CalvexDevice() { LoadFromSerialized(record); }
