// Listing the connectable machines.
#include "transport/DeviceEnumeration.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "base/BridgeRunning.h"
#include "base/PrintableText.h"
#include "platform/BluetoothDevices.h"
#include "settings/TestSerialPorts.h"
#include "transport/ListedSerialPorts.h"

namespace {

// The interfaces of a composite device that are asked for a serial port.
constexpr int kInterfacesAsked = 16;
constexpr const char* kUsbKeyPrefix = "USB: ";
constexpr const char* kHidKeyPrefix = "HID:";

// A function-local static, so it exists before its first use, even by code that runs during static
// initialization.
std::mutex& SourcesMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns the shared object itself, so callers hold SourcesMutex() for as long as they use the
// reference.
DeviceSources& InstalledSources() {
  static DeviceSources sources = SystemDeviceSources();
  return sources;
}

// Hands out a copy, so the lock is held only for the copying and not for a whole device listing. A
// listing already under way keeps its sources when SetDeviceSources replaces them.
DeviceSources CurrentSources() {
  std::lock_guard<std::mutex> lock(SourcesMutex());
  return InstalledSources();
}

std::vector<platform::UsbDeviceInfo> UsbDevicesWithTestPorts() {
  std::vector<platform::UsbDeviceInfo> devices = platform::ListUsbDevices();
  for (const TestSerialPort& port : TestSerialPortsSetting()) {
    platform::UsbDeviceInfo device;
    device.vendorId = port.vendorId;
    device.productId = port.productId;
    // The path goes in as interface 0, where ListUsbSerialDevices finds it like a real interface's
    // port. The ids must still match a row of the serial table for the device to be listed.
    device.serialPorts[0] = port.path;
    devices.push_back(std::move(device));
  }
  return devices;
}

std::vector<std::string> PairedNamesWithTestPorts() {
  std::vector<std::string> names = platform::ListPairedBluetoothNames();
  for (const TestBluetoothPort& port : TestBluetoothPortsSetting()) names.push_back(port.name);
  return names;
}

// Fills what the USB and HID kinds share. The caller adds the key and the port or portPath, and
// status keeps its default of 1.
IODeviceInfo UsbEntry(int32_t kind, int32_t vendorId, int32_t productId, const UsbIdEntry& row) {
  IODeviceInfo info;
  info.kind = kind;
  info.vendorId = vendorId;
  info.productId = productId;
  info.vendorIdText = UsbIdText(vendorId);
  info.productIdText = UsbIdText(productId);
  info.useReportOffset = row.useReportOffset;
  return info;
}

}  // namespace

DeviceSources SystemDeviceSources() {
  return {&UsbDevicesWithTestPorts, &platform::ListHidDevices, &PairedNamesWithTestPorts};
}

void SetDeviceSources(DeviceSources sources) {
  std::lock_guard<std::mutex> lock(SourcesMutex());
  InstalledSources() = std::move(sources);
}

std::vector<platform::HidDeviceInfo> HidDevicesOfVendor(int32_t vendorId) {
  return CurrentSources().hidDevices(vendorId);
}

void EnumerateUsbHidSerialDevices(std::vector<IODeviceInfo>& list, const std::vector<UsbIdEntry>& serialTable,
                                  const std::vector<UsbIdEntry>& hidTable, const std::vector<std::string>& prefixes) {
  // The USB part comes first, so when its listing throws, the HID and Bluetooth parts don't run.
  ListUsbSerialDevices(list, serialTable);
  ListHidDevices(list, hidTable);
  ListPairedBluetoothDevices(list, prefixes);
}

