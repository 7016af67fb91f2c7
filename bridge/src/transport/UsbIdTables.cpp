// The USB id tables.
#include "transport/UsbIdTables.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int32_t kSerialModeProducts[] = {17, 32, 19, 34, 21, 23, 36, 38, 40, 50};
// Each is the serial-mode id less one, but for 25 beside 32.
constexpr int32_t kHidModeProducts[] = {16, 25, 18, 33, 20, 22, 35, 37, 39, 49};
// HidModeUsbIds writes two rows for each of these, one under the bridge chip's vendor id and one
// under the machines' own, so the seven ids give fourteen rows.
constexpr int32_t kHeatPressProductsOnBoth[] = {33485, 257, 258, 259, 260, 261, 262};
constexpr int32_t kHeatPressProductsOwnVendor[] = {513, 512, 33487, 515, 514};

}  // namespace

std::vector<UsbIdEntry> SerialModeUsbIds() {
  std::vector<UsbIdEntry> table;
  for (const int32_t product : kSerialModeProducts) table.push_back({BrivexUsbVendorId, product, false});
  return table;
}

std::vector<UsbIdEntry> HidModeUsbIds() {
  std::vector<UsbIdEntry> table;
  // Takes its ids from the array ProductUsesReportOffset searches, so a product added there
  // changes both the row's flag and that answer.
  for (const int32_t product : kHidModeProducts) table.push_back({BrivexUsbVendorId, product, true});
  for (const int32_t product : kHeatPressProductsOnBoth) {
    table.push_back({kUsbSerialBridgeVendorId, product, false});
    table.push_back({BrivexUsbVendorId, product, false});
  }
  for (const int32_t product : kHeatPressProductsOwnVendor) table.push_back({BrivexUsbVendorId, product, false});
  return table;
}

// The product id alone does not settle a row: 257 stands in the HID table under two vendor ids.
UsbIdEntry FindUsbIdEntry(const std::vector<UsbIdEntry>& table, int32_t vendorId, int32_t productId) {
  const auto found = std::find_if(table.begin(), table.end(), [&](const UsbIdEntry& row) {
    return row.vendorId == vendorId && row.productId == productId;
  });
  return found == table.end() ? UsbIdEntry{} : *found;
}

bool ProductUsesReportOffset(int32_t productId) {
  return std::find(std::begin(kHidModeProducts), std::end(kHidModeProducts), productId) != std::end(kHidModeProducts);
}

std::string UsbIdText(int32_t id) {
  char digits[16];
  // The cast makes a negative id print as its unsigned value, so -1 gives "ffffffff"; eight digits
  // are the most 32 bits need, well inside the buffer.
  const auto end = std::to_chars(digits, digits + sizeof(digits), static_cast<uint32_t>(id), 16).ptr;
  return std::string(digits, end);
}
