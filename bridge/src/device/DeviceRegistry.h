// The current device of the bridge: the one that interactions and host commands talk
// to. The registry of all known devices builds on this.
#pragma once

#include <memory>

class BrivexDevice;

// The current device, or null; taken under the device mutex.
std::shared_ptr<BrivexDevice> GetCurrentDevice();
// Makes `device` current (null clears it).
void SetCurrentDevice(std::shared_ptr<BrivexDevice> device);
