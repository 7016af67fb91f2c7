// Machine identification: Bluetooth names by prefix (fixed and taught), USB devices by
// vendor and product id, and the class defaults each machine type's record receives.
#include <gtest/gtest.h>

#include "NativeModel.Bridge.pb.h"
#include "device/ClassDefaults.h"
#include "device/operations/MachineIdentification.h"
#include "transport/UsbIdTables.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// Taught names outlive the call that teaches them and would change the results of later tests, so
// each test of this fixture ends by forgetting them.
class TaughtNames : public ::testing::Test {
 protected:
  void TearDown() override { ForgetLearnedBluetoothNames(); }

  // Sends the names through the same message field the host uses, so the tests cover its unpacking
  // as well. Names that differ only in case are separate entries here; it is the learning that
  // folds them together.
  static void Teach(const std::map<std::string, nm::PBMachineType>& names) {
    nb::PBCommonBridge message;
    message.set_status(nb::riAssociateBluetoothNamesWithMachineTypes);
    for (const auto& [name, type] : names) (*message.mutable_bluetooth_name_to_machine_type())[name] = type;
    AssociateBluetoothNamesWithMachineTypes(message);
  }
};

// Case is ignored and only the start of the name counts. The USB and HID keys at the end must
// match nothing, because identification tries a key as a Bluetooth name before it looks at the
// ids.
TEST(BluetoothNames, FirstMatchingPrefixRuleDecides) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"BRIVEXPYRL2-A1B2", nm::FENRIK2_MT},
      {"Brivex Pyrl2 shop", nm::FENRIK2_MT},
      {"brivexpyrl-0042", nm::FENRIK_MT},
      {"Brivex Pyrl", nm::BLUETOOTH_MODULE_MT},  // only "brivex pyrl2" has the space form
      {"brivex workshop", nm::BLUETOOTH_MODULE_MT},
      {"krennit3-77", nm::BRELLOC_MT},  // before the shorter "krennit"
      {"Krennit-77", nm::ORVIDA_MT},
      {"Orvida", nm::ORVIDA_MT},
      {"tamsel-9", nm::TAMSEL_MT},  // through "tams", tested first
      {"TAMS", nm::TAMSEL_MT},
      {"varkin", nm::TAMSEL_MT},
      {"quib-1", nm::LIRRET_MT},
      {"Tovramble", nm::LIRRET_MT},
      {"yelt 2", nm::LIRRETXL_MT},
      {"ostrel3", nm::QUORVIN_MT},
      {"ostrel-5", nm::NOT_IMPORTANT_MT},  // listed by its prefix, but no machine type
      {"zubrin", nm::ZUBRIN_MT},
      {"zub", nm::NOT_IMPORTANT_MT},  // shorter than the prefix
      {"my headphones", nm::NOT_IMPORTANT_MT},
      {"", nm::NOT_IMPORTANT_MT},
      {"USB: /dev/ttyACM0", nm::NOT_IMPORTANT_MT},
      {"HID:17825792", nm::NOT_IMPORTANT_MT},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(MachineTypeFromBluetoothName(name), type) << name;
}

TEST_F(TaughtNames, AreLowerCasedKeepTheirFirstTypeAndComeAfterTheFixedPrefixes) {
  // "ostrel" is among the fixed prefixes without leading to a machine type, so a taught type can
  // still take effect for "Ostrel-5". "ostrel3" has a fixed rule of its own, which wins.
  Teach({{"MyCutter", nm::LIRRET_MT}, {"ostrel", nm::FENRIK_MT}});
  EXPECT_EQ(MachineTypeFromBluetoothName("MYCUTTER-77"), nm::LIRRET_MT);
  EXPECT_EQ(MachineTypeFromBluetoothName("Ostrel-5"), nm::FENRIK_MT);
  EXPECT_EQ(MachineTypeFromBluetoothName("ostrel3"), nm::QUORVIN_MT) << "a fixed rule comes first";

  // The same name in lower case with another type: the entry already exists, so its first type
  // stays.
  Teach({{"mycutter", nm::TAMSEL_MT}});
  EXPECT_EQ(MachineTypeFromBluetoothName("mycutter"), nm::LIRRET_MT);

  std::vector<std::string> prefixes = {"kept"};
  CollectBluetoothNamePrefixes(prefixes);
  // Collecting appends to what the vector holds: the one entry "kept", then 21 fixed prefixes at 1
  // to 21, then the two taught ones at 22 and 23. The assertion also guards the indexes used
  // below.
  ASSERT_EQ(prefixes.size(), 1u + 21u + 2u);
  EXPECT_EQ(prefixes[1], "brivexpyrl2");
  // This prefix keeps its capital, so whoever uses the collected list cannot assume that it is all
  // lower case.
  EXPECT_EQ(prefixes[18], "Brivex");
  EXPECT_EQ(prefixes[21], "yelt");
  EXPECT_EQ(prefixes[22], "mycutter");
  EXPECT_EQ(prefixes[23], "ostrel");
}

