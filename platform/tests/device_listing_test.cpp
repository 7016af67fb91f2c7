// The USB location ids behind device keys, and the listings on a machine that may have
// no USB machines, no Bluetooth adapter and no system bus at all.
#include <gtest/gtest.h>

#include <set>

#include "platform/BluetoothDevices.h"
#include "platform/HidDevices.h"
#include "platform/UsbDevices.h"

namespace {

TEST(UsbLocationId, OneDigitPerHubPortBelowTheBusByte) {
  struct Case {
    int bus;
    const char* ports;
    uint32_t id;
  };
  const Case cases[] = {
      {1, "2.3", 0x01230000u},   {3, "1", 0x03100000u},   {1, "1.2.3.4.5.6", 0x01123456u},
      {2, "15.15", 0x02FF0000u}, {200, "4", 0xC8400000u},  // reads back negative as a signed id
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(platform::UsbLocationId(c.bus, c.ports)), c.id) << c.bus << "-" << c.ports;
  }
}

TEST(UsbLocationId, PathsBeyondTheDigitFormStayApartAndKeepTheirBus) {
  // Ports above 15 and hubs more than six deep cannot be digits; they must still give
  // ids of their own on their own bus.
  const char* unusual[] = {"1.16", "16.1", "1.1.6", "1.2.3.4.5.6.7", "1.2.3.4.5.6.8", "26"};
  std::set<int32_t> ids;
  for (const char* ports : unusual) {
    const int32_t id = platform::UsbLocationId(5, ports);
    EXPECT_EQ(static_cast<uint32_t>(id) >> 24, 5u) << ports;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), std::size(unusual));
  EXPECT_EQ(platform::UsbLocationId(5, "1.16"), platform::UsbLocationId(5, "1.16"));
}

TEST(DeviceListings, AnswerWithoutDevicesAdapterOrBus) {
  EXPECT_NO_THROW(platform::ListUsbDevices());
  EXPECT_NO_THROW(platform::ListHidDevices(0x20D3));
  EXPECT_TRUE(platform::ListHidDevices(0).empty());
  EXPECT_NO_THROW(platform::ListPairedBluetoothNames());
}

}  // namespace
