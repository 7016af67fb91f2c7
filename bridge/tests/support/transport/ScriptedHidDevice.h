// An in-memory HID device behind the HID worker: it keeps the output reports the
// worker sends and hands it input reports on the device thread, as the system does.
// It can refuse the exclusive open (as a device held by another program does) and
// refuse writes. Which device sits at which location is DeviceWorld's PlugHid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScriptedHidDevice {
 public:
  struct OutputReport {
    uint8_t id = 0;
    std::vector<uint8_t> data;
  };

  // Becomes the HID worker's connection.
  ScriptedHidDevice();
  // Closes the worker's device and puts the hidraw connection back.
  ~ScriptedHidDevice();
  ScriptedHidDevice(const ScriptedHidDevice&) = delete;
  ScriptedHidDevice& operator=(const ScriptedHidDevice&) = delete;

  void HeldElsewhere(bool held);
  void RefuseWrites(bool refuse);
  // Delivers one input report and returns once the worker has it.
  void SendInputReport(const std::vector<uint8_t>& report);

  std::vector<OutputReport> Written() const;
  bool IsOpen() const;
  std::string OpenedPath() const;

  struct State;

 private:
  std::shared_ptr<State> mState;
};
