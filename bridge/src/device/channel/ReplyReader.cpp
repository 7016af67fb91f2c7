// Reading reply frames from the transport (or a unit device's playback), and the
// deciphering and checksum test of enciphered replies.
#include "device/channel/ReplyReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "device/BrivexDevice.h"
#include "device/CommandError.h"
#include "device/TransportAccess.h"
#include "device/channel/ChannelState.h"
#include "device/channel/CommandCipher.h"
#include "device/channel/UnitDeviceRecording.h"
#include "util/EncryptionUtil.h"

namespace {

// Turns bytes from the transport, or from a unit device's playback, into whole reply frames.
// read_response picks the fixed report, the short frame or the long frame by connection, machine
// type and bootloader flag, and each of these reads on until the expected count has arrived. An
// empty result means no whole frame was read, whereas a frame that arrived but fails deciphering
// or its checksum throws CommandError. Deciphering uses the session key held by the device.
constexpr uint8_t kEscapeByte = 0x5E;
constexpr uint8_t kEscapedDollar = 0xA2;
constexpr uint8_t kDollar = 0x24;
constexpr uint8_t kEncipheredBit = 0x80;

constexpr const char* kUndecipherableText = "BrivexDevice::read_response(Unable to decrypt response!)";
constexpr const char* kChecksumText = "BrivexDevice::read_response(CRC Mismatch!)";

// Reads exactly `count` bytes in as many pieces as arrive; none when a piece is empty.
std::optional<std::vector<uint8_t>> ReadBody(BrivexDevice& device, int count, int timeoutSeconds) {
  // A count of zero gives an empty body, which is a success and differs from no body at all.
  std::vector<uint8_t> body(static_cast<size_t>(std::max(count, 0)), 0);
  int have = 0;
  while (have < count) {
    // The time-out applies to each piece and not to the whole body, so a reply arriving in pieces
    // may take longer than one time-out.
    const int got = ReadTransportBytes(body.data() + have, count - have, device, timeoutSeconds);
    if (got <= 0) return std::nullopt;
    have += got;
  }
  return body;
}

// 0x5E b stands for 0x24 when b is 0xA2, else for b. A lone 0x5E at the end has nothing
// to stand for and is dropped.
std::vector<uint8_t> RemoveByteStuffing(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  out.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != kEscapeByte) {
      out.push_back(body[i]);
    } else if (i + 1 < body.size()) {
      // Stepping over the second byte keeps it from opening an escape of its own: 0x5E 0x5E gives
      // a single 0x5E.
      ++i;
      out.push_back(body[i] == kEscapedDollar ? kDollar : body[i]);
    }
  }
  return out;
}

// The deciphered bytes after the header, checksum-tested when asked.
std::vector<uint8_t> DecipherFrameBody(const BrivexDevice& device, const std::vector<uint8_t>& frame,
                                       size_t headerLength, bool checksum) {
  auto plain = DecipherReply(device.SessionKey(), frame.data() + headerLength, frame.size() - headerLength);
  if (!plain) throw CommandError(kUndecipherableText);
  // The checksum is the very last byte, behind the zero filler, so this test relies on
  // DecipherReply keeping the full block length.
  if (checksum && (plain->empty() || FrameChecksum(plain->data(), plain->size() - 1) != plain->back())) {
    throw CommandError(kChecksumText);
  }
  return *plain;
}

}  // namespace

int ReadTransportBytes(uint8_t* buffer, int count, BrivexDevice& device, int timeoutSeconds) {
  if (buffer == nullptr || count <= 0) return 0;
  ByteCounters().askedBytes += static_cast<uint64_t>(count);
  if (device.IsUnitDevice()) return ReadUnitDeviceBytes(device.Record(), buffer, count);
  auto transport = CurrentBridgeTransport();
  if (!transport->read) return 0;
  int received = 0;
  transport->read(count, buffer, received, timeoutSeconds * CommandTimeoutMultiplier());
  // The clamp keeps ReadBody from moving backwards or past the end of its buffer, whatever count
  // the transport reports.
  return std::clamp(received, 0, count);
}

std::optional<uint8_t> ReadDeviceByte(BrivexDevice& device, int timeoutSeconds) {
  uint8_t byte = 0;
  if (ReadTransportBytes(&byte, 1, device, timeoutSeconds) != 1) return std::nullopt;
  return byte;
}

