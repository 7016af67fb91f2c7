// The program's callback table over the real transports: the open-transport entry
// takes the device record and chooses the worker by its connection (serial, HID,
// Bluetooth), the listing entry records the identified machines with their class
// defaults, and the Bluetooth discovery and pairing entries list machines and report
// the pairing; without the Bluetooth daemon both answer -36 at once. The workers and
// listings themselves are tested with the transport layer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "CountingBytes.h"
#include "FakeComputer.h"
#include "RunningFlagHook.h"
#include "ScriptedBluetoothInquiry.h"
#include "ScriptedHidDevice.h"
#include "ScriptedRfcomm.h"
#include "TestDeviceClasses.h"
#include "VirtualClock.h"
#include "base/BridgeRunning.h"
#include "bridge/BridgeCallbacks.h"
#include "fake_machine/FakeMachine.h"
#include "transport/ListedSerialPorts.h"
#include "transport/TransportWorkers.h"
#include "transport/UsbIdTables.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Pairing = ScriptedBluetoothInquiry::Pairing;

namespace {

// The location serves twice: as the record's port, and in decimal inside its key, where 0x01230000
// becomes "HID:19070976".
constexpr int32_t kHidLocation = 0x01230000;
// The same string names the scripted device and fills the record's key, because a Bluetooth record
// is found by its name.
const std::string kBluetoothMachine = "Ostrel3-0042";

// The fake machine's pty, listed as a serial port.
class OpenEntryOverSerial : public ::testing::Test {
 protected:
  // The port has to be listed before a test opens it. The key is the device path behind "USB: ",
  // with the space, the same form the listing entry gives its serial records.
  void SetUp() override {
    InstallRunningFlag(true);
    SetListedSerialPorts({machine.DevicePath()});
    info.key = "USB: " + machine.DevicePath();
  }
  // The open transport, the port list and the running flag outlive the fixture, so each is put
  // back here. The transport is closed first, while its port is still listed and the fake machine
  // still exists.
  void TearDown() override {
    CloseCurrentTransport();
    SetListedSerialPorts({});
    SetBridgeRunningFlag(true);
  }
  fake_machine::FakeMachine machine;
  IODeviceInfo info;
};

// One record goes through all three workers with only its connection type changed. Its key and
// path belong to a serial port throughout, so the differing results show that the connection type
// makes the choice, not the "USB: " in front of the key. The two opens that must fail come first,
// while no transport is open yet.
TEST_F(OpenEntryOverSerial, TakesTheDeviceRecord) {
  nb::PBCommonBridge envelope;
  nb::PBBrivexDeviceSerialized* device = envelope.mutable_device();
  device->set_key(info.key);
  device->set_lib_usb_port_str(machine.DevicePath());
  device->set_connection_type(nb::BLUETOOTH_CT);
  OpenTransportCallback(envelope);
  EXPECT_EQ(envelope.result(), nb::kDeviceNotOpen) << "the Bluetooth worker finds no paired device of that name";
  device->set_connection_type(nb::HID_CT);
  OpenTransportCallback(envelope);
  EXPECT_EQ(envelope.result(), nb::kDeviceInUse) << "the HID worker finds no device at that location";
  // Neither failed open may leave its key behind as the current transport.
  EXPECT_EQ(CurrentTransportKey(), "");

  device->set_connection_type(nb::USB_CT);
  OpenTransportCallback(envelope);
  EXPECT_EQ(envelope.result(), nb::kSuccess);
  EXPECT_EQ(CurrentTransportKey(), info.key);
}

// Two HID devices of the vendor, the machine at the second location.
class OpenEntryOverHid : public ::testing::Test {
 protected:
  // Both devices have the same vendor and product, so only the location tells them apart. The
  // neighbour one below is plugged first: an open that took the first match of the vendor would
  // get the wrong one.
  void SetUp() override {
    world.PlugHid(BrivexUsbVendorId, 35, kHidLocation - 1);
    world.PlugHid(BrivexUsbVendorId, 35, kHidLocation);
    info.key = "HID:" + std::to_string(kHidLocation);
  }
  FakeComputer world;
  ScriptedHidDevice device;
  VirtualClock clock;
  IODeviceInfo info;
};

TEST_F(OpenEntryOverHid, ChoosesTheHidWorkerForHidRecords) {
  nb::PBCommonBridge envelope;
  nb::PBBrivexDeviceSerialized* record = envelope.mutable_device();
  record->set_key(info.key);
  record->set_connection_type(nb::HID_CT);
  // The worker looks for this location. The product set below is 16 while the plugged device has
  // 35, and the open must still succeed.
  record->set_port(kHidLocation);
  record->set_vid(BrivexUsbVendorId);
  record->set_pid(16);  // a machine in HID mode: buffers carry the report byte
  OpenTransportCallback(envelope);
  ASSERT_EQ(envelope.result(), nb::kSuccess);
  EXPECT_EQ(CurrentTransportKey(), info.key);

  // The 65 bytes are one report byte and 64 bytes of data; the device must see a single report
  // holding the 64.
  const std::vector<uint8_t> packet = Counting(65);
  int status = 0;
  WriteCurrentTransport(packet.data(), 65, status, 15);
  EXPECT_EQ(status, nb::kSuccess);
  ASSERT_EQ(device.Written().size(), 1u);
  EXPECT_EQ(device.Written()[0].data.size(), 64u);

  // Two bytes arrive although 64 are asked for: the count handed back is what the report held, not
  // the size of the buffer.
  device.SendInputReport({0x07, 0x08});
  uint8_t reply[64];
  int got = 0;
  ReadCurrentTransport(64, reply, got, 1);
  EXPECT_EQ(got, 2);
  CloseCurrentTransport();
  EXPECT_FALSE(device.IsOpen());
}

class OpenEntryOverBluetooth : public ::testing::Test {
 protected:
  void SetUp() override { InstallRunningFlag(true); }
  VirtualClock clock;
};

// The record holds nothing but a key and a connection type, so the name in the key must be enough
// to reach the device. The frame has to arrive unchanged, with no report byte taken off as on HID,
// and closing must drop the connection.
TEST_F(OpenEntryOverBluetooth, ChoosesTheBluetoothWorker) {
  ScriptedRfcomm devices({{kBluetoothMachine, "A"}});
  nb::PBCommonBridge envelope;
  envelope.mutable_device()->set_key(kBluetoothMachine);
  envelope.mutable_device()->set_connection_type(nb::BLUETOOTH_CT);
  OpenTransportCallback(envelope);
  ASSERT_EQ(envelope.result(), nb::kSuccess);
  int status = 0;
  const uint8_t bytes[] = {0x31, 0x32};
  WriteCurrentTransport(bytes, 2, status, 15);
  EXPECT_EQ(status, nb::kSuccess);
  EXPECT_EQ(devices.ReceiveFrame(), (std::vector<uint8_t>{0x31, 0x32}));
  CloseCurrentTransport();
  EXPECT_EQ(devices.ConnectedAddress(), "");
}

class ListingEntry : public ::testing::Test {
 protected:
  FakeComputer world;
};

// Four machines are present and three are recorded, in the order serial, HID, Bluetooth. The HID
// key holds the location in decimal: 0x01200000 is 18874368.
TEST_F(ListingEntry, RecordsIdentifiedMachinesWithTheirDefaults) {
  world.PlugSerial("/dev/ttyACM0", 17);
  world.PlugHid(BrivexUsbVendorId, 33485, 0x01200000);
  world.Pair("Krennit-7");
  world.Pair("ostrel-1");  // listed, but of no machine type
  nb::PBCommonBridge envelope;
  EnumerateDevicesCallback(envelope);
  EXPECT_EQ(ListedKeys(envelope), (std::vector<std::string>{"USB: /dev/ttyACM0", "HID:18874368", "Krennit-7"}));
  ASSERT_EQ(envelope.device_list_size(), 3);

  // The product appears as a number and as bare hex text without a prefix: 17 gives "11". Both
  // type fields hold the machine's type, even though this one is on USB.
  const nb::PBBrivexDeviceSerialized& serial = envelope.device_list(0);
  EXPECT_EQ(serial.connection_type(), nb::USB_CT);
  EXPECT_EQ(serial.device_type_enum(), nm::ULMAR_MT);
  EXPECT_EQ(serial.device_type_bt(), nm::ULMAR_MT);
  EXPECT_EQ(serial.device_type(), "Ulmar");
  EXPECT_EQ(serial.lib_usb_port_str(), "/dev/ttyACM0");
  EXPECT_EQ(serial.vid(), BrivexUsbVendorId);
  EXPECT_EQ(serial.vid_hex(), "20d3");
  EXPECT_EQ(serial.pid(), 17);
  EXPECT_EQ(serial.pid_hex(), "11");
  EXPECT_EQ(serial.machine_class(), nm::MC_OSTRELER);
  EXPECT_EQ(serial.machine_mode().machinetypes_size(), 5);

  // The port repeats the location that the key spells in decimal, and opening a HID record depends
  // on it.
  const nb::PBBrivexDeviceSerialized& press = envelope.device_list(1);
  EXPECT_EQ(press.connection_type(), nb::HID_CT);
  EXPECT_EQ(press.port(), 0x01200000);
  EXPECT_EQ(press.device_type(), "Calvex");
  EXPECT_EQ(press.machine_class(), nm::MC_CALVEX);

  // A paired device offers only its name, so the type, the class and the fast mode all follow from
  // "Krennit-7".
  const nb::PBBrivexDeviceSerialized& bluetooth = envelope.device_list(2);
  EXPECT_EQ(bluetooth.connection_type(), nb::BLUETOOTH_CT);
  EXPECT_EQ(bluetooth.device_type_bt(), nm::ORVIDA_MT);
  EXPECT_EQ(bluetooth.machine_class(), nm::MC_KRENNIT);
  EXPECT_TRUE(bluetooth.supports_fast_mode());
}

class BluetoothEntries : public ::testing::Test {
 protected:
  void SetUp() override { InstallRunningFlag(true); }
  void TearDown() override { SetBridgeRunningFlag(true); }
  ScriptedBluetoothInquiry daemon;
  VirtualClock clock;
};

// The script names three devices and two are machines, so the list closes up: entry 1 is dev_3,
// not dev_2.
TEST_F(BluetoothEntries, ListMachinesAndReportPairing) {
  daemon.SetScript({true, {{"dev_1", "Ostrel3-0001"}, {"dev_2", "Headphones"}, {"dev_3", "Krennit-7"}}});
  nb::PBCommonBridge envelope;
  DiscoverBluetoothCallback(envelope);
  EXPECT_EQ(envelope.result(), nb::kSuccess);
  ASSERT_EQ(envelope.device_list_size(), 2) << "devices that are no machine are left out";
  const nb::PBBrivexDeviceSerialized& first = envelope.device_list(0);
  EXPECT_EQ(first.key(), "Ostrel3-0001");
  EXPECT_EQ(first.connection_type(), nb::BLUETOOTH_CT);
  EXPECT_EQ(first.device_type_enum(), nm::QUORVIN_MT);
  EXPECT_EQ(first.device_type_bt(), nm::QUORVIN_MT);
  EXPECT_EQ(envelope.device_list(1).device_type_enum(), nm::ORVIDA_MT);

  // Success only says that the inquiry found something. A host that wants to know whether there is
  // a machine has to look at the list size.
  daemon.SetScript({true, {{"dev_2", "Headphones"}}});
  nb::PBCommonBridge nothing;
  DiscoverBluetoothCallback(nothing);
  EXPECT_EQ(nothing.device_list_size(), 0);
  EXPECT_EQ(nothing.result(), nb::kSuccess) << "a device was found, even if no machine";

  daemon.SetScript({true, {{"dev_1", "Ostrel3-0001"}}, true, Pairing::kPairs});
  DiscoverBluetoothCallback(envelope);
  nb::PBCommonBridge pair;
  // The host names the machine as the discovery listed it; the daemon's own id, dev_1, is not in
  // the record.
  pair.mutable_device()->set_key("Ostrel3-0001");
  PairBluetoothCallback(pair);
  EXPECT_EQ(pair.result(), nb::kSuccess);
  // A pairing that fails answers 0 and not the -36 of a missing adapter, so the host can tell the
  // two apart.
  daemon.SetScript({true, {{"dev_1", "Ostrel3-0001"}}, true, Pairing::kFails});
  PairBluetoothCallback(pair);
  EXPECT_EQ(pair.result(), 0);
}

// The script still names a machine, so the empty list comes from the missing adapter and not from
// having nothing to find. No inquiry, no paired id and no time on the clock together show that the
// adapter is checked before any work or waiting starts.
TEST_F(BluetoothEntries, WithoutAnAdapterBothAnswerAtOnce) {
  daemon.SetScript({false, {{"dev_1", "Ostrel3-0001"}}});
  nb::PBCommonBridge envelope;
  DiscoverBluetoothCallback(envelope);
  EXPECT_EQ(envelope.result(), nb::kNoBluetoohAdapter);
  EXPECT_EQ(envelope.device_list_size(), 0);
  nb::PBCommonBridge pair;
  pair.mutable_device()->set_key("Ostrel3-0001");
  PairBluetoothCallback(pair);
  EXPECT_EQ(pair.result(), nb::kNoBluetoohAdapter);
  EXPECT_EQ(daemon.Inquiries(), 0);
  EXPECT_TRUE(daemon.PairedIds().empty());
  EXPECT_EQ(clock.Elapsed(), 0ms);
}

// No scripted daemon stands in here, so the callbacks take the real way to the system bus. The
// address set below replaces the usual one, which gives the same outcome on a computer that does
// have Bluetooth.
TEST(BluetoothEntriesOnThisComputer, AnswerAtOnceWithoutTheDaemon) {
  InstallRunningFlag(true);
  // Every wait of the discovery and the pairing goes by this clock: any would show.
  VirtualClock clock;
  // A bus address where no bus is: as on a computer without Bluetooth or without D-Bus.
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brivex-test-bus", 1);
  // Both calls must run before the variable is removed again; the checks wait until after that.
  nb::PBCommonBridge envelope;
  DiscoverBluetoothCallback(envelope);
  nb::PBCommonBridge pair;
  pair.mutable_device()->set_key("Ostrel3-0001");
  PairBluetoothCallback(pair);
  ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_EQ(envelope.result(), nb::kNoBluetoohAdapter);
  EXPECT_EQ(envelope.device_list_size(), 0);
  EXPECT_EQ(pair.result(), nb::kNoBluetoohAdapter);
  EXPECT_EQ(clock.Elapsed(), 0ms);
}

}  // namespace
