// Reading the test serial ports setting.
#include "settings/TestSerialPorts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace {

constexpr size_t kMostIdDigits = 4;

// Takes the whole text as hexadecimal or nothing: from_chars stops at the first character that is
// no digit, so the end check turns "12g" away instead of reading it as 0x12. It knows no "0x"
// prefix, so "0x12" fails too.
std::optional<int> HexId(const std::string& text) {
  if (text.empty() || text.size() > kMostIdDigits) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<TestSerialPort> ParseEntry(const std::string& entry) {
  // The ids are the last two fields, so a path may hold colons of its own.
  const size_t productColon = entry.rfind(':');
  // A colon at position 0 has to be refused here, because productColon - 1 would wrap round and
  // the next search would cover the whole entry again.
  if (productColon == std::string::npos || productColon == 0) return std::nullopt;
  const size_t vendorColon = entry.rfind(':', productColon - 1);
  // "/tmp/a:b:10:2f" splits at its last two colons into the path "/tmp/a:b", vendor 16 and product
  // 47.
  if (vendorColon == std::string::npos) return std::nullopt;
  const std::string path = entry.substr(0, vendorColon);
  const auto vendor = HexId(entry.substr(vendorColon + 1, productColon - vendorColon - 1));
  const auto product = HexId(entry.substr(productColon + 1));
  if (path.empty() || path.front() != '/' || !vendor || !product) return std::nullopt;
  return TestSerialPort{path, *vendor, *product};
}

std::optional<TestBluetoothPort> ParseBluetoothEntry(const std::string& entry) {
  // The first colon ends the name, so here too the path may hold colons, but the name can't.
  const size_t colon = entry.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string path = entry.substr(colon + 1);
  if (path.empty() || path.front() != '/') return std::nullopt;
  return TestBluetoothPort{entry.substr(0, colon), std::move(path)};
}

// The entries of a comma-separated setting that `parse` accepts, in order.
template <typename Port, typename Parse>
std::vector<Port> ParseEntries(const std::string& text, Parse parse) {
  std::vector<Port> ports;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma the end is clamped to the text's size, so start becomes size + 1 and
    // the loop ends after this entry. Empty text or a trailing comma yields one empty entry, which
    // both parsers reject.
    const size_t comma = std::min(text.find(',', start), text.size());
    if (std::optional<Port> port = parse(text.substr(start, comma - start))) ports.push_back(std::move(*port));
    start = comma + 1;
  }
  return ports;
}

}  // namespace

std::vector<TestSerialPort> ParseTestSerialPorts(const std::string& text) {
  return ParseEntries<TestSerialPort>(text, ParseEntry);
}

std::vector<TestBluetoothPort> ParseTestBluetoothPorts(const std::string& text) {
  return ParseEntries<TestBluetoothPort>(text, ParseBluetoothEntry);
}

std::vector<TestBluetoothPort> TestBluetoothPortsSetting() {
  const char* text = std::getenv(kTestBluetoothPortsVariable);
  // The environment is read anew on each call, and an unset variable counts as an empty list.
  return text == nullptr ? std::vector<TestBluetoothPort>{} : ParseTestBluetoothPorts(text);
}

std::vector<TestSerialPort> TestSerialPortsSetting() {
  const char* text = std::getenv(kTestSerialPortsVariable);
  return text == nullptr ? std::vector<TestSerialPort>{} : ParseTestSerialPorts(text);
}
