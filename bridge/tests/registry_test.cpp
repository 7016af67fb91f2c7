// The device registry and the device-list refresh, with test devices as the machine
// classes: which objects a listing keeps, re-keys, replaces and drops, the traffic file
// an open names, and the Bluetooth module's inner machine as the current device.
// Opening by key through the program's entries is tested in registry_open_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "TestDeviceClasses.h"
#include "TestDevices.h"
#include "base/BridgeRunning.h"
#include "device/DeviceRegistry.h"
#include "device/TransportAccess.h"
#include "device/channel/ChannelState.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/operations/DeviceListRefresh.h"
#include "fake_machine/FakeMachine.h"
#include "transport/TransportWorkers.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// Records the enumeration entry hands out, and how often it was asked.
struct ScriptedListing {
  // The list is a function-local static because the refresh takes Enumerate as a plain function,
  // which carries no state of its own. Returning it by reference lets a test edit one record in
  // place between two refreshes.
  static std::vector<nb::PBBrivexDeviceSerialized>& Records() {
    static std::vector<nb::PBBrivexDeviceSerialized> records;
    return records;
  }
  static int& Calls() {
    static int calls = 0;
    return calls;
  }
  // Appends copies of the scripted records and counts the call even when the script is empty, so a
  // count of 0 proves that the refresh did not ask for a listing.
  static void Enumerate(nb::PBCommonBridge& envelope) {
    ++Calls();
    for (const auto& record : Records()) *envelope.add_device_list() = record;
  }
  // Replacing the script also restarts the count, so Calls() tells how often the enumeration ran
  // since the last Set. Editing through Records() leaves the count alone.
  static void Set(std::vector<nb::PBBrivexDeviceSerialized> records) {
    Records() = std::move(records);
    Calls() = 0;
  }
};

// Both type fields get the same number, so a test that expects another Bluetooth type afterwards
// knows the refresh put it there. The cast is unchecked, which lets tests pass numbers without a
// registered class, such as 99.
nb::PBBrivexDeviceSerialized Listed(const std::string& key, int machineType,
                                    nb::PBConnectionType connection = nb::USB_CT, const std::string& port = "") {
  nb::PBBrivexDeviceSerialized record;
  record.set_key(key);
  record.set_connection_type(connection);
  record.set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
  record.set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
  record.set_lib_usb_port_str(port);
  return record;
}

// The status is checked with EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value. A failed refresh is therefore reported, and the test goes on with whatever the
// envelope holds.
nb::PBCommonBridge Refresh(bool bluetoothOnly = false) {
  nb::PBCommonBridge envelope;
  EXPECT_EQ(RefreshDeviceList(envelope, bluetoothOnly, &ScriptedListing::Enumerate), 1);
  return envelope;
}

class DeviceListRefresh : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so this set of classes is put up and taken down
  // around every one of them. A listed type outside the set gets no device object.
  TestDeviceClasses classes{{nm::ULMAR_MT, nm::ORVIDA_MT, nm::LIRRET_MT, nm::LIRRETXL_MT, nm::TAMSEL_MT, nm::BRELLOC_MT,
                             nm::QUORVIN_MT, nm::ZUBRIN_MT, nm::CLV_APP_MODE_MT, nm::AMBRIX_APP_MT}};
};

TEST_F(DeviceListRefresh, AKnownMachineKeepsItsObjectAndTakesFreshConnectionValues) {
  ScriptedListing::Set(
      {Listed("USB: /dev/ttyACM1", 7, nb::USB_CT, "/dev/ttyACM1"), Listed("Orvida-1", 11, nb::BLUETOOTH_CT)});
  const nb::PBCommonBridge first = Refresh();
  // The report comes in key order, not in the order of the script: the USB record was listed first
  // and is reported second.
  EXPECT_EQ(ListedKeys(first), (std::vector<std::string>{"Orvida-1", "USB: /dev/ttyACM1"}));
  const std::shared_ptr<BrivexDevice> kept = FindDeviceByName("USB: /dev/ttyACM1");
  ASSERT_TRUE(kept);
  kept->SetCommandCounter(41);  // state of the object the next listing must not lose

  // Changes the script in place, so key and type stay the same and just the port differs. Script
  // index 0 is the USB machine, which is index 1 in the sorted report checked below.
  ScriptedListing::Records()[0].set_port(77);
  const nb::PBCommonBridge second = Refresh();
  // Comparing pointers tells a kept object from an equal new one. The counter shows its state
  // survived, and the port shows its record was still refreshed.
  EXPECT_EQ(FindDeviceByName("USB: /dev/ttyACM1"), kept);
  EXPECT_EQ(kept->CommandCounter(), 41);
  EXPECT_EQ(kept->Record().port(), 77);
  EXPECT_EQ(ListedKeys(second), ListedKeys(first));
  EXPECT_EQ(second.device_list(1).port(), 77);
}

