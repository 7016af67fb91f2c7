// The device's record and identity: the firmware number, the record taken from the host
// or the device list and handed back, the class defaults chosen by machine type, the
// machine's tool codes and when requests are marked enciphered.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "device/DeviceOperations.h"
#include "device/DeviceServices.h"
#include "device/operations/JobMachinePredicates.h"
#include "device/ulmar_/UlmarDevice.h"

namespace nb = NativeModel::Bridge;

namespace {

using Record = nb::PBBrivexDeviceSerialized;

// The expected numbers fit hi / 1000 plus lo / 1e9, with a lo of 0 counted as 1: 1035 and 250 give
// 1.035 + 0.00000025 = 1.03500025, while lo 0 and lo 1 both give 1.035000001. So even an empty
// version, 0 and 0, comes out just above zero.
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
  // No firmware is stored here, so 999.999 comes from the unit flag alone. It lies above each
  // number in the table.
  UlmarDevice unit;
  unit.SetUnitDevice(true);
  EXPECT_EQ(unit.FirmwareVersionNumber(), 999.999);
}

// The listed record names no machine type; the class fills in the type name and both forms of the
// type, while the key and product id from the list survive. USB_CT leaves the bootloader flag off,
// unlike HID_CT in the loading test.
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

  // The threshold is a firmware_hi of 1035, inclusive: 1034 stays unmarked. Going back to 0 after
  // the loop shows that the unit flag by itself turns the marking on.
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
  // The literal is split because a hex escape takes in the hex digits that follow it: unsplit,
  // \x01 would swallow the 00101. The key below is split before ACM0 for the same reason, since A
  // and C are hex digits.
  device.Record().set_serial(
      "E2\x01"
      "00101I1234\x7F");
  Record given;
  given.set_key(
      std::string("USB: \x02/dev/tty\x80"
                  "ACM0"));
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
  // The machine class decides how the record is loaded: with MC_CALVEX the type name and machine
  // type replace the class's own, which an ordinary load keeps. The bootloader flag ends up on
  // although no connection type is set here.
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

TEST(DeviceRecord, MachineToolCodesSelectTheToolType) {
  // 5 and 14 share a tool, as do 8 and 13. The last four codes, 0, 3, 99 and -1, expect the drag
  // knife, so even a negative code selects a tool.
  const std::vector<std::pair<int, NativeModel::PBToolType>> cases{
      // clang-format off
      {2, NativeModel::PEN_DT_TT},           {4, NativeModel::STYLUS_TT},
      {5, NativeModel::DEBOSSING_TOOL_TT},   {14, NativeModel::DEBOSSING_TOOL_TT},
      {6, NativeModel::WAVE_TOOL_TT},        {7, NativeModel::ENGRAVE_TOOL_TT},
      {8, NativeModel::PERFORATION_WHEEL_TT}, {13, NativeModel::PERFORATION_WHEEL_TT},
      {10, NativeModel::CORVEL_FINE_TOOL_TT}, {11, NativeModel::CORVEL_REGULAR_TOOL_TT},
      {12, NativeModel::CORVEL_BOLD_TOOL_TT}, {98, NativeModel::AUTO_CUTOFF_TOOL_TT},
      {0, NativeModel::DRAG_KNIFE_TT},       {3, NativeModel::DRAG_KNIFE_TT},
      {99, NativeModel::DRAG_KNIFE_TT},      {-1, NativeModel::DRAG_KNIFE_TT},
      // clang-format on
  };
  UlmarDevice device;
  for (const auto& [code, tool] : cases) {
    // Clearing the state first keeps a code that changes nothing from passing on the tool left by
    // the case before it, as 14 after 5 otherwise could.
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
  // Starting from true proves that the call writes false; its success result alone does not mean
  // that material was loaded.
  bool loaded = true;
  EXPECT_EQ(device.LoadMaterialVariant(loaded, nullptr, 0, 0, nb::MAT_MODE_NORMAL_MAT, 12, false), nb::kSuccess);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(device.ToolOffset(), 1.133858323097229);
  // The flag is set by hand so that detection has something to clear; this device was given no
  // connection type.
  device.Record().set_bootloader(true);
  device.DetectBootloaderState();
  EXPECT_FALSE(device.BootloaderFlag());
}

TEST(DeviceRecord, MachineFamiliesAndTheStoredGoButton) {
  struct Case {
    int type;
    bool tamselOrZubrin;
    bool lirretOrDastro;
    bool lirret;
    bool tangential;
  };
  // Type 16 belongs to two groups, so the groups are not exclusive, and 7 belongs to none. Type 9
  // is in the Lirret-or-Dastro group yet is not a Lirret, unlike 12 and 19.
  for (const Case& c :
       {Case{7, false, false, false, false}, Case{9, false, true, false, false}, Case{11, false, false, false, true},
        Case{12, false, true, true, false}, Case{13, true, false, false, false}, Case{14, false, false, false, true},
        Case{16, true, false, false, true}, Case{19, false, true, true, false}}) {
    EXPECT_EQ(IsTamselOrZubrinMachine(c.type), c.tamselOrZubrin) << c.type;
    EXPECT_EQ(IsLirretOrDastroMachine(c.type), c.lirretOrDastro) << c.type;
    EXPECT_EQ(IsLirretMachine(c.type), c.lirret) << c.type;
    EXPECT_EQ(IsOrvidaBrellocOrZubrinMachine(c.type), c.tangential) << c.type;
  }

  UlmarDevice device;
  EXPECT_FALSE(IsGoButtonPressed(nullptr));
  EXPECT_FALSE(IsGoButtonPressed(&device));
  device.Record().mutable_interface_field()->mutable_button()->set_go(true);
  EXPECT_TRUE(IsGoButtonPressed(&device));
  // The stored go flag stays true and only the type changes, so the machine type overrules the
  // button state.
  device.Record().set_device_type_enum(NativeModel::LIRRETXL_MT);
  EXPECT_FALSE(IsGoButtonPressed(&device)) << "Lirret machines have no go button";
}

}  // namespace
