// The scripted Bluetooth devices.
#include "ScriptedRfcomm.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "platform/BluetoothRfcomm.h"
#include "transport/MacBluetoothWorker.h"

// Plays paired Bluetooth devices to the RFCOMM worker through a backend that shares this State
// with the test's object. The worker asks for the link, the service and the channel, and each
// request is logged before its scripted answer is looked up. OpenChannel makes a socket pair,
// hands one end to the worker and keeps the other as machineEnd, which Send, ReceiveFrame and
// HangUp use. The mutex guards all fields.
struct ScriptedRfcomm::State {
  mutable std::mutex mutex;
  std::vector<Device> devices;
  std::vector<std::string> log;
  std::string connected;
  int machineEnd = -1;

  // Returns null for an unlisted address. The backend methods use the result directly, so they
  // need a device that PairedDevices gave out. The pointer stays valid because devices is filled
  // once, in the constructor.
  const Device* Find(const std::string& address) const {
    for (const Device& device : devices)
      if (device.address == address) return &device;
    return nullptr;
  }
};

namespace {

class ScriptedRfcommBackend final : public platform::RfcommBackend {
 public:
  explicit ScriptedRfcommBackend(std::shared_ptr<ScriptedRfcomm::State> state) : mState(std::move(state)) {}

  std::vector<platform::PairedBluetoothDevice> PairedDevices() override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    std::vector<platform::PairedBluetoothDevice> paired;
    for (const auto& device : mState->devices) paired.push_back({device.name, device.address});
    return paired;
  }
  bool OpenBaseband(const platform::PairedBluetoothDevice& device) override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->log.push_back("link " + device.address);
    return !mState->Find(device.address)->linkRefused;
  }
  int SerialPortChannel(const platform::PairedBluetoothDevice& device) override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->log.push_back("service " + device.address);
    return mState->Find(device.address)->channel;
  }
  void CloseBaseband(const platform::PairedBluetoothDevice& device) override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->log.push_back("close " + device.address);
    // A close for some other device leaves the connected address alone. The machine's end is not
    // closed here, so frames already written can still be received.
    if (mState->connected == device.address) mState->connected.clear();
  }
  platform::RfcommSocket OpenChannel(const platform::PairedBluetoothDevice& device, int channel) override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->log.push_back("channel " + device.address + " " + std::to_string(channel));
    const ScriptedRfcomm::Device* scripted = mState->Find(device.address);
    int ends[2];
    // SOCK_SEQPACKET makes one write arrive as one read, which is how ReceiveFrame gets whole
    // frames. A refusal returns before the earlier channel is touched.
    if (scripted->channelRefused || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return {};
    // There is one machine end at a time, so the end of an earlier channel is closed before its
    // descriptor is overwritten.
    if (mState->machineEnd >= 0) ::close(mState->machineEnd);
    mState->machineEnd = ends[1];
    mState->connected = device.address;
    return {ends[0], scripted->mtu};
  }

 private:
  std::shared_ptr<ScriptedRfcomm::State> mState;
};

}  // namespace

ScriptedRfcomm::ScriptedRfcomm(std::vector<Device> devices) : mState(std::make_shared<State>()) {
  mState->devices = std::move(devices);
  mac_bluetooth_worker::sharedInstance().close();
  mac_bluetooth_worker::sharedInstance().setBackend(std::make_unique<ScriptedRfcommBackend>(mState));
}

ScriptedRfcomm::~ScriptedRfcomm() {
  mac_bluetooth_worker::sharedInstance().close();
  mac_bluetooth_worker::sharedInstance().clearBuffer();
  mac_bluetooth_worker::sharedInstance().setBackend(nullptr);
  // Locked only after the calls to the worker, since a CloseBaseband made during its close needs
  // this same mutex.
  std::lock_guard<std::mutex> lock(mState->mutex);
  if (mState->machineEnd >= 0) ::close(mState->machineEnd);
}

std::vector<std::string> ScriptedRfcomm::Log() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->log;
}

std::string ScriptedRfcomm::ConnectedAddress() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->connected;
}

void ScriptedRfcomm::Send(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mState->mutex);
  ::send(mState->machineEnd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::vector<uint8_t> ScriptedRfcomm::ReceiveFrame() {
  int fd;
  {
    std::lock_guard<std::mutex> lock(mState->mutex);
    // The descriptor is copied so that the wait of up to two seconds runs without the lock and
    // does not hold up the backend.
    fd = mState->machineEnd;
  }
  pollfd watched{fd, POLLIN, 0};
  if (fd < 0 || ::poll(&watched, 1, 2000) <= 0) return {};
  std::vector<uint8_t> frame(65536);
  const ssize_t got = ::recv(fd, frame.data(), frame.size(), MSG_DONTWAIT);
  // Both a closed worker end (0) and a failed read (-1) become an empty frame, the same result as
  // a timeout.
  frame.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return frame;
}

void ScriptedRfcomm::HangUp() {
  std::lock_guard<std::mutex> lock(mState->mutex);
  if (mState->machineEnd >= 0) ::close(mState->machineEnd);
  // Marks the end as closed, so neither the next OpenChannel nor the destructor closes the same
  // descriptor number again.
  mState->machineEnd = -1;
}
