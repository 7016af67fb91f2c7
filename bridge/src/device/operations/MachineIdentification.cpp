// Machine identification tables.
#include "device/operations/MachineIdentification.h"

#include <map>
#include <mutex>

#include "transport/DeviceEnumeration.h"
#include "transport/UsbIdTables.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// Turns a listed device's name or USB ids into a machine type, a connection and a display name.
// The name is tried first, against the fixed rules and then the names the host taught, and the
// product table is consulted only when neither matches. Taught names sit in one shared map, and
// each access holds its mutex. The prefixes handed out for discovery and the rules that decide the
// type are separate tables, so a new fixed name belongs in both.
const std::vector<std::string> kFixedPrefixes = {
    "brivexpyrl2", "brivex pyrl2", "brivexpyrl", "brivex pyrl", "orvida", "krennit", "lirret",
    "quib",        "tovramble",    "tams",       "tamsel",      "varkin", "brelloc", "krennit3",
    "ostrel3",     "quorvin",      "brivex",     "Brivex",      "ostrel", "zubrin",  "yelt"};

// Several prefixes may share one machine type. Their order inside a rule does not affect the
// result; only the order of the rules does.
struct NameRule {
  std::vector<std::string> prefixes;
  nm::PBMachineType machineType;
};

// Tested in this order; the first rule a name begins with decides. "tams" comes before
// "tamsel" and "brivex" after the longer names that begin with it.
const std::vector<NameRule> kNameRules = {
    {{"brivexpyrl2", "brivex pyrl2"}, nm::FENRIK2_MT},
    {{"brivexpyrl"}, nm::FENRIK_MT},
    {{"brelloc", "krennit3"}, nm::BRELLOC_MT},
    {{"orvida", "krennit"}, nm::ORVIDA_MT},
    {{"brivex"}, nm::BLUETOOTH_MODULE_MT},
    {{"lirret", "tovramble", "quib"}, nm::LIRRET_MT},
    {{"yelt"}, nm::LIRRETXL_MT},
    {{"tams", "tamsel", "varkin"}, nm::TAMSEL_MT},
    {{"quorvin", "ostrel3"}, nm::QUORVIN_MT},
    {{"zubrin"}, nm::ZUBRIN_MT},
};

struct ProductIdentity {
  nm::PBMachineType machineType;
  // Points at a string literal, which lives as long as the program, so the table owns no text.
  const char* displayName;
  bool serialPort;  // a USB serial connection rather than HID
};

// The same for both vendor ids.
const std::map<int32_t, ProductIdentity> kProducts = {
    {16, {nm::ULMAR_MT, "Ulmar", false}},
    {17, {nm::ULMAR_MT, "Ulmar", true}},
    {18, {nm::FENRIK_MT, "Fenrik", false}},
    {19, {nm::FENRIK_MT, "Fenrik", true}},
    {20, {nm::ORVIDA_MT, "Orvida", false}},
    {21, {nm::ORVIDA_MT, "Orvida", true}},
    {22, {nm::CART_ADAPTER_MT, "CartAdapter", false}},
    {23, {nm::CART_ADAPTER_MT, "CartAdapter", true}},
    {25, {nm::DASTRO_MT, "Dastro", false}},
    {32, {nm::DASTRO_MT, "Dastro", true}},
    {33, {nm::FENRIK2_MT, "Fenrik2", false}},
    {34, {nm::FENRIK2_MT, "Fenrik2", true}},
    {35, {nm::TAMSEL_MT, "Tamsel", false}},
    {36, {nm::TAMSEL_MT, "Tamsel", true}},
    {37, {nm::QUORVIN_MT, "Quorvin", false}},
    {38, {nm::QUORVIN_MT, "Quorvin", true}},
    {39, {nm::BRELLOC_MT, "Brelloc", false}},
    {40, {nm::BRELLOC_MT, "Brelloc", true}},
    {49, {nm::ZUBRIN_MT, "Zubrin", false}},
    {50, {nm::ZUBRIN_MT, "Zubrin", true}},
    {257, {nm::CLV_CV6_120_MT, "CV_6_120", false}},
    {258, {nm::CLV_CV9_120_MT, "CV_9_120", false}},
    {259, {nm::CLV_CV12_120_MT, "CV_12_120", false}},
    {260, {nm::CLV_CV6_230_MT, "CV_6_230", false}},
    {261, {nm::CLV_CV9_230_MT, "CV_9_230", false}},
    {262, {nm::CLV_CV12_230_MT, "CV_12_230", false}},
    {512, {nm::AMBRIX_MT, "Ambrix_120", false}},
    {513, {nm::AMBRIX_APP_MT, "Ambrix_120", false}},
    {514, {nm::AMBRIX_230_MT, "Ambrix_230", false}},
    {515, {nm::AMBRIX_APP_230_MT, "Ambrix_230", false}},
    {33485, {nm::CLV_APP_MODE_MT, "Calvex", false}},
    {33487, {nm::AMBRIX_APP_MT, "Ambrix_120", false}},
};