TEST_F(DeviceListRefresh, DropsVanishedMachinesKeepsTheFirstOfAKeyAndSkipsTypesWithoutAClass) {
  // Five records come down to two: the second B loses to the first, which the port tells apart,
  // and types 99 and -113 have no class to build a device from.
  ScriptedListing::Set({Listed("B", 7, nb::USB_CT, "/dev/first"), Listed("B", 7, nb::USB_CT, "/dev/second"),
                        Listed("A", 12), Listed("C", 99), Listed("D", -113)});
  EXPECT_EQ(ListedKeys(Refresh()), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(FindDeviceByName("B")->Record().lib_usb_port_str(), "/dev/first");

  ScriptedListing::Set({Listed("B", 7)});
  EXPECT_EQ(ListedKeys(Refresh()), std::vector<std::string>{"B"});
  EXPECT_FALSE(FindDeviceByName("A"));
}

TEST_F(DeviceListRefresh, BluetoothRecordsAreTypedByTheirNames) {
  // All three records claim type 7. The name turns Lirret-9 into LIRRET_MT, "headphones" matches
  // no machine and is left out, and the USB record stays although its key names no machine.
  ScriptedListing::Set({Listed("Lirret-9", 7, nb::BLUETOOTH_CT), Listed("headphones", 7, nb::BLUETOOTH_CT),
                        Listed("USB: /dev/ttyACM0", 7)});
  const nb::PBCommonBridge all = Refresh();
  EXPECT_EQ(ListedKeys(all), (std::vector<std::string>{"Lirret-9", "USB: /dev/ttyACM0"}));
  EXPECT_EQ(all.device_list(0).device_type_bt(), nm::LIRRET_MT);

  // The same script with the Bluetooth-only flag: the USB machine reported a moment ago is now
  // left out.
  EXPECT_EQ(ListedKeys(Refresh(true)), std::vector<std::string>{"Lirret-9"});
}

TEST_F(DeviceListRefresh, APlaceholderTakesTheKeyOfAVanishedMachineOfItsType) {
  ScriptedListing::Set({Listed("Tamsel-1", 13, nb::BLUETOOTH_CT), Listed("Zubrin-A", 16, nb::BLUETOOTH_CT),
                        Listed("Zubrin-B", 16, nb::BLUETOOTH_CT)});
  Refresh();
  // Holding this pointer keeps the old object alive across the refresh, so its address cannot be
  // reused and the comparison below is a real test of identity.
  const std::shared_ptr<BrivexDevice> before = FindDeviceByName("Zubrin-A");

  // Both Zubrin machines vanish; two placeholders of that type take the first vanished
  // key, the later one replacing the earlier. A placeholder of a type with nothing
  // vanished keeps its own key.
  nb::PBBrivexDeviceSerialized first = Listed("XXXXXXXXXXXX-1", 16, nb::USB_CT, "/dev/one");
  nb::PBBrivexDeviceSerialized second = Listed("XXXXXXXXXXXX-2", 16, nb::USB_CT, "/dev/two");
  // Tamsel-1 is still listed, so its key is not up for taking. The bare run of X has no suffix and
  // keeps its own key, although it is of type 16 and machines of that type vanished.
  ScriptedListing::Set({Listed("Tamsel-1", 13, nb::BLUETOOTH_CT), first, second, Listed("XXXXXXXXXXX", 16),
                        Listed("XXXXXXXXXXXX-3", 12)});
  const nb::PBCommonBridge listed = Refresh();
  EXPECT_EQ(ListedKeys(listed), (std::vector<std::string>{"Tamsel-1", "XXXXXXXXXXX", "XXXXXXXXXXXX-3", "Zubrin-A"}));
  const std::shared_ptr<BrivexDevice> after = FindDeviceByName("Zubrin-A");
  ASSERT_TRUE(after);
  EXPECT_EQ(after, before) << "the vanished machine's object is the one the key keeps";
  // The kept object carries the record of the later placeholder: /dev/one was written over by
  // /dev/two.
  EXPECT_EQ(after->Record().lib_usb_port_str(), "/dev/two");
  EXPECT_FALSE(FindDeviceByName("Zubrin-B"));
}

TEST_F(DeviceListRefresh, AnOpenDeviceIsAllThatIsReported) {
  ScriptedListing::Set({Listed("A", 7), Listed("B", 7)});
  Refresh();
  SetCurrentDevice(FindDeviceByName("B"));
  // Set restarts the call count, so the zero below speaks for the refresh made while B is open. C
  // would show up if that refresh still enumerated.
  ScriptedListing::Set({Listed("C", 7)});
  const nb::PBCommonBridge listed = Refresh();
  EXPECT_EQ(ListedKeys(listed), std::vector<std::string>{"B"});
  EXPECT_EQ(ScriptedListing::Calls(), 0);
  EXPECT_TRUE(FindDeviceByName("A")) << "the registry is not touched while a device is open";
}

TEST_F(DeviceListRefresh, UnitDevicesAloneInKeyOrder) {
  SetUnitDevicesState(nb::UDS_ENABLE_ONLY_UNIT_DEVICES);
  ScriptedListing::Set({Listed("A", 7)});
  const nb::PBCommonBridge listed = Refresh();
  EXPECT_EQ(ScriptedListing::Calls(), 0);
  EXPECT_EQ(ListedKeys(listed),
            (std::vector<std::string>{"Ambrix-UNIT", "Brelloc-UNIT", "Calvex-UNIT", "Krennit-UNIT", "Lirret-UNIT",
                                      "Quorvin-UNIT", "Tams-UNIT", "Yelt-UNIT", "Zubrin-UNIT"}));
  for (const auto& record : listed.device_list()) EXPECT_TRUE(FindDeviceByName(record.key())->IsUnitDevice());
  // The indexes used here follow the key order checked above: 0 is Ambrix-UNIT, 2 is Calvex-UNIT
  // and 8 is Zubrin-UNIT.
  const nb::PBBrivexDeviceSerialized& calvex = listed.device_list(2);
  EXPECT_EQ(calvex.device_type(), "Calvex");
  EXPECT_EQ(calvex.connection_type(), nb::HID_CT);
  EXPECT_EQ(calvex.machine_class(), nm::MC_CALVEX);
  EXPECT_EQ(listed.device_list(0).device_type(), "Ambrix_120");
  EXPECT_EQ(listed.device_list(8).connection_type(), nb::BLUETOOTH_CT);

  SetUnitDevicesState(nb::UDS_ENABLE);
  // Nine unit devices and the scripted A make ten.
  EXPECT_EQ(Refresh().device_list_size(), 10);
  SetUnitDevicesState(nb::UDS_RECORD);
  // In the recording state the unit devices leave the list again and the enumerated machine
  // remains.
  EXPECT_EQ(ListedKeys(Refresh()), std::vector<std::string>{"A"});
}

TEST(DeviceFactory, HeatPressClassesNameTheirSize) {
  EXPECT_STREQ(BuiltInDeviceClass(nm::AMBRIX_230_MT).deviceType, "Ambrix_230");
  EXPECT_STREQ(BuiltInDeviceClass(nm::AMBRIX_APP_230_MT).deviceType, "Ambrix_230");
  EXPECT_STREQ(BuiltInDeviceClass(nm::AMBRIX_MT).deviceType, "Ambrix_120");
  // This class has no type name, and the field is a null pointer rather than an empty string, so
  // it must be checked before it is read as text.
  EXPECT_EQ(BuiltInDeviceClass(nm::CLV_APP_MODE_MT).deviceType, nullptr);

  TestDeviceClasses classes{{nm::AMBRIX_230_MT}};
  // Listed sets neither the device type nor the bootloader flag, so both values checked below come
  // from creating the device.
  nb::PBBrivexDeviceSerialized record = Listed("HID:5", nm::AMBRIX_230_MT, nb::HID_CT);
  const std::shared_ptr<BrivexDevice> device = CreateDeviceForRecord(record);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Record().device_type(), "Ambrix_230");
  EXPECT_TRUE(device->Record().bootloader()) << "a HID connection is the bootloader";
}

