// Writing a machine's serial number, as the host's device command and the heat-press
// firmware update do.
#include "device/operations/SerialNumberWrite.h"

#include "device/BrivexDevice.h"
#include "device/HeatPressExchange.h"
#include "device/PersistentValues.h"
#include "device/SerialNumbers.h"
#include "device/operations/HeatPressInfoAndWrites.h"

namespace nb = NativeModel::Bridge;

int WriteSerialNumber(BrivexDevice* device, const std::string& serial) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  const int type = device->MachineType();
  if (type == kCalvexAppType || type == kAmbrixAppType) {
    return WriteHeatPressSerial(*device, serial);
  }
  if (device->IsHeatPress()) return nb::kNotSupported;
  if (serial.size() < kCutterSerialLength) return nb::kInvalidCommand;

  for (int k = 0; k < kSerialIndexCount; ++k) {
    uint32_t value = 0;
    for (int c = 0; c < kCharactersPerIndex; ++c) {
      value |= static_cast<uint32_t>(static_cast<uint8_t>(serial[kCharactersPerIndex * k + c])) << (8 * c);
    }
    // On the device that was checked above, not whichever is current by then.
    const int result = WritePersistentValue(device, static_cast<uint16_t>(kFirstSerialIndex + k), value);
    if (result != nb::kSuccess) return result;
  }
  return CommitPersistentValues(device);
}
