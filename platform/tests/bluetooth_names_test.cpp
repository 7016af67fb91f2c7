// Paired Bluetooth names read from a stand-in Bluetooth daemon on a private bus: only
// paired devices with a name, in the daemon's order; nothing, and no error, while no
// daemon owns the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrivateBus.h"
#include "platform/BluetoothDevices.h"

namespace {

TEST(PairedBluetoothNames, OnlyPairedNamedDevicesInTheDaemonsOrder) {
  if (!PrivateSystemBus::Possible()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  PrivateSystemBus bus;
  ASSERT_TRUE(bus.Started()) << "the private bus did not start";

  EXPECT_TRUE(platform::ListPairedBluetoothNames().empty()) << "no daemon owns org.bluez yet";

  FakeBluez daemon;
  ASSERT_TRUE(daemon.Ready());
  EXPECT_EQ(platform::ListPairedBluetoothNames(), (std::vector<std::string>{"Lirret-0042", "Tams 2"}));
  const std::vector<platform::PairedBluetoothDevice> devices = platform::ListPairedBluetoothDevices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].address, "00:11:22:33:44:55");
}

}  // namespace
