// RFCOMM through BlueZ: the SDP session to a device stands for its radio link (opening
// it pages the device), the serial-port record's protocol list gives the channel, and
// the channel is a kernel RFCOMM stream socket.
#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/BluetoothRfcomm.h"

namespace platform {
namespace {

// An SDP search that takes longer than this counts as unanswered.
constexpr time_t kServiceSearchSeconds = 20;

bool ParseAddress(const std::string& text, bdaddr_t& address) {
  return !text.empty() && str2ba(text.c_str(), &address) == 0;
}

// The RFCOMM channel in a record's protocol list, 0 when it names none.
int ChannelOfRecord(const sdp_record_t* record) {
  sdp_list_t* protocols = nullptr;
  if (sdp_get_access_protos(record, &protocols) != 0) return 0;
  const int channel = sdp_get_proto_port(protocols, RFCOMM_UUID);
  for (sdp_list_t* item = protocols; item != nullptr; item = item->next) {
    sdp_list_free(static_cast<sdp_list_t*>(item->data), nullptr);
  }
  sdp_list_free(protocols, nullptr);
  return channel > 0 ? channel : 0;
}

class BluezRfcommBackend final : public RfcommBackend {
 public:
  ~BluezRfcommBackend() override {
    for (auto& [address, session] : mSessions) sdp_close(session);
  }

  std::vector<PairedBluetoothDevice> PairedDevices() override { return ListPairedBluetoothDevices(); }

  bool OpenBaseband(const PairedBluetoothDevice& device) override {
    CloseBaseband(device);
    bdaddr_t address;
    if (!ParseAddress(device.address, address)) return false;
    bdaddr_t any{};
    sdp_session_t* session = sdp_connect(&any, &address, SDP_RETRY_IF_BUSY);
    if (session == nullptr) return false;
    const timeval limit{kServiceSearchSeconds, 0};
    ::setsockopt(sdp_get_socket(session), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    mSessions[device.address] = session;
    return true;
  }

  int SerialPortChannel(const PairedBluetoothDevice& device) override {
    const auto session = mSessions.find(device.address);
    if (session == mSessions.end()) return 0;
    uuid_t service;
    sdp_uuid16_create(&service, SERIAL_PORT_SVCLASS_ID);
    sdp_list_t* search = sdp_list_append(nullptr, &service);
    uint32_t allAttributes = 0x0000ffff;
    sdp_list_t* attributes = sdp_list_append(nullptr, &allAttributes);
    sdp_list_t* records = nullptr;
    int channel = 0;
    if (sdp_service_search_attr_req(session->second, search, SDP_ATTR_REQ_RANGE, attributes, &records) == 0) {
      for (sdp_list_t* item = records; item != nullptr && channel == 0; item = item->next) {
        channel = ChannelOfRecord(static_cast<const sdp_record_t*>(item->data));
      }
    }
    for (sdp_list_t* item = records; item != nullptr; item = item->next) {
      sdp_record_free(static_cast<sdp_record_t*>(item->data));
    }
    sdp_list_free(records, nullptr);
    sdp_list_free(attributes, nullptr);
    sdp_list_free(search, nullptr);
    return channel;
  }

  void CloseBaseband(const PairedBluetoothDevice& device) override {
    const auto session = mSessions.find(device.address);
    if (session == mSessions.end()) return;
    sdp_close(session->second);
    mSessions.erase(session);
  }

  RfcommSocket OpenChannel(const PairedBluetoothDevice& device, int channel) override {
    RfcommSocket opened;
    sockaddr_rc target{};
    if (channel < 1 || channel > 30 || !ParseAddress(device.address, target.rc_bdaddr)) return opened;
    target.rc_family = AF_BLUETOOTH;
    target.rc_channel = static_cast<uint8_t>(channel);
    const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (fd < 0) return opened;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
      ::close(fd);
      return opened;
    }
    opened.fd = fd;
    // The kernel does not tell the frame size it agreed; a frame of the default size
    // always fits.
    opened.mtu = RFCOMM_DEFAULT_MTU;
    return opened;
  }

 private:
  std::map<std::string, sdp_session_t*> mSessions;
};

}  // namespace

std::unique_ptr<RfcommBackend> MakeBluezRfcommBackend() { return std::make_unique<BluezRfcommBackend>(); }

}  // namespace platform