// A Bluetooth module in front of its machine.
class TestBluetoothModule : public TestDevice, public IInnerDeviceHolder {
 public:
  TestBluetoothModule() { Record().set_device_type_enum(nm::BLUETOOTH_MODULE_MT); }
  std::shared_ptr<BrivexDevice> GetInnerDevice() const override { return inner; }
  void ReleaseInnerDevice() override { inner.reset(); }
  // Empty until a test sets it, which stands for a module whose machine is not identified yet.
  std::shared_ptr<BrivexDevice> inner;
};

TEST(CurrentDevice, ABluetoothModuleGivesItsIdentifiedMachineOnly) {
  auto module = std::make_shared<TestBluetoothModule>();
  SetCurrentDevice(module);
  EXPECT_FALSE(GetCurrentDevice());
  // The machine is set after the module became current, so GetCurrentDevice has to ask the module
  // at each call instead of keeping what it found at first.
  module->inner = std::make_shared<TestDevice>();
  EXPECT_EQ(GetCurrentDevice(), module->inner);

  // This device has the module's type but does not implement IInnerDeviceHolder, so there is no
  // inner machine to ask for.
  auto unknownFront = std::make_shared<TestDevice>();
  unknownFront->Record().set_device_type_enum(nm::BLUETOOTH_MODULE_MT);
  SetCurrentDevice(unknownFront);
  EXPECT_FALSE(GetCurrentDevice()) << "the module itself is never the current device";
  // The current device outlives the test, so it is cleared here for the tests that follow.
  SetCurrentDevice(nullptr);
}

