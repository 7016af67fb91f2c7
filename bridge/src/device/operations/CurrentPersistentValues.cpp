// The current device's persistent values, as the host's jobs and cut-path planning
// read, try and keep them.
#include "device/operations/CurrentPersistentValues.h"

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/PersistentValues.h"

int ReadCurrentPersistentValue(uint16_t index, uint32_t& firstWord, uint32_t& valueWord) {
  // The shared_ptr from GetCurrentDevice lasts until the call returns, which keeps the device
  // alive during the exchange. Without a current device a null pointer is passed on.
  return ReadPersistentValue(GetCurrentDevice().get(), index, firstWord, valueWord);
}

int WriteCurrentPersistentValue(uint16_t index, uint32_t value) {
  return WritePersistentValue(GetCurrentDevice().get(), index, value);
}

int RestoreCurrentPersistentValue(uint16_t index, uint32_t value) {
  // The flag is raised only if it was down and lowered again afterwards, so a running bridge is
  // never stopped here.
  const bool stopped = !IsBridgeRunning();
  if (stopped) SetBridgeRunning(true);
  const int result = WriteCurrentPersistentValue(index, value);
  if (stopped) SetBridgeRunning(false);
  return result;
}

int CommitCurrentPersistentValues() { return CommitPersistentValues(GetCurrentDevice().get()); }
