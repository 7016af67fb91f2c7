// Device listing over fake USB, HID and Bluetooth sources: which devices each part
// lists under which key, and the test serial ports setting. The records the program's
// enumeration entry makes of them are tested in program_callbacks_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "FakeComputer.h"
#include "NativeModel.Bridge.pb.h"
#include "RunningFlagHook.h"
#include "base/BridgeRunning.h"
#include "settings/TestSerialPorts.h"
#include "transport/DeviceEnumeration.h"
#include "transport/ListedSerialPorts.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// Lower-case name prefixes, as the identification collects them for the machines.
const std::vector<std::string> kBluetoothNamePrefixes = {"lirret", "krennit", "ostrel3", "quorvin"};

// Runs one listing into an empty list, with the serial-mode ids, the HID-mode ids and the name
// prefixes. The parts append to the same list, so its order shows which part ran first.
std::vector<IODeviceInfo> Enumerate() {
  const std::vector<std::string> prefixes = kBluetoothNamePrefixes;
  std::vector<IODeviceInfo> list;
  EnumerateUsbHidSerialDevices(list, SerialModeUsbIds(), HidModeUsbIds(), prefixes);
  return list;
}

// Reduces a listing to its keys in listing order, so comparing the result checks the order as well
// as the content.
std::vector<std::string> Keys(const std::vector<IODeviceInfo>& list) {
  std::vector<std::string> keys;
  for (const IODeviceInfo& info : list) keys.push_back(info.key);
  return keys;
}

// Owns the fake computer. GoogleTest builds a new fixture object for each test, so a test plugs in
// all the devices it expects to see.
class Enumeration : public ::testing::Test {
 protected:
  FakeComputer world;
};

// The devices are plugged in and paired in a different order from the expected one, so the order
// found comes from the enumeration and not from the setup.
TEST_F(Enumeration, SerialThenHidThenBluetoothEachUnderItsKey) {
  world.Pair("LIRRET-0042");  // a known prefix in capitals
  world.Pair("Kitchen speaker");
  world.PlugHid(BrivexUsbVendorId, 35, 0x01200000);
  world.PlugHid(kUsbSerialBridgeVendorId, 258, 0x02100000);  // the lower vendor id is asked first
  world.PlugSerial("/dev/ttyACM3", 36);
  world.PlugSerial("/dev/ttyACM4", 99);  // no machine of ours

  const std::vector<IODeviceInfo> list = Enumerate();
  // A HID key holds the location in decimal: 0x02100000 gives 34603008 and 0x01200000 gives
  // 18874368. The speaker and product 99 are missing because they match no prefix and no table
  // entry.
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"USB: /dev/ttyACM3", "HID:34603008", "HID:18874368", "LIRRET-0042"}));
  ASSERT_EQ(list.size(), 4u);

  const IODeviceInfo& serial = list[0];
  EXPECT_EQ(serial.kind, kSerialTransport);
  EXPECT_EQ(serial.portPath, "/dev/ttyACM3");
  EXPECT_EQ(serial.vendorId, BrivexUsbVendorId);
  // The id texts are lower-case hex without prefix or padding: product 36 becomes "24" here and
  // product 258 becomes "102" below.
  EXPECT_EQ(serial.vendorIdText, "20d3");
  EXPECT_EQ(serial.productIdText, "24");
  EXPECT_EQ(serial.port, 0);
  EXPECT_FALSE(serial.useReportOffset);
  EXPECT_EQ(serial.status, 1);

  const IODeviceInfo& heatPress = list[1];
  EXPECT_EQ(heatPress.kind, kHidTransport);
  // For HID the port field carries the location as a number, while a serial entry leaves it at 0
  // and fills portPath instead.
  EXPECT_EQ(heatPress.port, 0x02100000);
  EXPECT_EQ(heatPress.productIdText, "102");
  EXPECT_FALSE(heatPress.useReportOffset);
  EXPECT_TRUE(heatPress.portPath.empty());
  EXPECT_TRUE(list[2].useReportOffset);

  EXPECT_EQ(list[3].kind, kBluetoothTransport);
  EXPECT_EQ(list[3].vendorId, 0);
  EXPECT_TRUE(list[3].vendorIdText.empty());
}

TEST_F(Enumeration, EachPartListsOnlyItsOwnTable) {
  // Product 16 is a machine in HID mode: a serial port of it is not listed, its HID
  // device is.
  world.PlugSerial("/dev/ttyACM0", 16);
  world.PlugHid(BrivexUsbVendorId, 16, 0x01300000);
  world.PlugHid(BrivexUsbVendorId, 17, 0x01400000);  // the serial-mode id over HID
  EXPECT_EQ(Keys(Enumerate()), std::vector<std::string>{"HID:19922944"});
}

// With no port path the key falls back to the location, written in hex without leading zeros:
// 0x01230000 gives "1230000".
TEST_F(Enumeration, SerialKeysComeFromTheLastPortOrTheLocation) {
  world.PlugSerial("", 17, BrivexUsbVendorId, 0x01230000);
  world.Usb().emplace_back();
  platform::UsbDeviceInfo& composite = world.Usb().back();
  composite.vendorId = BrivexUsbVendorId;
  composite.productId = 19;
  // The ports are out of order on purpose. The one numbered 2 must win, although the one numbered
  // 1 stands last in the list.
  composite.serialPorts = {{0, "/dev/ttyACM5"}, {2, "/dev/ttyACM7"}, {1, "/dev/ttyACM6"}};

  const std::vector<IODeviceInfo> list = Enumerate();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].key, "USB: 1230000");
  EXPECT_TRUE(list[0].portPath.empty());
  EXPECT_EQ(list[1].key, "USB: /dev/ttyACM7");
  EXPECT_EQ(list[1].portPath, "/dev/ttyACM7");
}

