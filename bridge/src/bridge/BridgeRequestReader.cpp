// Framed, enciphered host requests: read whole or not at all, deciphered, parsed.
#include "bridge/BridgeRequestReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/BridgeLogName.h"
#include "base/RunLoopPump.h"
#include "device/channel/RequestKey.h"
#include "util/CommonError.h"
#include "util/EncryptionUtil.h"
#include "util/KelvoLog.h"
#include "util/ProcessUtil.h"

namespace {

// The body is read in slices so that memory follows the bytes that arrived, never
// the length the host announced.
constexpr size_t kReadSlice = 1 << 16;
// Bodies are padded with zeros to a whole number of AES blocks.
constexpr int kCipherBlockSize = 16;

const std::vector<uint8_t>& RequestKey() {
  static const std::vector<uint8_t> key = BuildRequestKey();
  return key;
}

[[noreturn]] void RefuseFrame(const std::string& detail) {
  common_throw_error(kCommonStatusParsingRequest, "outMessage.ParseFromArray FAILED", detail);
}

// One read(2) without waiting: the bytes read, 0 when nothing is waiting, -1 at the
// end of input or on an error.
ssize_t ReadAvailable(int fd, uint8_t* buffer, size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, count);
    if (got > 0) return got;
    if (got == 0) return -1;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

// Waits briefly for more input, serving the run loop meanwhile so that device
// callbacks are not held up by a host that writes a frame in pieces.
void WaitForInput(int fd) {
  PumpRunLoop();
  pollfd watched{fd, POLLIN, 0};
  ::poll(&watched, 1, 10);
}

// Reads `count` bytes, waiting for them once the first has come (or at once when
// `frameBegun`); stops early only at the end of input.
size_t ReadFrameBytes(int fd, uint8_t* buffer, size_t count, bool frameBegun) {
  size_t total = 0;
  while (total < count) {
    const ssize_t got = ReadAvailable(fd, buffer + total, count - total);
    if (got < 0) break;
    if (got == 0) {
      if (total == 0 && !frameBegun) break;  // nothing waiting: no frame has begun
      WaitForInput(fd);
      continue;
    }
    total += static_cast<size_t>(got);
  }
  return total;
}

// The plaintext length without its zero padding; 0 for a body of zeros only.
int LengthWithoutTrailingZeros(const uint8_t* bytes, int length) {
  while (length > 0 && bytes[length - 1] == 0) --length;
  return length;
}

}  // namespace

size_t ReadStdinFully(int fd, uint8_t* buffer, size_t count) {
  PumpRunLoop();
  return ReadFrameBytes(fd, buffer, count, false);
}

bool ParsePaddedRequest(const uint8_t* plaintext, int trimmedLength, int fullLength,
                        NativeModel::Bridge::PBCommonBridge& request) {
  // An empty message comes as one block of zeros, its trimmed length 0.
  if (request.ParseFromArray(plaintext, trimmedLength)) return true;
  // Otherwise the padding is shorter than one cipher block, so only the last lengths
  // can be the message's: trying every length down to the trimmed one would parse a
  // large request again for each of its own trailing zeros.
  const int shortest = std::max(trimmedLength + 1, fullLength - (kCipherBlockSize - 1));
  for (int length = shortest; length <= fullLength; ++length) {
    if (request.ParseFromArray(plaintext, length)) return true;
  }
  request.Clear();
  return false;
}

bool ReadBridgeRequest(NativeModel::Bridge::PBCommonBridge& request) {
  const int fd = STDIN_FILENO;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);

  uint8_t lengthBytes[4];
  const size_t lengthRead = ReadStdinFully(fd, lengthBytes, sizeof lengthBytes);
  if (lengthRead == 0) return false;
  if (lengthRead < sizeof lengthBytes) {
    KELVO_LOG(BridgeLogName(), ERROR) << "input ended inside a request's length; dropped";
    return false;
  }
  const int32_t length = ProcessUtil::DecodeFrameLength(lengthBytes);
  if (length < 0 || length > ProcessUtil::kMaxFrameLength) {
    RefuseFrame("announced length " + std::to_string(length));
  }

  std::vector<uint8_t> body;
  while (body.size() < static_cast<size_t>(length)) {
    const size_t filled = body.size();
    const size_t slice = std::min(kReadSlice, static_cast<size_t>(length) - filled);
    body.resize(filled + slice);
    if (ReadFrameBytes(fd, body.data() + filled, slice, true) < slice) {
      KELVO_LOG(BridgeLogName(), ERROR) << "input ended inside a request body of " << length << " bytes; dropped";
      return false;
    }
  }

  int paddedLength = 0;
  const std::unique_ptr<unsigned char, decltype(&std::free)> plaintext(
      EncryptionUtil::EcbDecryption(RequestKey().data(), body.data(), length, paddedLength), &std::free);
  if (!plaintext) RefuseFrame("request body of " + std::to_string(length) + " bytes cannot be deciphered");

  const int trimmedLength = LengthWithoutTrailingZeros(plaintext.get(), length);
  if (!ParsePaddedRequest(plaintext.get(), trimmedLength, length, request)) {
    KELVO_LOG(BridgeLogName(), ERROR) << "a request of " << length << " bytes does not parse; dropped";
    return false;
  }
  KELVO_LOG(BridgeLogName(), TRACE) << "REQUEST: <json edited out with lite runtime>\n"
                                    << "";
  return true;
}