TEST_F(TaughtNames, AnEmptyNameIsNotLearned) {
  // It would begin every name: every USB and HID key would turn into a Bluetooth
  // machine of the taught type.
  Teach({{"", nm::LIRRET_MT}});
  EXPECT_EQ(MachineTypeFromBluetoothName("USB: /dev/ttyACM0"), nm::NOT_IMPORTANT_MT);
  std::vector<std::string> prefixes;
  CollectBluetoothNamePrefixes(prefixes);
  // Only the 21 fixed prefixes: the empty name was dropped when taught, not merely skipped in
  // matching.
  EXPECT_EQ(prefixes.size(), 21u);
}

// The first three fields go into the identification and the last three are what it must write to
// its output parameters.
struct UsbIdentity {
  int32_t vendorId;
  int32_t productId;
  const char* key;
  nm::PBMachineType machineType;
  nb::PBConnectionType connection;
  const char* displayName;
};

TEST(UsbIdentification, ProductIdsNameTheMachineAndItsConnection) {
  // The product id settles the connection along with the machine: 16 and 17 are the same type over
  // HID and USB, and so are 25 and 32. The start of the key does not decide it, as product 24
  // shows with a "USB: " key and an HID result.
  const UsbIdentity cases[] = {
      {BrivexUsbVendorId, 17, "USB: /dev/ttyACM0", nm::ULMAR_MT, nb::USB_CT, "Ulmar"},
      {kUsbSerialBridgeVendorId, 17, "USB: /dev/ttyUSB0", nm::ULMAR_MT, nb::USB_CT, "Ulmar"},
      {BrivexUsbVendorId, 16, "HID:17825792", nm::ULMAR_MT, nb::HID_CT, "Ulmar"},
      {BrivexUsbVendorId, 25, "HID:1", nm::DASTRO_MT, nb::HID_CT, "Dastro"},
      {BrivexUsbVendorId, 32, "USB: /dev/ttyACM1", nm::DASTRO_MT, nb::USB_CT, "Dastro"},
      {BrivexUsbVendorId, 50, "USB: /dev/ttyACM2", nm::ZUBRIN_MT, nb::USB_CT, "Zubrin"},
      {BrivexUsbVendorId, 33485, "HID:2", nm::CLV_APP_MODE_MT, nb::HID_CT, "Calvex"},
      {kUsbSerialBridgeVendorId, 262, "HID:3", nm::CLV_CV12_230_MT, nb::HID_CT, "CV_12_230"},
      {BrivexUsbVendorId, 513, "HID:4", nm::AMBRIX_APP_MT, nb::HID_CT, "Ambrix_120"},
      {BrivexUsbVendorId, 33487, "HID:5", nm::AMBRIX_APP_MT, nb::HID_CT, "Ambrix_120"},
      {BrivexUsbVendorId, 514, "HID:6", nm::AMBRIX_230_MT, nb::HID_CT, "Ambrix_230"},
      // Known vendor, unknown product: no machine, but the connection says HID.
      {kUsbSerialBridgeVendorId, 24, "USB: /dev/ttyUSB1", nm::NOT_IMPORTANT_MT, nb::HID_CT, ""},
      {0x1234, 17, "USB: /dev/ttyUSB2", nm::NOT_IMPORTANT_MT, nb::UNKNOWN_CT, ""},
      // A Bluetooth name decides before the ids, and leaves the display name to the class.
      {0, 0, "Lirret-ABC", nm::LIRRET_MT, nb::BLUETOOTH_CT, ""},
  };
  for (const UsbIdentity& c : cases) {
    // The outputs start with leftover values. The rows without a match prove that all three are
    // overwritten even then, with the display name emptied rather than left at "stale".
    nm::PBMachineType machineType = nm::ZUBRIN_MT;
    nb::PBConnectionType connection = nb::USB_CT;
    std::string displayName = "stale";
    IdentifyMachineType(c.vendorId, c.productId, c.key, machineType, connection, displayName);
    EXPECT_EQ(machineType, c.machineType) << c.key;
    EXPECT_EQ(connection, c.connection) << c.key;
    EXPECT_EQ(displayName, c.displayName) << c.key;
  }
}

