// Looking the grams of a position up in the stored pressure tables, as the host's
// device command does.
#include "device/operations/StoredPressureLookup.h"

#include <cstdint>
#include <memory>

#include "device/BrivexDevice.h"
#include "device/StoredPressures.h"

namespace nb = NativeModel::Bridge;

int LookupStoredPressure(int position, int toolType) {
  const std::shared_ptr<BrivexDevice> device = CurrentDeviceWithStoredPressures(false);
  if (!device) return 0;
  const auto rows = StoredPressureRowsForTool(*device, toolType);
  const nb::PBPressureTableRow* previous = nullptr;
  for (const auto* row : rows) {
    if (static_cast<int64_t>(row->encoder_pos_mm()) >= position) {
      // A row without grams says nothing: the one below it stands in.
      if (row->grams() == 0 && previous != nullptr) return static_cast<int>(previous->grams());
      return static_cast<int>(row->grams());
    }
    previous = row;
  }
  return previous != nullptr ? static_cast<int>(previous->grams()) : 0;
}
