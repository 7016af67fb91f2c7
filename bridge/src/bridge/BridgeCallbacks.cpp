// The program's callback table, its enumeration and open-transport entries, and the
// entries the bridge core keeps for itself.
#include "bridge/BridgeCallbacks.h"

#include <string>
#include <vector>

#include "base/BridgeRunning.h"
#include "bridge/BridgeWriter.h"
#include "device/ClassDefaults.h"
#include "device/operations/MachineIdentification.h"
#include "transport/DeviceEnumeration.h"
#include "transport/MacBluetoothDiscover.h"
#include "transport/TransportWorkers.h"
#include "transport/UsbIdTables.h"

namespace nm = NativeModel;
namespace nb = NativeModel::Bridge;

namespace {

// Fills the bridge's callback table and translates between protobuf envelopes and IODeviceInfo.
// Enumeration and discovery turn found devices into device_list records, skipping those without a
// machine type. Opening and pairing go the other way: they build an IODeviceInfo from the
// envelope's device and write the outcome to its result. An enumerated record carries each field
// that opening reads, so it can come back as the envelope's device.
int32_t TransportKindOf(nb::PBConnectionType connection) {
  switch (connection) {
    case nb::BLUETOOTH_CT: return kBluetoothTransport;
    case nb::HID_CT: return kHidTransport;
    default: return kSerialTransport;
  }
}

}  // namespace

void EnumerateDevicesCallback(nb::PBCommonBridge& envelope) {
  std::vector<std::string> prefixes;
  CollectBluetoothNamePrefixes(prefixes);
  std::vector<IODeviceInfo> found;
  EnumerateUsbHidSerialDevices(found, SerialModeUsbIds(), HidModeUsbIds(), prefixes);
  for (const IODeviceInfo& info : found) {
    // NOT_IMPORTANT_MT is both the start value and the mark of no machine, so a device whose type
    // stays unset is skipped below.
    nm::PBMachineType machineType = nm::NOT_IMPORTANT_MT;
    nb::PBConnectionType connection = nb::UNKNOWN_CT;
    std::string displayName;
    IdentifyMachineType(info.vendorId, info.productId, info.key, machineType, connection, displayName);
    if (machineType == nm::NOT_IMPORTANT_MT) continue;
    nb::PBBrivexDeviceSerialized* record = envelope.add_device_list();
    record->set_key(info.key);
    record->set_port(info.port);
    record->set_connection_type(connection);
    record->set_device_type_enum(machineType);
    record->set_device_type_bt(machineType);
    record->set_device_type(displayName);
    record->set_lib_usb_port_str(info.portPath);
    record->set_vid(info.vendorId);
    record->set_pid(info.productId);
    record->set_vid_hex(info.vendorIdText);
    record->set_pid_hex(info.productIdText);
    ApplyMachineTypeDefaults(*record);
  }
}

void OpenTransportCallback(nb::PBCommonBridge& envelope) {
  const nb::PBBrivexDeviceSerialized& device = envelope.device();
  IODeviceInfo info;
  info.key = device.key();
  // Connection types other than Bluetooth and HID open as serial, UNKNOWN_CT included.
  info.kind = TransportKindOf(device.connection_type());
  info.port = device.port();
  info.productId = device.pid();
  info.productIdText = device.pid_hex();
  info.vendorId = device.vid();
  info.vendorIdText = device.vid_hex();
  info.portPath = device.lib_usb_port_str();
  // Decided by the product id alone; the vendor id plays no part.
  info.useReportOffset = ProductUsesReportOffset(device.pid());
  info.status = nb::kSuccess;
  envelope.set_result(OpenTransportForDevice(info));
}

void DiscoverBluetoothCallback(nb::PBCommonBridge& envelope) {
  std::vector<IODeviceInfo> found;
  // Only a missing adapter ends the call here; other return values go on to whatever was found.
  if (RunBluetoothDiscovery(found) == nb::kNoBluetoohAdapter) {
    envelope.set_result(nb::kNoBluetoohAdapter);
    return;
  }
  for (const IODeviceInfo& info : found) {
    // Here the key holds the Bluetooth name, the only thing a machine is recognised by. The record
    // gets no port or USB ids of its own from the discovery.
    const nm::PBMachineType machineType = MachineTypeFromBluetoothName(info.key);
    if (machineType == nm::NOT_IMPORTANT_MT) continue;
    nb::PBBrivexDeviceSerialized* record = envelope.add_device_list();
    record->set_key(info.key);
    record->set_connection_type(nb::BLUETOOTH_CT);
    record->set_device_type_enum(machineType);
    record->set_device_type_bt(machineType);
    ApplyMachineTypeDefaults(*record);
  }
  // Counts the raw finds, not the records: two devices that are both no machine still give
  // success, with no record added.
  if (!found.empty()) envelope.set_result(nb::kSuccess);
}

void PairBluetoothCallback(nb::PBCommonBridge& envelope) {
  IODeviceInfo info;
  info.key = envelope.device().key();
  info.kind = kBluetoothTransport;
  // Set before the pairing because the outcome is read from this same field afterwards; a value
  // left at success counts as paired.
  info.status = nb::kSuccess;
  RunBluetoothPairing(info);
  if (info.status == nb::kSuccess || info.status == nb::kNoBluetoohAdapter) {
    envelope.set_result(info.status);
  } else {
    // Other failures are folded into 0, so their specific status does not reach the envelope.
    envelope.set_result(0);
  }
}

void SetRunningCallback(bool running) { SetBridgeRunningFlag(running); }

bool IsRunningCallback() { return BridgeRunningFlag().load(); }

BridgeCallbacks ProgramBridgeCallbacks() {
  BridgeCallbacks callbacks;
  callbacks.enumerateDevices = &EnumerateDevicesCallback;
  callbacks.flushInput = &FlushCurrentTransport;
  callbacks.read = &ReadCurrentTransport;
  callbacks.write = &WriteCurrentTransport;
  callbacks.openTransport = &OpenTransportCallback;
  callbacks.closeTransport = &CloseCurrentTransport;
  // The non-throwing sender is used instead of WriteBridgeMessage, so a message that cannot be
  // serialized is logged and lost rather than throwing into the code that posts it.
  callbacks.sendToHost = &SendBridgeMessageToHost;
  callbacks.discoverBluetooth = &DiscoverBluetoothCallback;
  callbacks.pairBluetooth = &PairBluetoothCallback;
  callbacks.setRunning = &SetRunningCallback;
  callbacks.isRunning = &IsRunningCallback;
  return callbacks;
}