// Names the host taught, lower case, in byte order; guarded because the host teaches
// on the main thread while discovery reads on the interaction thread.
struct LearnedNames {
  std::mutex mutex;
  std::map<std::string, nm::PBMachineType> types;
};

// The local static is built once, on first use, even when two threads arrive together, so every
// caller locks the same mutex.
LearnedNames& Learned() {
  static LearnedNames learned;
  return learned;
}

}  // namespace

// The lock is held for the whole message, so a reader on another thread sees either none or all of
// its names.
void AssociateBluetoothNamesWithMachineTypes(const nb::PBCommonBridge& message) {
  LearnedNames& learned = Learned();
  std::lock_guard<std::mutex> lock(learned.mutex);
  for (const auto& [name, machineType] : message.bluetooth_name_to_machine_type()) {
    // An empty string is the beginning of every name, so as a prefix it could claim devices that
    // are no machines.
    if (name.empty()) continue;
    // emplace leaves an existing entry alone, which is what keeps the first type. Names that
    // differ only in ASCII case share one key.
    learned.types.emplace(LowerCaseAscii(name), machineType);
  }
}

// Adds to what the caller's list already holds and removes no duplicates: a taught name equal to a
// fixed prefix appears twice.
void CollectBluetoothNamePrefixes(std::vector<std::string>& prefixes) {
  prefixes.insert(prefixes.end(), kFixedPrefixes.begin(), kFixedPrefixes.end());
  LearnedNames& learned = Learned();
  std::lock_guard<std::mutex> lock(learned.mutex);
  for (const auto& entry : learned.types) prefixes.push_back(entry.first);
}

nm::PBMachineType MachineTypeFromBluetoothName(const std::string& name) {
  // The fixed rules come first, so a taught name cannot override them. A name beginning with
  // "krennit3" also begins with "krennit", but the Brelloc rule stands before the Orvida one and
  // decides.
  for (const NameRule& rule : kNameRules) {
    if (NameHasKnownPrefix(name, rule.prefixes)) return rule.machineType;
  }
  LearnedNames& learned = Learned();
  std::lock_guard<std::mutex> lock(learned.mutex);
  // The map is in byte order, so a shorter name is tested before a longer one that begins with it:
  // with "abc" and "abcd" both taught, a device named "abcd1" gets the type of "abc".
  for (const auto& [taught, machineType] : learned.types) {
    if (NameHasKnownPrefix(name, {taught})) return machineType;
  }
  return nm::NOT_IMPORTANT_MT;
}

// All three outputs are overwritten on every path. With a known vendor id and no name match,
// product 17 gives ULMAR_MT, "Ulmar" and USB_CT, while 16 gives the same machine over HID_CT.
void IdentifyMachineType(int32_t vendorId, int32_t productId, const std::string& key, nm::PBMachineType& machineType,
                         nb::PBConnectionType& connection, std::string& displayName) {
  connection = nb::UNKNOWN_CT;
  displayName.clear();
  machineType = MachineTypeFromBluetoothName(key);
  // A matching name decides whatever the ids are, and the display name stays empty.
  if (machineType != nm::NOT_IMPORTANT_MT) {
    connection = nb::BLUETOOTH_CT;
    return;
  }
  if (vendorId != BrivexUsbVendorId && vendorId != kUsbSerialBridgeVendorId) return;
  // Set before the lookup, so an unlisted product of a known vendor still reports HID_CT, with
  // type NOT_IMPORTANT_MT and no display name.
  connection = nb::HID_CT;
  const auto product = kProducts.find(productId);
  if (product == kProducts.end()) return;
  machineType = product->second.machineType;
  displayName = product->second.displayName;
  if (product->second.serialPort) connection = nb::USB_CT;
}

void ForgetLearnedBluetoothNames() {
  LearnedNames& learned = Learned();
  std::lock_guard<std::mutex> lock(learned.mutex);
  learned.types.clear();
}
