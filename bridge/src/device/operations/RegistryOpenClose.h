// Opening a registered device by its key and closing every device, as the host's
// requests, the interactions and the firmware operations do; the registry's map and
// current device are below (../DeviceRegistry.h).
#pragma once

#include <string>

// With `notify`, first closes the open transport through the frame; then closes every
// device (each with notify) and clears the current device. Always 1.
int CloseAllDevices(bool notify);

// Zeroes the byte counters and the traffic-log file number, then opens the device of
// this key and makes it current: -4 (kUnableToFindDevice) for an unknown key, else the
// open's result. A failed open (or a bridge stopped meanwhile) forgets the traffic-log
// file, closes every device and leaves none current. It does not close a device that
// is current: callers close all first.
int OpenDeviceByName(const std::string& name);

// Bridge shutdown: closes every device (notify), clears the current one and empties
// the registry.
void ShutdownDeviceRegistry();
