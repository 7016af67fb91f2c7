// Finding Bluetooth devices in range and pairing with one of them.
//
// A backend lives on one thread: every call, and every report it makes, happens
// there. Serve is called on that thread every few milliseconds; the backend answers
// the daemon and ends an inquiry whose time is up from it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A device an inquiry reported: the handle pairing needs, and its name when it gave
// one. The same device may be reported more than once.
struct FoundBluetoothDevice {
  std::string id;
  std::optional<std::string> name;
};

class BluetoothInquiryBackend {
 public:
  using DeviceFound = std::function<void(const FoundBluetoothDevice& device)>;
  using InquiryComplete = std::function<void()>;
  using PairingFinished = std::function<void(bool paired)>;

  virtual ~BluetoothInquiryBackend() = default;

  // Whether there is an adapter to search with; false at once without the daemon.
  virtual bool AdapterAvailable() = 0;
  // Starts a classic (BR/EDR) inquiry that lasts `length`; `complete` comes when it
  // ends by itself or could not start, never after StopInquiry.
  virtual void StartInquiry(std::chrono::seconds length, DeviceFound found, InquiryComplete complete) = 0;
  virtual void StopInquiry() = 0;
  // Starts pairing with a found device; a PIN request is answered with `pin`.
  // `finished` comes once, unless StopPairing comes first.
  virtual void StartPairing(const FoundBluetoothDevice& device, const std::string& pin, PairingFinished finished) = 0;
  virtual void StopPairing() = 0;
  virtual void Serve() = 0;
};

// This computer's backend: BlueZ over the system bus.
std::unique_ptr<BluetoothInquiryBackend> MakeBluezInquiryBackend();

}  // namespace platform
