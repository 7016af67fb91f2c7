// The device-list refresh.
#include "device/operations/DeviceListRefresh.h"

#include <map>
#include <vector>

#include "NativeModel.BridgeEnums.pb.h"
#include "NativeModel.Machines.pb.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/operations/DeviceLifecycle.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// A key that begins with this is a placeholder, not a machine's own name: such a
// machine takes the key of a machine of its type that vanished in the same listing.
const std::string kPlaceholderKeyPrefix(12, 'X');

// The machines the fresh map is to hold: the enumeration's and the switched-on units.
DeviceMap FreshDevices(bool bluetoothOnly, EnumerateCallback enumerate) {
  DeviceMap fresh;
  const nb::PBUnitDevicesState state = UnitDevicesState();
  if (state != nb::UDS_ENABLE_ONLY_UNIT_DEVICES) EnumerateRealDevices(fresh, bluetoothOnly, enumerate);
  if (state == nb::UDS_ENABLE || state == nb::UDS_ENABLE_ONLY_UNIT_DEVICES) {
    AddUnitDevice("Lirret-UNIT", nm::LIRRET_MT, fresh);
    AddUnitDevice("Yelt-UNIT", nm::LIRRETXL_MT, fresh);
    AddUnitDevice("Krennit-UNIT", nm::ORVIDA_MT, fresh);
    AddUnitDevice("Tams-UNIT", nm::TAMSEL_MT, fresh);
    AddUnitDevice("Zubrin-UNIT", nm::ZUBRIN_MT, fresh);
    AddUnitDevice("Brelloc-UNIT", nm::BRELLOC_MT, fresh);
    AddUnitDevice("Quorvin-UNIT", nm::QUORVIN_MT, fresh);
    AddUnitHeatPress("Calvex-UNIT", nm::CLV_APP_MODE_MT, fresh);
    AddUnitHeatPress("Ambrix-UNIT", nm::AMBRIX_APP_MT, fresh);
  }
  return fresh;
}

bool IsPlaceholderKey(const std::string& key) {
  return key.compare(0, kPlaceholderKeyPrefix.size(), kPlaceholderKeyPrefix) == 0;
}

// Gives new placeholder-keyed machines the key of the first vanished machine of their
// type, then keys every new machine by its record's key (a later one replacing an
// earlier one under the same key).
DeviceMap RekeyPlaceholders(const DeviceMap& registered, const DeviceMap& fresh) {
  std::map<int, std::vector<std::string>> vanishedByType;
  for (const auto& [key, device] : registered) {
    if (device && fresh.count(key) == 0) vanishedByType[device->Record().device_type_bt()].push_back(key);
  }
  DeviceMap rekeyed;
  for (const auto& [key, device] : fresh) {
    const auto vanished = vanishedByType.find(device->Record().device_type_bt());
    if (IsPlaceholderKey(key) && vanished != vanishedByType.end() && !vanished->second.empty()) {
      DeviceRecord record = device->Record();
      record.set_key(vanished->second.front());
      LoadDeviceRecord(*device, record);
    }
    rekeyed[device->Record().key()] = device;
  }
  return rekeyed;
}

void AppendForHost(nb::PBCommonBridge& envelope, const BrivexDevice& device) {
  SerializeDevice(device, *envelope.add_device_list());
}

// Merges the new machines into the registry and reports the registry in key order;
// machines not in this listing are dropped.
void MergeAndReport(DeviceMap& registered, const DeviceMap& listed, nb::PBCommonBridge& envelope) {
  for (const auto& [key, device] : listed) {
    auto known = registered.find(key);
    if (known == registered.end() || !known->second) {
      registered[key] = device;
    } else {
      LoadDeviceRecord(*known->second, device->Record());
    }
  }
  for (auto entry = registered.begin(); entry != registered.end();) {
    if (listed.count(entry->first) != 0 && entry->second) {
      AppendForHost(envelope, *entry->second);
      ++entry;
    } else {
      entry = registered.erase(entry);
    }
  }
}

}  // namespace

int RefreshDeviceList(nb::PBCommonBridge& envelope, bool bluetoothOnly, EnumerateCallback enumerate) {
  if (const std::shared_ptr<BrivexDevice> open = GetCurrentDevice()) {
    AppendForHost(envelope, *open);
    return nb::kSuccess;
  }
  // Listing talks to the system and may take a while: the registry stays free
  // meanwhile, and is checked again before it is changed.
  const DeviceMap fresh = FreshDevices(bluetoothOnly, enumerate);
  bool opened = false;
  ChangeRegisteredDevices([&](DeviceMap& registered, const std::shared_ptr<BrivexDevice>& current) {
    if (current) {
      opened = true;
      return;
    }
    MergeAndReport(registered, RekeyPlaceholders(registered, fresh), envelope);
  });
  if (opened) {
    if (const std::shared_ptr<BrivexDevice> open = GetCurrentDevice()) AppendForHost(envelope, *open);
  }
  return nb::kSuccess;
}
