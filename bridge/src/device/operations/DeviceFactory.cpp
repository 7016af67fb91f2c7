// The device class table and the making of device objects.
#include "device/operations/DeviceFactory.h"

#include <mutex>
#include <set>

#include "NativeModel.BridgeEnums.pb.h"
#include "NativeModel.Machines.pb.h"
#include "device/BrivexDevice.h"
#include "device/ClassDefaults.h"
#include "device/ambrix_/AmbrixDevice.h"
#include "device/brelloc_/BrellocDevice.h"
#include "device/brelloc_/QuorvinDevice.h"
#include "device/fenrik_/CartAdapterDevice.h"
#include "device/fenrik_/DastroDevice.h"
#include "device/fenrik_/Fenrik2Device.h"
#include "device/fenrik_/FenrikDevice.h"
#include "device/lirret_/CalvexDevice.h"
#include "device/lirret_/LirretDevice.h"
#include "device/lirret_/LirretXlDevice.h"
#include "device/operations/BluetoothModuleDevice.h"
#include "device/operations/DeviceLifecycle.h"
#include "device/operations/MachineIdentification.h"
#include "device/orvida_/OrvidaDevice.h"
#include "device/tamsel_/TamselDevice.h"
#include "device/ulmar_/UlmarDevice.h"
#include "device/zubrin_/ZubrinDevice.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// A function-local static is built on first use, so the table can be installed even while other
// files' globals are still being initialised.
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

DeviceClassTable& InstalledTable() {
  static DeviceClassTable table;
  return table;
}

// The table is copied under the lock and called after its release. The mutex is not recursive, so
// a table that itself called SetDeviceClassTable would otherwise deadlock.
DeviceClass ClassOf(int machineType) {
  DeviceClassTable table;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    table = InstalledTable();
  }
  // An installed table answers alone: a type it has no class for does not fall back to the
  // built-in one.
  return table ? table(machineType) : BuiltInDeviceClass(machineType);
}

// The key comes from the device's own record, after loading and refinement. emplace leaves an
// existing entry in place, so the first device of a key stays, and a null device is skipped.
void Enter(DeviceMap& fresh, const std::shared_ptr<BrivexDevice>& device) {
  if (device) fresh.emplace(device->Record().key(), device);
}

DeviceRecord UnitRecord(const std::string& name, int machineType, nb::PBConnectionType connection) {
  DeviceRecord record;
  record.set_key(name);
  record.set_connection_type(connection);
  record.set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
  record.set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
  return record;
}

// The factory has already given the device the behaviours of a real machine. They are replaced
// here, by the type the device ended up with after refinement, before it enters the map.
void EnterUnit(DeviceMap& fresh, const std::shared_ptr<BrivexDevice>& device) {
  if (device) {
    device->SetUnitDevice(true);
    device->SetBehaviors(MakeUnitDeviceBehaviors(device->Record().device_type_bt()));
  }
  Enter(fresh, device);
}

}  // namespace

// A row without a text leaves deviceType null, and the factory then keeps the text the class set
// itself. The empty default row has a null `make`, which CreateDeviceForRecord turns into no
// device.
DeviceClass BuiltInDeviceClass(int machineType) {
  // One row per machine type the factory knows, with the class that serves it; a row
  // whose class is not in this build makes no device. A filled row reads
  // `return {&MakeDevice<UlmarDevice>};`.
  switch (machineType) {
    case nm::ULMAR_MT: return {&MakeDevice<UlmarDevice>};
    case nm::FENRIK_MT: return {&MakeDevice<FenrikDevice>};
    case nm::DASTRO_MT: return {&MakeDevice<DastroDevice>};
    case nm::FENRIK2_MT: return {&MakeDevice<Fenrik2Device>};
    case nm::ORVIDA_MT: return {&MakeDevice<OrvidaDevice>};
    case nm::LIRRET_MT: return {&MakeDevice<LirretDevice>};
    case nm::TAMSEL_MT: return {&MakeDevice<TamselDevice>};
    case nm::BRELLOC_MT: return {&MakeDevice<BrellocDevice>};
    case nm::QUORVIN_MT: return {&MakeDevice<QuorvinDevice>};
    case nm::ZUBRIN_MT: return {&MakeDevice<ZubrinDevice>};
    case nm::LIRRETXL_MT: return {&MakeDevice<LirretXlDevice>};
    case nm::AMBRIX_230_MT:
    case nm::AMBRIX_APP_230_MT: return {&MakeDevice<AmbrixDevice>, "Ambrix_230"};
    case nm::AMBRIX_APP_MT:
    case nm::AMBRIX_MT: return {&MakeDevice<AmbrixDevice>, "Ambrix_120"};
    case nm::CLV_CV12_230_MT:
    case nm::CLV_CV9_230_MT:
    case nm::CLV_CV6_230_MT:
    case nm::CLV_CV12_120_MT:
    case nm::CLV_CV9_120_MT:
    case nm::CLV_CV6_120_MT:
    case nm::CLV_APP_MODE_MT: return {&MakeDevice<CalvexDevice>};
    case nm::CART_ADAPTER_MT: return {&MakeDevice<CartAdapterDevice>};
    case nm::BLUETOOTH_MODULE_MT: return {&MakeDevice<BluetoothModuleDevice>};
    default: return {};  // no machine the bridge drives
  }
}