void ListUsbSerialDevices(std::vector<IODeviceInfo>& list, const std::vector<UsbIdEntry>& serialTable) {
  std::set<std::string> listedPorts;
  for (const platform::UsbDeviceInfo& device : CurrentSources().usbDevices()) {
    const UsbIdEntry row = FindUsbIdEntry(serialTable, device.vendorId, device.productId);
    // A row with a vendor id below 1 stands for no match in the table.
    if (row.vendorId < 1) continue;
    IODeviceInfo info = UsbEntry(kSerialTransport, device.vendorId, device.productId, row);
    std::string port;
    bool hasPort = false;
    for (int interface = 0; interface < kInterfacesAsked; ++interface) {
      // The call comes before the "||" so that every interface is asked, even after a port was
      // found. Each hit overwrites the last one: with ports on interfaces 0 and 2, the device is
      // listed, and may be opened, under the port of interface 2 alone.
      hasPort = GetInterfaceSerialPortName(device, interface, port) || hasPort;
    }
    if (hasPort) {
      info.key = kUsbKeyPrefix + port;
      info.portPath = port;
      listedPorts.insert(port);
    } else {
      // The entry still appears in the list, but its portPath stays empty, and IsListedSerialPort
      // refuses an empty path, so a serial worker can't open it.
      info.key = kUsbKeyPrefix + UsbIdText(device.locationId);
    }
    list.push_back(std::move(info));
  }
  // The set is replaced as a whole once the listing is done: ports that have gone can no longer be
  // opened, and finding none empties it. If the USB listing throws, the earlier set stays in
  // force.
  SetListedSerialPorts(std::move(listedPorts));
}

void ListHidDevices(std::vector<IODeviceInfo>& list, const std::vector<UsbIdEntry>& hidTable) {
  // Grouping by vendor asks the source once per vendor id, however many products the table has for
  // it. The map's ordering gives the ascending vendor order.
  std::map<int32_t, std::vector<UsbIdEntry>> rowsByVendor;
  for (const UsbIdEntry& row : hidTable) rowsByVendor[row.vendorId].push_back(row);
  for (const auto& [vendorId, rows] : rowsByVendor) ListHidDevicesForVendor(list, vendorId, rows);
}

void ListHidDevicesForVendor(std::vector<IODeviceInfo>& list, int32_t vendorId,
                             const std::vector<UsbIdEntry>& vendorRows) {
  // Checked for each vendor, so a bridge that stops in the middle of a listing skips the vendors
  // still to come.
  if (!IsBridgeFlagRunning()) return;
  for (const platform::HidDeviceInfo& device : CurrentSources().hidDevices(vendorId)) {
    const UsbIdEntry row = FindUsbIdEntry(vendorRows, vendorId, device.productId);
    // The location id is both the key and the port of a HID entry, so a device without one can't
    // be named or found again and is left out.
    if (row.vendorId < 1 || !device.locationId) continue;
    IODeviceInfo info = UsbEntry(kHidTransport, vendorId, device.productId, row);
    info.key = RemoveNonPrintable(kHidKeyPrefix + std::to_string(*device.locationId));
    info.port = *device.locationId;
    list.push_back(std::move(info));
  }
}

void ListPairedBluetoothDevices(std::vector<IODeviceInfo>& list, const std::vector<std::string>& prefixes) {
  for (const std::string& name : CurrentSources().pairedBluetoothNames()) {
    if (!NameHasKnownPrefix(name, prefixes)) continue;
    IODeviceInfo info;
    info.key = name;
    info.kind = kBluetoothTransport;
    list.push_back(std::move(info));
  }
}

bool GetInterfaceSerialPortName(const platform::UsbDeviceInfo& device, int interfaceNumber, std::string& name) {
  const auto found = device.serialPorts.find(interfaceNumber);
  if (found == device.serialPorts.end()) return false;
  name = found->second;
  return true;
}

bool NameHasKnownPrefix(const std::string& name, const std::vector<std::string>& prefixes) {
  const std::string lowered = LowerCaseAscii(name);
  return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
    // The size test keeps a short name from being compared with a longer prefix. Both sides are
    // lowered, so the prefix "Abc" matches "ABC-7" but not "AB". An empty prefix matches every
    // name.
    return lowered.size() >= prefix.size() && lowered.compare(0, prefix.size(), LowerCaseAscii(prefix)) == 0;
  });
}

std::string RemoveNonPrintable(std::string text) {
  TrimNonPrintable(text);
  return text;
}

std::string LowerCaseAscii(std::string text) {
  // The range test on unsigned bytes doesn't depend on the locale and leaves bytes from 0x80 up as
  // they are.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}