TEST(UsbIdTables, RowsTextsAndReportOffsets) {
  // The text is lower-case hexadecimal without prefix or padding: 33485 is 0x82CD and becomes
  // "82cd", and zero is a single digit.
  EXPECT_EQ(UsbIdText(33485), "82cd");
  EXPECT_EQ(UsbIdText(16), "10");
  EXPECT_EQ(UsbIdText(BrivexUsbVendorId), "20d3");
  EXPECT_EQ(UsbIdText(0), "0");

  const std::vector<UsbIdEntry> hid = HidModeUsbIds();
  ASSERT_EQ(hid.size(), 29u);
  EXPECT_TRUE(FindUsbIdEntry(hid, BrivexUsbVendorId, 25).useReportOffset);
  EXPECT_FALSE(FindUsbIdEntry(hid, kUsbSerialBridgeVendorId, 33485).useReportOffset);
  // Product 33485 is looked up under the serial bridge's vendor, and the row returned has to carry
  // that vendor: the pair is matched, not the product alone.
  EXPECT_EQ(FindUsbIdEntry(hid, kUsbSerialBridgeVendorId, 33485).vendorId, kUsbSerialBridgeVendorId);
  // A lookup that finds nothing still returns an entry, recognisable by a vendor id below 1.
  // Callers have to test that before they use the other fields.
  EXPECT_LT(FindUsbIdEntry(hid, kUsbSerialBridgeVendorId, 513).vendorId, 1) << "513 is only under the own vendor";
  // Product 16 connects over HID, so it is absent from the serial table although the vendor is
  // right.
  EXPECT_LT(FindUsbIdEntry(SerialModeUsbIds(), BrivexUsbVendorId, 16).vendorId, 1);

  // This lookup takes the product id alone. 25 and 32 are the same machine type, but only the HID
  // product uses the offset.
  EXPECT_TRUE(ProductUsesReportOffset(25));
  EXPECT_FALSE(ProductUsesReportOffset(32));
}

// The type goes into device_type_bt, the field the defaults are chosen by. The mode's id is filled
// beforehand to show that the defaults add to an existing mode instead of replacing it.
nb::PBBrivexDeviceSerialized RecordOfType(nm::PBMachineType type) {
  nb::PBBrivexDeviceSerialized record;
  record.set_device_type_bt(type);
  record.mutable_machine_mode()->set_id("kept");
  return record;
}

TEST(ClassDefaults, EachMachineTypeGetsItsClassSet) {
  struct Case {
    nm::PBMachineType type;
    nm::PBMachineClass machineClass;
    size_t machineTypes, artTypes, matSizes;
    nm::PBAvailableHeadType heads;
    bool fastMode;
  };
  // Types of one class share their list sizes but not every flag: within MC_OSTRELER, DASTRO_MT
  // has clamp A only and FENRIK2_MT alone supports the fast mode.
  const Case cases[] = {
      {nm::ULMAR_MT, nm::MC_OSTRELER, 5, 4, 2, nm::CLAMP_A_B_AHT, false},
      {nm::DASTRO_MT, nm::MC_OSTRELER, 5, 4, 2, nm::CLAMP_A_AHT, false},
      {nm::FENRIK2_MT, nm::MC_OSTRELER, 5, 4, 2, nm::CLAMP_A_B_AHT, true},
      {nm::BLUETOOTH_MODULE_MT, nm::MC_OSTRELER, 5, 4, 2, nm::CLAMP_A_B_AHT, false},
      {nm::BRELLOC_MT, nm::MC_KRENNIT, 1, 9, 2, nm::CLAMP_A_B_AHT, true},
      {nm::LIRRET_MT, nm::MC_LIRRET, 1, 2, 3, nm::CLAMP_A_AHT, false},
      {nm::LIRRETXL_MT, nm::MC_LIRRET, 1, 2, 3, nm::CLAMP_A_AHT, false},
      {nm::QUORVIN_MT, nm::MC_TAMSEL, 1, 3, 2, nm::CLAMP_A_B_AHT, true},
      {nm::CLV_CV9_230_MT, nm::MC_CALVEX, 13, 0, 0, nm::NONE_AHT, false},
      {nm::AMBRIX_230_MT, nm::MC_CALVEX, 13, 0, 0, nm::NONE_AHT, false},
      {nm::CART_ADAPTER_MT, nm::MC_CART_ADAPTER, 1, 0, 0, nm::NONE_AHT, false},
  };
  for (const Case& c : cases) {
    nb::PBBrivexDeviceSerialized record = RecordOfType(c.type);
    ApplyMachineTypeDefaults(record);
    EXPECT_EQ(record.machine_class(), c.machineClass) << c.type;
    EXPECT_EQ(record.machine_mode().machinetypes_size(), static_cast<int>(c.machineTypes)) << c.type;
    EXPECT_EQ(record.machine_mode().arttypes_size(), static_cast<int>(c.artTypes)) << c.type;
    EXPECT_EQ(record.machine_mode().matsizes_size(), static_cast<int>(c.matSizes)) << c.type;
    EXPECT_EQ(record.available_head_types(), c.heads) << c.type;
    EXPECT_EQ(record.supports_fast_mode(), c.fastMode) << c.type;
    EXPECT_EQ(record.machine_mode().id(), "kept");
  }
  // Types without a set are left alone.
  for (const nm::PBMachineType type : {nm::ZUBRIN_MT, nm::NOT_IMPORTANT_MT, nm::GILVET_MT, nm::NIMBREL_MT,
                                       static_cast<nm::PBMachineType>(-113), nm::TREVAST_110_MT}) {
    nb::PBBrivexDeviceSerialized record = RecordOfType(type);
    ApplyMachineTypeDefaults(record);
    // Comparing the serialized bytes covers the whole record, so a default written to a field that
    // this test does not name would be noticed too.
    EXPECT_EQ(record.SerializeAsString(), RecordOfType(type).SerializeAsString()) << type;
  }
}

