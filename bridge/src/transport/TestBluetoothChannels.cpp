// Test Bluetooth ports as RFCOMM channels.
#include "transport/TestBluetoothChannels.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/TestSerialPorts.h"

namespace {

// Test devices are told apart from real ones by an address no adapter reports.
constexpr const char* kTestAddressPrefix = "unix:";
// What an RFCOMM channel commonly carries in one frame.
constexpr size_t kChannelMtu = 1011;
// Any channel number: the socket path decides where the channel goes.
constexpr int kTestChannel = 1;

// Searching backwards from position 0 can only match at the very start, which makes this a prefix
// test.
bool IsTestDevice(const platform::PairedBluetoothDevice& device) {
  return device.address.rfind(kTestAddressPrefix, 0) == 0;
}

// Only for addresses that passed IsTestDevice: "unix:/tmp/a" gives "/tmp/a", while an address
// shorter than the prefix would make substr throw.
std::string SocketPath(const platform::PairedBluetoothDevice& device) {
  return device.address.substr(std::char_traits<char>::length(kTestAddressPrefix));
}

// Wraps the system backend, which it owns, and decides by the device's address in each call
// whether to answer itself or pass the call on.
class TestChannelBackend final : public platform::RfcommBackend {
 public:
  TestChannelBackend(std::unique_ptr<platform::RfcommBackend> system, std::vector<TestBluetoothPort> ports)
      : mSystem(std::move(system)), mPorts(std::move(ports)) {}

  std::vector<platform::PairedBluetoothDevice> PairedDevices() override {
    std::vector<platform::PairedBluetoothDevice> devices = mSystem->PairedDevices();
    // Test devices come after the system's, so in a search by name a real device of the same name
    // is tried first.
    for (const TestBluetoothPort& port : mPorts) devices.push_back({port.name, kTestAddressPrefix + port.path});
    return devices;
  }
  bool OpenBaseband(const platform::PairedBluetoothDevice& device) override {
    // The system backend is not asked about a test device, whose address it could not know.
    return IsTestDevice(device) || mSystem->OpenBaseband(device);
  }
  int SerialPortChannel(const platform::PairedBluetoothDevice& device) override {
    return IsTestDevice(device) ? kTestChannel : mSystem->SerialPortChannel(device);
  }
  void CloseBaseband(const platform::PairedBluetoothDevice& device) override {
    if (!IsTestDevice(device)) mSystem->CloseBaseband(device);
  }
  platform::RfcommSocket OpenChannel(const platform::PairedBluetoothDevice& device, int channel) override {
    if (!IsTestDevice(device)) return mSystem->OpenChannel(device, channel);
    const std::string path = SocketPath(device);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte must stay free for the closing zero. The structure starts zeroed and string::copy
    // adds no terminator, so a path that filled sun_path would have none.
    if (path.size() >= sizeof(address.sun_path)) return {};
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      // The failed descriptor is closed here because the caller gets an empty socket and could not
      // close it.
      return {};
    }
    return {fd, kChannelMtu};
  }

 private:
  std::unique_ptr<platform::RfcommBackend> mSystem;
  std::vector<TestBluetoothPort> mPorts;
};

}  // namespace

std::unique_ptr<platform::RfcommBackend> WithTestBluetoothChannels(std::unique_ptr<platform::RfcommBackend> system) {
  std::vector<TestBluetoothPort> ports = TestBluetoothPortsSetting();
  // Without test ports the system backend is handed back itself, with no wrapper around it.
  if (ports.empty()) return system;
  return std::make_unique<TestChannelBackend>(std::move(system), std::move(ports));
}
