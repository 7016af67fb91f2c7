// The Bluetooth module that machines of types 14 and 15 carry behind their USB
// connection, as the fake machine's module mode answers it. The bridge reaches the
// module through three machine commands:
//   0x3D  one text line to the module (0x3D, 0, text, 0); the answer is 0x3D and the
//         module's reply text, then a zero byte
//   0x1A  the module UART's baud rate (0x1A, 1, 1, baud big-endian); acknowledged
//   0x3B  raw command 59 with 0x20: the machine passes its bytes to the module;
//         acknowledged
// The module's text language: "$$$" enters command mode ("CMD"); in command mode "v"
// tells the version, "G<key>" a setting, "S<key>,<value>" sets one ("AOK"), "S-,<name>"
// sets the advertised name (shown with a "-" and four digits after it) and "R,1"
// reboots ("Rebooting"), leaving command mode. Outside command mode every line is
// answered "?"; with garbage switched on every line is answered by unreadable bytes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fake_machine {

class BluetoothModuleModel {
 public:
  // A module with damaged settings: every value differs from what the repair sets.
  BluetoothModuleModel();

  // The reply payload for a request of the module's commands; none for other opcodes.
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request);

  void SetVersionText(std::string text);
  void SetSetting(const std::string& key, const std::string& value);
  void SetAnswersGarbage(bool garbage);

  // Observations.
  std::string Setting(const std::string& key) const;
  // Every text line the module received, in order.
  std::vector<std::string> Lines() const;
  int Reboots() const;
  bool PassingThrough() const;
  std::vector<uint32_t> BaudRates() const;

 private:
  std::string Reply(const std::string& line);

  mutable std::mutex mMutex;
  std::map<std::string, std::string> mSettings;
  std::string mVersion;
  bool mCommandMode = false;
  bool mGarbage = false;
  bool mPassingThrough = false;
  int mReboots = 0;
  std::vector<std::string> mLines;
  std::vector<uint32_t> mBaudRates;
};

}  // namespace fake_machine
