// The device's record and identity: the firmware number, the record taken from the host
// or the device list and handed back, the class defaults chosen by machine type, the
// machine's tool codes and when requests are marked enciphered.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "device/DeviceServices.h"
#include "device/ulmar_/UlmarDevice.h"

namespace nb = NativeModel::Bridge;

namespace {

using Record = nb::PBBrivexDeviceSerialized;

TEST(DeviceRecord, FirmwareVersionNumber) {
  struct Case {
    int hi;
    int lo;
    double expected;
  };
  for (const Case& c : {Case{1035, 0, 1.035000001}, Case{1035, 1, 1.035000001}, Case{1035, 250, 1.03500025},
                        Case{8030, 0, 8.030000001}, Case{0, 0, 0.000000001}}) {
    UlmarDevice device;
    device.Record().mutable_firmware()->mutable_version()->set_firmware_hi(c.hi);
    device.Record().mutable_firmware()->mutable_version()->set_firmware_lo(c.lo);
    EXPECT_DOUBLE_EQ(device.FirmwareVersionNumber(), c.expected) << c.hi << "." << c.lo;
  }
  UlmarDevice unit;
  unit.SetUnitDevice(true);
  EXPECT_EQ(unit.FirmwareVersionNumber(), 999.999);
}

TEST(DeviceRecord, UlmarIdentityAndEncipheredMarking) {
  Record listed;
  listed.set_key("USB: /dev/ttyACM0");
  listed.set_connection_type(nb::USB_CT);
  listed.set_pid(17);
  listed.set_pid_hex("11");
  UlmarDevice device(listed);
  EXPECT_EQ(device.Record().device_type(), "Ulmar");
  EXPECT_EQ(device.MachineType(), NativeModel::ULMAR_MT);
  EXPECT_EQ(device.Record().device_type_bt(), NativeModel::ULMAR_MT);
  EXPECT_EQ(device.Record().key(), "USB: /dev/ttyACM0");
  EXPECT_EQ(device.Record().pid_hex(), "11");
  EXPECT_FALSE(device.BootloaderFlag());

  for (const auto& [hi, marked] : {std::pair{1034, false}, std::pair{1035, true}, std::pair{4000, true}}) {
    device.Record().mutable_firmware()->mutable_version()->set_firmware_hi(hi);
    EXPECT_EQ(device.MarksEncipheredRequests(), marked) << hi;
  }
  device.Record().mutable_firmware()->mutable_version()->set_firmware_hi(0);
  device.SetUnitDevice(true);
  EXPECT_TRUE(device.MarksEncipheredRequests());
}

TEST(DeviceRecord, LoadingTakesTheConnectionFieldsAndCleansKeyAndSerial) {
  UlmarDevice device;
  device.Record().set_serial("E2\x01" "00101I1234\x7F");
  Record given;
  given.set_key(std::string("USB: \x02/dev/tty\x80" "ACM0"));
  given.set_connection_type(nb::HID_CT);
  given.set_vid(1234);
  given.set_lib_usb_port_str("1-2.3");
  given.set_serial("IGNORED");
  device.LoadFromSerialized(given);
  EXPECT_EQ(device.Record().key(), "USB: /dev/ttyACM0");
  EXPECT_EQ(device.Record().serial(), "E200101I1234") << "the device's own serial, cleaned";
  EXPECT_TRUE(device.BootloaderFlag()) << "a HID connection is the bootloader";
  EXPECT_EQ(device.Record().vid(), 1234);
  EXPECT_EQ(device.Record().lib_usb_port_str(), "1-2.3");
  EXPECT_EQ(device.MachineType(), NativeModel::ULMAR_MT) << "the class keeps its own type";

  Record out;
  device.ToSerialized(out);
  EXPECT_TRUE(out.bootloader());
  EXPECT_EQ(out.key(), "USB: /dev/ttyACM0");
}

TEST(DeviceRecord, HeatPressRecordIsTakenWhole) {
  UlmarDevice device;
  Record press;
  press.set_machine_class(NativeModel::MC_CALVEX);
  press.set_device_type_enum(NativeModel::CLV_APP_MODE_MT);
  press.set_device_type("Calvex");
  press.set_key("HID: 7");
  device.LoadFromSerialized(press);
  EXPECT_TRUE(device.IsHeatPress());
  EXPECT_TRUE(device.BootloaderFlag());
  EXPECT_EQ(device.Record().device_type(), "Calvex");
  EXPECT_EQ(device.MachineType(), NativeModel::CLV_APP_MODE_MT);
}

TEST(DeviceRecord, MachineTypeChoosesTheClassDefaults) {
  std::optional<MachineClassDefaultSet> applied;
  UpdateDeviceServices([&applied](DeviceServices& services) {
    services.applyMachineClassDefaults = [&applied](MachineClassDefaultSet set, Record& record) {
      applied = set;
      record.set_has_dial(true);
    };
  });
  using Set = MachineClassDefaultSet;
  struct Case {
    int type;
    std::optional<Set> set;
    bool clampA;
    bool fastMode;
  };
  const std::vector<Case> cases{
      {7, Set::kOstreler, false, false},    {8, Set::kOstreler, false, false},    {-99, Set::kOstreler, false, false},
      {9, Set::kOstreler, true, false},     {10, Set::kOstreler, false, true},    {11, Set::kKrennit, false, true},
      {14, Set::kKrennit, false, true},     {12, Set::kLirret, false, false},     {13, Set::kTamsel, false, true},
      {15, Set::kTamsel, false, true},      {19, Set::kLirretXl, false, false},   {-101, Set::kCalvex, false, false},
      {-107, Set::kCalvex, false, false},   {-112, Set::kCalvex, false, false},   {-114, Set::kCalvex, false, false},
      {-100, Set::kCartAdapter, false, false}, {-113, std::nullopt, false, false}, {16, std::nullopt, false, false},
      {0, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    applied.reset();
    Record record;
    record.set_device_type_bt(static_cast<NativeModel::PBMachineType>(c.type));
    BrivexDevice::ApplyMachineTypeDefaults(record);
    EXPECT_EQ(applied, c.set) << c.type;
    EXPECT_EQ(record.has_dial(), c.set.has_value()) << c.type;
    EXPECT_EQ(record.available_head_types() == NativeModel::CLAMP_A_AHT, c.clampA) << c.type;
    EXPECT_EQ(record.supports_fast_mode(), c.fastMode) << c.type;
  }
  UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
}

TEST(DeviceRecord, MachineToolCodesSelectTheToolType) {
  const std::vector<std::pair<int, NativeModel::PBToolType>> cases{
      {2, NativeModel::PEN_DT_TT},           {4, NativeModel::STYLUS_TT},
      {5, NativeModel::DEBOSSING_TOOL_TT},   {14, NativeModel::DEBOSSING_TOOL_TT},
      {6, NativeModel::WAVE_TOOL_TT},        {7, NativeModel::ENGRAVE_TOOL_TT},
      {8, NativeModel::PERFORATION_WHEEL_TT}, {13, NativeModel::PERFORATION_WHEEL_TT},
      {10, NativeModel::CORVEL_FINE_TOOL_TT}, {11, NativeModel::CORVEL_REGULAR_TOOL_TT},
      {12, NativeModel::CORVEL_BOLD_TOOL_TT}, {98, NativeModel::AUTO_CUTOFF_TOOL_TT},
      {0, NativeModel::DRAG_KNIFE_TT},       {3, NativeModel::DRAG_KNIFE_TT},
      {99, NativeModel::DRAG_KNIFE_TT},      {-1, NativeModel::DRAG_KNIFE_TT},
  };
  UlmarDevice device;
  for (const auto& [code, tool] : cases) {
    device.SetToolState(NativeModel::NONE_TT);
    EXPECT_EQ(device.SelectToolState(code), tool) << code;
    EXPECT_EQ(device.GetToolState(), tool) << code;
  }
}

TEST(DeviceRecord, BaseOperationsOfOtherFamiliesDoNothing) {
  UlmarDevice device;
  EXPECT_TRUE(std::isnan(device.ReadToolStateValueA()));
  EXPECT_TRUE(std::isnan(device.ReadToolStateValueB()));
  EXPECT_EQ(device.SetToolValue(1.0f, 2.0f), nb::kSuccess);
  EXPECT_EQ(device.RotateTheta(1.0), nb::kSuccess);
  EXPECT_EQ(device.HomeTheta(0), nb::kSuccess);
  EXPECT_FALSE(device.AutoCutoffReversed());
  bool loaded = true;
  EXPECT_EQ(device.LoadMaterialVariant(loaded, nullptr, 0, 0, nb::MAT_MODE_NORMAL_MAT, 12, false), nb::kSuccess);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(device.ToolOffset(), 1.133858323097229);
  device.Record().set_bootloader(true);
  device.DetectBootloaderState();
  EXPECT_FALSE(device.BootloaderFlag());
}

}  // namespace