void SetDeviceClassTable(DeviceClassTable table) {
  std::lock_guard<std::mutex> lock(TableMutex());
  InstalledTable() = std::move(table);
}

// Each round makes a device of the record's type and lets it refine itself. Say type A refines to
// B: A is noted as tried, the record becomes the device's, and the next round makes a B. If that B
// refines to A again, A is already tried and the B device is returned as it is. The caller's
// record is changed whenever a second round starts.
std::shared_ptr<BrivexDevice> CreateDeviceForRecord(DeviceRecord& record) {
  // A family that corrects its type to one already tried would otherwise send the
  // factory round in a circle.
  std::set<int> tried;
  for (;;) {
    const int machineType = record.device_type_bt();
    const DeviceClass deviceClass = ClassOf(machineType);
    if (!deviceClass.make) return nullptr;
    std::shared_ptr<BrivexDevice> device = deviceClass.make();
    // Set before the load, so whatever the load writes to device_type stands over this text.
    if (deviceClass.deviceType != nullptr) device->Record().set_device_type(deviceClass.deviceType);
    LoadDeviceRecord(*device, record);
    RefineDeviceIdentity(*device);
    // Uses the type this round's class was chosen by, not a type the refinement may just have
    // written.
    device->SetBehaviors(MakeDeviceBehaviors(machineType));
    tried.insert(machineType);
    const int refined = device->Record().device_type_bt();
    if (refined == machineType || tried.count(refined) != 0) return device;
    record = device->Record();
  }
}

void EnumerateRealDevices(DeviceMap& fresh, bool bluetoothOnly, EnumerateCallback enumerate) {
  if (enumerate == nullptr) return;
  // The callback fills a local envelope, so the raw listing does not mix with the device list
  // reported to the host.
  nb::PBCommonBridge scratch;
  enumerate(scratch);
  for (const DeviceRecord& listed : scratch.device_list()) {
    // A copy, because typing by name and the factory both write to the record.
    DeviceRecord record = listed;
    if (record.connection_type() == nb::BLUETOOTH_CT) {
      const nm::PBMachineType machineType = MachineTypeFromBluetoothName(record.key());
      // This must come before the factory call, which picks the class by device_type_bt; a
      // Bluetooth record gets that value from its name just below.
      if (machineType == nm::NOT_IMPORTANT_MT) continue;
      record.set_device_type_bt(machineType);
    } else if (bluetoothOnly) {
      continue;
    }
    Enter(fresh, CreateDeviceForRecord(record));
  }
}

void AddUnitDevice(const std::string& name, int machineType, DeviceMap& fresh) {
  DeviceRecord record = UnitRecord(name, machineType, nb::BLUETOOTH_CT);
  EnterUnit(fresh, CreateDeviceForRecord(record));
}

void AddUnitHeatPress(const std::string& name, int machineType, DeviceMap& fresh) {
  DeviceRecord record = UnitRecord(name, machineType, nb::HID_CT);
  // The defaults go in first, so that the text set on the next line is not overwritten by them.
  ApplyMachineTypeDefaults(record);
  record.set_device_type(machineType == nm::CLV_APP_MODE_MT ? "Calvex" : "Ambrix_120");
  EnterUnit(fresh, CreateDeviceForRecord(record));
}