TEST(ClassDefaults, SetsAppendAndCarryTheirFlags) {
  nb::PBBrivexDeviceSerialized record;
  ApplyOstrelerClassDefaults(record);
  // The lists are appended to, not replaced: two runs turn 5 machine types into 10, 4 art types
  // into 8 and 2 mat sizes into 4. Code that applies the defaults again to the same record doubles
  // its lists.
  ApplyOstrelerClassDefaults(record);
  const nm::PBMachineMode& mode = record.machine_mode();
  ASSERT_EQ(mode.machinetypes_size(), 10);
  // Index 5 is the first entry of the second run, since the first run filled 0 to 4.
  EXPECT_EQ(mode.machinetypes(5), nm::ULMAR_MT);
  EXPECT_EQ(mode.machinetypes(2), nm::FENRIK2_MT);
  EXPECT_EQ(mode.arttypes_size(), 8);
  ASSERT_EQ(mode.matsizes_size(), 4);
  EXPECT_EQ(mode.matsizes(1).width(), 12);
  EXPECT_EQ(mode.matsizes(1).height(), 24);
  EXPECT_TRUE(mode.supportstvxcalibration());
  EXPECT_TRUE(mode.supportscartridges());
  EXPECT_FALSE(mode.supportsvistagrid());
  EXPECT_TRUE(record.has_dial());
  EXPECT_TRUE(record.supports_resume_from_beginning());
  EXPECT_FALSE(record.allows_virtual_buttons());

  nb::PBBrivexDeviceSerialized krennit;
  ApplyKrennitClassDefaults(krennit);
  const std::vector<int> artTypes(krennit.machine_mode().arttypes().begin(), krennit.machine_mode().arttypes().end());
  // The order is part of the expectation, and 8 stands in the list twice. That makes the nine art
  // types counted for BRELLOC_MT in the table above, so removing the duplicate would break both
  // tests.
  EXPECT_EQ(artTypes, (std::vector<int>{1, 2, 4, 7, 8, 6, 5, 8, 3}));
  EXPECT_TRUE(krennit.machine_mode().supportsparalleloffsetcalibration());

  nb::PBBrivexDeviceSerialized xl;
  ApplyLirretXlClassDefaults(xl);
  // The XL set has three mat sizes, as many as the LIRRET_MT row above, so the counts there cannot
  // tell the two apart. The last size is checked here for that reason; 8.5 is exact in binary, so
  // plain equality holds.
  EXPECT_EQ(xl.machine_mode().matsizes(2).width(), 8.5);
  EXPECT_EQ(xl.machine_mode().matsizes(2).height(), 48);
  EXPECT_TRUE(xl.machine_mode().supportstvxcalibration());
  EXPECT_TRUE(xl.supports_matless_cutting());

  nb::PBBrivexDeviceSerialized calvex;
  ApplyCalvexClassDefaults(calvex);
  EXPECT_EQ(calvex.machine_mode().machinetypes(0), nm::CLV_APP_MODE_MT);
  // The set has 13 machine types, so indexes 0 and 12 pin its first and last entries.
  EXPECT_EQ(calvex.machine_mode().machinetypes(12), nm::ZAVRIN_MT);
}

}  // namespace