// The clock of the traffic file names: 1 March 2024, 09:15:00 local time.
std::chrono::system_clock::time_point FixedLocalTime() {
  // tm_year counts from 1900 and tm_mon from 0, so 2 is March. With tm_isdst at -1, mktime works
  // out daylight saving itself, and the local time comes out the same in any time zone.
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 9;
  local.tm_min = 15;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(TrafficFileName, TellsTheOpeningTimeTheMachineItsSerialAndTheFileNumber) {
  SetTrafficLogClock(&FixedLocalTime);
  SetTrafficLogFolder("/tmp/logs");
  struct Case {
    const char* key;
    nb::PBConnectionType connection;
    int machineType;
    const char* name;
  };
  // The Bluetooth case is named by its key, the USB and HID cases by the name of their machine
  // type. Type 6 has none, so its part stays empty and two underscores meet.
  const Case cases[] = {
      {"Lirret-UNIT", nb::BLUETOOTH_CT, 12, "/tmp/logs/2024_03_01_09_15_00_Lirret-UNIT_ABC_0.bdtlog"},
      {"USB: /dev/ttyACM0", nb::USB_CT, 12, "/tmp/logs/2024_03_01_09_15_00_LIRRET_MT_ABC_0.bdtlog"},
      {"HID:1", nb::HID_CT, -101, "/tmp/logs/2024_03_01_09_15_00_CLV_APP_MODE_MT_ABC_0.bdtlog"},
      {"USB: x", nb::USB_CT, 6, "/tmp/logs/2024_03_01_09_15_00__ABC_0.bdtlog"},  // a type without a name
  };
  for (const Case& c : cases) {
    StartDeviceTrafficLog(c.key, c.connection, "ABC", c.machineType, 0);
    EXPECT_EQ(DeviceTrafficLogPath(), c.name);
  }
  SetTrafficLogFolder("");
  StartDeviceTrafficLog("Lirret-UNIT", nb::BLUETOOTH_CT, "ABC", 12, 0);
  EXPECT_EQ(DeviceTrafficLogPath(), "") << "no folder, no file";
  // Clock and folder settings outlive the test, so the fixed clock is taken out again.
  SetTrafficLogClock(nullptr);
}

}  // namespace
