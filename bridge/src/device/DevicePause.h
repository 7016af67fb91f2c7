// Every wait of the device layer (retry pauses, polling cycles, light sequences) goes
// through here, so tests can run the real loops without sitting out their pauses.
#pragma once

#include <chrono>
#include <functional>

using DevicePauser = std::function<void(std::chrono::milliseconds)>;

void PauseDevice(std::chrono::milliseconds duration);
// Replaces the sleeping; an empty function restores it.
void SetDevicePauser(DevicePauser pauser);