std::optional<std::vector<uint8_t>> ReadShortFrame(BrivexDevice& device, bool& enciphered, int timeoutSeconds) {
  auto header = ReadDeviceByte(device, timeoutSeconds);
  if (!header) return std::nullopt;
  // The header byte can itself be escaped, and this is undone on any connection: 0x5E 0xA2 becomes
  // 0x24, a plain frame of 36 bytes.
  if (*header == kEscapeByte) {
    auto second = ReadDeviceByte(device, timeoutSeconds);
    if (!second) return std::nullopt;
    header = *second == kEscapedDollar ? kDollar : *second;
  }
  enciphered = (*header & kEncipheredBit) != 0;
  const int count = *header & 0x7F;
  auto body = ReadBody(device, count, timeoutSeconds);
  if (!body) return std::nullopt;
  // The header counts the bytes as sent, escapes included, so the escapes can go only after the
  // whole body is in. A body of 0x11 0x5E 0xA2 0x22 is announced as 4 and leaves here as 3 bytes.
  if (device.IsBluetoothConnection()) body = RemoveByteStuffing(*body);
  std::vector<uint8_t> frame;
  frame.reserve(body->size() + 1);
  frame.push_back(device.IsBluetoothConnection() ? static_cast<uint8_t>(body->size()) : static_cast<uint8_t>(count));
  frame.insert(frame.end(), body->begin(), body->end());
  return frame;
}

std::optional<std::vector<uint8_t>> ReadLongFrame(BrivexDevice& device, bool& enciphered, int timeoutSeconds) {
  auto first = ReadDeviceByte(device, timeoutSeconds);
  if (!first) return std::nullopt;
  auto second = ReadDeviceByte(device, timeoutSeconds);
  if (!second) return std::nullopt;
  enciphered = (*first & kEncipheredBit) != 0;
  // 0x81 0x10 means an enciphered body of 272 bytes: the top bit is the flag, and 0x01 and 0x10
  // form the count.
  const int count = ((*first & 0x7F) << 8) + *second;
  if (count > kLongFrameLimit) return std::nullopt;
  auto body = ReadBody(device, count, timeoutSeconds);
  if (!body) return std::nullopt;
  std::vector<uint8_t> frame{static_cast<uint8_t>(*first & 0x7F), *second};
  frame.insert(frame.end(), body->begin(), body->end());
  return frame;
}

std::optional<std::vector<uint8_t>> ReadFixedReport(BrivexDevice& device, int timeoutSeconds) {
  return ReadBody(device, kFixedReportLength, timeoutSeconds);
}

std::optional<std::vector<uint8_t>> DecipherReply(const std::array<uint8_t, 32>& key, const uint8_t* bytes,
                                                  size_t length) {
  if (bytes == nullptr || length == 0 || length % 16 != 0) return std::nullopt;
  int reported = 0;
  unsigned char* plain = EncryptionUtil::EcbDecryption(key.data(), bytes, static_cast<int>(length), reported);
  if (plain == nullptr) return std::nullopt;
  // The copy takes the full cipher length and not the reported one, because the checksum must stay
  // in the last position.
  std::vector<uint8_t> out(plain, plain + length);
  std::memset(plain, 0, length);
  std::free(plain);
  return out;
}

std::optional<std::vector<uint8_t>> BrivexDevice::read_response(bool& enciphered, bool checksum, int timeoutSeconds) {
  enciphered = false;
  const bool longFrames = MachineType() >= 11;
  const bool fixedReport = IsHidConnection() || (longFrames && BootloaderFlag());
  std::optional<std::vector<uint8_t>> frame;
  if (fixedReport) {
    // Fixed reports have no header and are never enciphered.
    return ReadFixedReport(*this, timeoutSeconds);
  }
  frame =
      longFrames ? ReadLongFrame(*this, enciphered, timeoutSeconds) : ReadShortFrame(*this, enciphered, timeoutSeconds);
  // Playback frames of a unit device are returned as they are, even when a session key is set.
  if (!frame || !HasSessionKey() || !ResponsesEnciphered() || IsUnitDevice()) return frame;
  // Short frames are deciphered here whatever their header bit says; only long frames go by the
  // bit.
  if (!longFrames) return DecipherFrameBody(*this, *frame, 1, checksum);
  if (!enciphered) return frame;
  std::vector<uint8_t> plain = DecipherFrameBody(*this, *frame, 2, checksum);
  // AcceptLongFrameReply looks for the count in byte 1, so an inner header of 0x07 0x00 is turned
  // into 0x00 0x07.
  if (plain.size() > 1 && plain[0] != 0) std::swap(plain[0], plain[1]);
  return plain;
}
