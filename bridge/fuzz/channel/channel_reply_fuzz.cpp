// Feeds arbitrary line bytes to the command channel's own reply path: the frame readers
// (one-byte headers with their escape and, over Bluetooth, the byte stuffing; two-byte
// headers; fixed reports), the deciphering and checksum test of enciphered replies, the
// screening and delivery of the reply (refusals, the status rule of the two-byte
// family), the drain after a refused reply, the session-key reply and the raw command.
//
// The first input byte sets up the line:
//   bits 0-1  the command: 0 begin draw, 1 machine status, 2 raw command, 3 new session
//             key (whose reply then installs a key, and a begin draw follows under it)
//   bit 2     two-byte family (machine type 11) instead of the one-byte family (type 7)
//   bit 3     over Bluetooth
//   bit 4     over HID
//   bit 5     a session key in force: replies are enciphered
//   bit 6     the device's bootloader flag
//   bit 7     the line hands out one byte per read
// The rest is what the machine sends. A refused reply is a failed exchange (the readers
// refuse with a CommandError); anything else (a crash, a read outside a buffer, a hang)
// is a fault.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/AckCommand.h"
#include "device/CapabilityInterfaces.h"
#include "device/CommandError.h"
#include "device/MachineCommandIds.h"
#include "device/RawCommand.h"
#include "device/TransportAccess.h"
#include "device/channel/CommandChannel.h"
#include "device/channel/SessionKey.h"
#include "device/orvida_/OrvidaDevice.h"
#include "device/ulmar_/UlmarDevice.h"

namespace {

// Keys the seeds were made with (fuzz/channel/corpus): the session key in force for bit
// 5, and the opening key of the session-key reply.
constexpr std::array<uint8_t, 32> kLineSessionKey = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a,
                                                     0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                                     0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f};
constexpr std::array<uint8_t, 32> kLineOpeningKey = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a,
                                                     0x4b, 0x4c, 0x4d, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55,
                                                     0x56, 0x57, 0x58, 0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f};

// What the machine sends, handed out as the transport's reads ask for it.
struct Line {
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;
  bool bytewise = false;
};
Line gLine;

void InstallLine() {
  BridgeTransport entries;
  entries.read = [](int count, uint8_t* buffer, int& received, int) {
    const size_t left = static_cast<size_t>(gLine.end - gLine.next);
    const size_t take = std::min<size_t>(gLine.bytewise ? 1 : static_cast<size_t>(std::max(count, 0)),
                                         std::min<size_t>(left, static_cast<size_t>(std::max(count, 0))));
    std::copy(gLine.next, gLine.next + take, buffer);
    gLine.next += take;
    received = static_cast<int>(take);
  };
  entries.write = [](const uint8_t*, int count, int& status, int) { status = count; };
  SetBridgeTransport(std::move(entries));
  SetSessionKeyMaterialSelector([](int, const std::string&, std::vector<uint8_t>& key, double) {
    key.assign(kLineOpeningKey.begin(), kLineOpeningKey.end());
  });
}

std::unique_ptr<BrivexDevice> MakeDevice(uint8_t setup) {
  std::unique_ptr<BrivexDevice> device;
  if ((setup & 0x04) != 0) {
    device = std::make_unique<OrvidaDevice>();
  } else {
    device = std::make_unique<UlmarDevice>();
  }
  if ((setup & 0x08) != 0) device->Record().set_connection_type(NativeModel::Bridge::BLUETOOTH_CT);
  if ((setup & 0x10) != 0) device->Record().set_connection_type(NativeModel::Bridge::HID_CT);
  if ((setup & 0x20) != 0) {
    device->SetSessionKey(kLineSessionKey.data());
    device->SetResponsesEnciphered(true);
  }
  if ((setup & 0x40) != 0) device->Record().set_bootloader(true);
  return device;
}

// Reads one reply off the line and delivers it, as an exchange does after its write. A
// reply that does not decipher, or fails its checksum, is refused with a CommandError
// that the exchange takes as a failure.
bool ReadReply(ICommand& command, BrivexDevice& device) {
  int allowance = 5;
  bool timedOut = false;
  try {
    return ReadCommandResponse(&command, allowance, timedOut, &device, 1);
  } catch (const CommandError&) {
    return false;
  }
}

// Touches what a caller would read after the reply was taken.
void ReadResults(ICommand& command) {
  if (auto* status = dynamic_cast<IReadMachineStatus*>(&command)) {
    (void)status->GetErrorWord();
    (void)status->IsMatLoaded();
    (void)status->GetMatLength();
  }
  if (auto* raw = dynamic_cast<RawCommand*>(&command)) (void)raw->Message().response_command_bytes().size();
  if (auto* ack = dynamic_cast<ACKCommand*>(&command)) (void)ack->ErrorCode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool installed = (InstallLine(), true);
  (void)installed;
  const uint8_t setup = data[0];
  gLine = Line{data + 1, data + size, (setup & 0x80) != 0};
  std::unique_ptr<BrivexDevice> device = MakeDevice(setup);

  std::unique_ptr<ICommand> command;
  switch (setup & 0x03) {
    case 0: command = device->CreateCommand(UlmarCommand::kBeginDraw); break;
    case 1: command = device->CreateCommand(UlmarCommand::kMachineStatus); break;
    case 2: {
      auto raw = std::make_unique<RawCommand>(device.get());
      raw->Message().set_request_command(0x33);
      command = std::move(raw);
      break;
    }
    default: command = device->CreateCommand(UlmarCommand::kNewAES); break;
  }
  if (!command) return 0;
  (void)command->BuildRequest();
  if (ReadReply(*command, *device)) ReadResults(*command);

  if (auto* newKey = dynamic_cast<INewAES*>(command.get()); newKey != nullptr && (setup & 0x03) == 3) {
    if (InstallSessionKeyFromReply(device.get(), *newKey)) {
      // The next reply is enciphered under the key just negotiated.
      std::unique_ptr<ICommand> next = device->CreateCommand(UlmarCommand::kBeginDraw);
      if (next && ReadReply(*next, *device)) ReadResults(*next);
    }
  }
  return 0;
}
