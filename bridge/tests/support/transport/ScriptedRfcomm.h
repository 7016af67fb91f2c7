// Paired Bluetooth devices behind the RFCOMM worker, each reached through a socket
// pair that keeps frame boundaries: the worker holds one end as its channel, the test
// plays the machine on the other. A device can refuse the link, lack the serial-port
// service or refuse the channel; every step the worker takes is logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScriptedRfcomm {
 public:
  struct Device {
    std::string name;
    std::string address;
    bool linkRefused = false;
    // The serial-port service's channel; 0 when the device has none.
    int channel = 3;
    bool channelRefused = false;
    size_t mtu = 127;
  };

  // Becomes the RFCOMM worker's backend.
  explicit ScriptedRfcomm(std::vector<Device> devices);
  // Closes the worker's channel and puts BlueZ back.
  ~ScriptedRfcomm();
  ScriptedRfcomm(const ScriptedRfcomm&) = delete;
  ScriptedRfcomm& operator=(const ScriptedRfcomm&) = delete;

  // "link A", "service A", "channel A 3", "close A", in the order the worker asked.
  std::vector<std::string> Log() const;
  // The address of the device whose channel is open; empty when none.
  std::string ConnectedAddress() const;

  // The machine's side of the open channel.
  void Send(const std::vector<uint8_t>& bytes);
  // The next frame the worker wrote; empty when none comes within two seconds.
  std::vector<uint8_t> ReceiveFrame();
  // The machine drops the channel.
  void HangUp();

  struct State;

 private:
  std::shared_ptr<State> mState;
};
