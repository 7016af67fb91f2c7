// Frames on file descriptors, read and written in loops.
#include "BvxGeoProtobuf/MessageHandling.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace bvx {

namespace {

// The body grows by at most this much per read, so memory follows the bytes that arrived.
constexpr std::size_t readSlice = 1 << 20;

// Reads up to `count` bytes, retrying short reads and interruptions; fewer only at the
// end of input or on a failure.
std::size_t readFully(int input, char* buffer, std::size_t count) {
  // Gives back a plain count, so a return short of count means end of input or an error without
  // saying which; readProtobufMessage needs only the shortfall.
  std::size_t total = 0;
  while (total < count) {
    const ssize_t got = ::read(input, buffer + total, count - total);
    if (got > 0) {
      total += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return total;
}

// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted by
// 24 would not fit a signed int. Bytes 2C 01 00 00 give 0x12C, which is 300.
std::int32_t littleEndian32(const unsigned char bytes[4]) {
  const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                              std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

}  // namespace

FrameRead readProtobufMessage(int input) {
  FrameRead read;
  unsigned char length[4] = {0, 0, 0, 0};
  const std::size_t lengthBytes = readFully(input, reinterpret_cast<char*>(length), sizeof length);
  // Decoded before the count is checked, so a cut prefix still reports a length; the zeroed array
  // stands in for the bytes that did not come.
  read.announcedLength = littleEndian32(length);
  // The outcome keeps its default, endOfInput; a read error before the first byte ends up here
  // too.
  if (lengthBytes == 0) return read;
  if (lengthBytes < sizeof length) {
    read.outcome = FrameRead::Outcome::brokenOff;
    return read;
  }
  if (read.announcedLength < 0) {
    read.outcome = FrameRead::Outcome::lengthRefused;
    return read;
  }
  const auto wanted = static_cast<std::size_t>(read.announcedLength);
  // An announced 2,500,000 is read as 1,048,576, 1,048,576 and 402,848 bytes. A length of 0 skips
  // the loop and is a whole message.
  while (read.payload.size() < wanted) {
    const std::size_t filled = read.payload.size();
    const std::size_t slice = std::min(readSlice, wanted - filled);
    read.payload.resize(filled + slice);
    const std::size_t got = readFully(input, read.payload.data() + filled, slice);
    if (got < slice) {
      // The slice was sized before the read, so its unfilled tail is cut off and payload holds
      // only bytes that arrived.
      read.payload.resize(filled + got);
      read.outcome = FrameRead::Outcome::brokenOff;
      return read;
    }
  }
  read.outcome = FrameRead::Outcome::message;
  return read;
}

bool writeProtobufMessage(std::string_view payload, int output) {
  // The prefix is signed, and a longer payload would read back as a negative or wrong length.
  if (payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  const auto length = static_cast<std::uint32_t>(payload.size());
  char prefix[4];
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<char>(length >> (8 * i));
  // Length and body in one call where the descriptor takes them at once.
  iovec pieces[2] = {{prefix, sizeof prefix}, {const_cast<char*>(payload.data()), payload.size()}};
  iovec* next = pieces;
  int left = 2;
  while (left > 0) {
    const ssize_t written = ::writev(output, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto done = static_cast<std::size_t>(written);
    // Drops the pieces written whole, then moves into the one cut short: with a 10-byte body and 6
    // bytes taken, the prefix goes and the body restarts at byte 2 with 8 left. The >= also drops
    // an empty body, which would otherwise keep the loop going.
    while (left > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      ++next;
      --left;
    }
    if (left > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  return true;
}

std::string serialized(const google::protobuf::MessageLite& message) {
  std::string bytes;
  if (!message.SerializeToString(&bytes)) return {};
  return bytes;
}

bool writeCommand(const BvxGeo::Command& command, int output) {
  return writeProtobufMessage(serialized(command), output);
}

bool writeCommandResponse(const BvxGeo::CommandResponse& response, int output) {
  return writeProtobufMessage(serialized(response), output);
}

}  // namespace bvx