// Three equal products stay separate entries because their locations differ; the one without a
// location is left out.
TEST_F(Enumeration, HidDevicesAreToldApartByPlaceAndNeedOne) {
  world.PlugHid(BrivexUsbVendorId, 16, 0x01100000);
  world.PlugHid(BrivexUsbVendorId, 16, 0x01200000);
  world.PlugHid(BrivexUsbVendorId, 16, std::nullopt);  // not on USB
  // A location with the top bit set is kept as a signed number, so 0xC8100000 gives the key
  // -938475520.
  world.PlugHid(BrivexUsbVendorId, 16, static_cast<int32_t>(0xC8100000u));
  EXPECT_EQ(Keys(Enumerate()), (std::vector<std::string>{"HID:17825792", "HID:18874368", "HID:-938475520"}));

  // The devices are still plugged in, so the empty list comes from the cleared running flag alone.
  SetBridgeRunningFlag(false);
  EXPECT_TRUE(Enumerate().empty());
}

// Enumerate is called here for its side effect: a listing replaces the set of ports that may be
// opened. The second listing, after the unplugging, therefore withdraws ttyACM0.
TEST_F(Enumeration, OnlyListedSerialPortsMayBeOpened) {
  world.PlugSerial("/dev/ttyACM0", 17);
  world.PlugSerial("/dev/ttyACM1", 99);
  Enumerate();
  EXPECT_TRUE(IsListedSerialPort("/dev/ttyACM0"));
  EXPECT_FALSE(IsListedSerialPort("/dev/ttyACM1"));
  EXPECT_FALSE(IsListedSerialPort(""));
  world.UnplugEverything();
  Enumerate();
  EXPECT_FALSE(IsListedSerialPort("/dev/ttyACM0"));
}

// The two ids are taken from the end of an entry, so "/tmp/a:b" may hold a colon. Refused are an
// empty entry, a path that does not start with a slash, a missing id, five hex digits, "zz" and an
// empty path. Both "11" and "0011" are hex for 17.
TEST(TestSerialPortsSetting, EntriesOfTheRightFormOnly) {
  const std::vector<TestSerialPort> ports = ParseTestSerialPorts(
      "/dev/pts/3:20d3:11,,/tmp/a:b:20D3:0011, relative:20d3:11,/x:20d3,/y:12345:11,"
      "/z:zz:11,:20d3:11,/w:10c4:21");
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].path, "/dev/pts/3");
  EXPECT_EQ(ports[0].vendorId, 0x20d3);
  EXPECT_EQ(ports[0].productId, 17);
  EXPECT_EQ(ports[1].path, "/tmp/a:b");
  EXPECT_EQ(ports[1].productId, 17);
  EXPECT_EQ(ports[2].vendorId, kUsbSerialBridgeVendorId);
  EXPECT_TRUE(ParseTestSerialPorts("").empty());
}

TEST(TestSerialPortsSetting, AddsItsPortsToTheSystemsUsbDevices) {
  // This test has no fixture, so it sets the running flag itself; a listing with the flag cleared
  // comes back empty.
  InstallRunningFlag(true);
  ::setenv(kTestSerialPortsVariable, "/dev/fake-machine-0:20d3:11", 1);
  std::vector<IODeviceInfo> list;
  ListUsbSerialDevices(list, SerialModeUsbIds());
  ::unsetenv(kTestSerialPortsVariable);
  std::vector<std::string> keys = Keys(list);
  // Searches instead of comparing the whole list, because the computer running the test may have
  // matching devices of its own.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "USB: /dev/fake-machine-0"), keys.end());
  EXPECT_TRUE(IsListedSerialPort("/dev/fake-machine-0"));
  // The listed ports outlive the test, so the fake path is taken out again before other tests run.
  SetListedSerialPorts({});
}

// Refused are entries with no name, a path that does not start with a slash, or no path at all.
// Unlike the serial setting, the split is made at the first colon, so here it is the path that may
// contain more of them.
TEST(TestBluetoothPortsSetting, EntriesOfTheRightFormOnly) {
  const std::vector<TestBluetoothPort> ports =
      ParseTestBluetoothPorts("lirret test:/tmp/m/rfcomm,,:/tmp/x,orvida:relative,orvida:,brivex 2:/a:b");
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].name, "lirret test");
  EXPECT_EQ(ports[0].path, "/tmp/m/rfcomm");
  EXPECT_EQ(ports[1].name, "brivex 2");
  EXPECT_EQ(ports[1].path, "/a:b") << "the name ends at the first colon";
  EXPECT_TRUE(ParseTestBluetoothPorts("").empty());
}

// Ports from the setting pass through the same name filter as paired devices: "lirret test" starts
// with the given prefix, "unknown maker" does not.
TEST(TestBluetoothPortsSetting, ListsItsPortsAsPairedDevices) {
  ::setenv(kTestBluetoothPortsVariable, "lirret test:/tmp/fake-machine/rfcomm,unknown maker:/tmp/other", 1);
  std::vector<IODeviceInfo> list;
  ListPairedBluetoothDevices(list, {"lirret"});
  ::unsetenv(kTestBluetoothPortsVariable);
  ASSERT_EQ(Keys(list), std::vector<std::string>{"lirret test"}) << "names of no known machine stay out";
  EXPECT_EQ(list[0].kind, kBluetoothTransport);
}

}  // namespace
