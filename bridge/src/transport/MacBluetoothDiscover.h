// Bluetooth discovery and pairing: a classic inquiry that lists the devices in range
// by name, and the pairing of one of them, so that the RFCOMM worker can open it
// afterwards by its name.
//
// The one `MacBluetoothDiscover` owns a thread of its own with a run loop, on which the
// platform's inquiry and pairing run and report. RunBluetoothDiscovery and
// RunBluetoothPairing start the work there and wait for it on the caller's thread,
// up to their limits and only while the bridge runs. Without an adapter (or without
// the Bluetooth daemon) both answer at once with -36 (kNoBluetoohAdapter): that is an
// answer, not an error.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/BluetoothInquiry.h"
#include "platform/RunLoop.h"
#include "transport/IODeviceInfo.h"

class MacBluetoothDiscover {
 public:
  static MacBluetoothDiscover& sharedInstance();

  // Whether there is an adapter to work with.
  bool adapterAvailable();
  // Empties the found devices and starts an inquiry of 25 s.
  void startDiscovery();
  void stopDiscovery();
  bool discoveryFinished();
  // The found devices in the order found, duplicates kept: `key` the name, kind 2.
  void updateDiscoveryResult(std::vector<IODeviceInfo>& list);
  // Starts pairing the device of the last discovery with this name (the last one
  // found when several have it); false when no found device has it.
  bool pairDevice(const std::string& name);
  bool pairFinished();
  // Whether the last pairing ended paired.
  bool pairSucceeded();
  // Stops the pairing and the inquiry, whichever runs.
  void close();

  // How devices are found and paired: BlueZ unless a test put its own backend here.
  void setBackend(std::unique_ptr<platform::BluetoothInquiryBackend> backend);

 private:
  MacBluetoothDiscover();
  void startBluetoothThread(std::promise<platform::RunLoop*> started);
  platform::BluetoothInquiryBackend& backend();
  void startDiscoveryTask();
  void pairTask();
  // Reports of the backend, on the object's thread.
  void deviceInquiryDeviceFound(const platform::FoundBluetoothDevice& device);
  void deviceInquiryComplete();
  void devicePairingFinished(bool paired);

  std::mutex mMutex;
  bool mPairFinished = true;
  bool mInquiryFinished = true;
  bool mPaired = false;
  std::vector<platform::FoundBluetoothDevice> mFoundDevices;
  platform::FoundBluetoothDevice mDeviceToStart;

  std::thread mWorker;
  platform::RunLoop* mLoop = nullptr;
  // Used only on the object's thread.
  std::unique_ptr<platform::BluetoothInquiryBackend> mBackend;
};

// Runs one discovery into `list` (replaced): 1, or -36 without an adapter (the list
// then stays empty). Waits up to 30 s for the inquiry to end.
int32_t RunBluetoothDiscovery(std::vector<IODeviceInfo>& list);
// Pairs the found device named by the info's `key`, answering a PIN request with the
// bridge's pairing PIN; waits up to 120 s. The info's `status` stays 1 when the
// device paired; it becomes -36 without an adapter and -10 (kDeviceNotOpen) when no
// found device has the name, the pairing failed, ran out of time or the bridge
// stopped.
void RunBluetoothPairing(IODeviceInfo& info);
