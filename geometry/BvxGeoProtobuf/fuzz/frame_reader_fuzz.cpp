// The frame reader on any byte stream: frames are read until the stream ends, breaks off
// or announces a length the reader refuses; every whole frame is decoded as a Command and
// written again as a frame, which must read back to the same payload.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "BvxGeoProtobuf/MessageHandling.h"

namespace {

// A pipe holding the bytes, its write end closed. The inputs are far below a pipe's
// buffer, so the write does not block.
int pipeHolding(const std::uint8_t* data, std::size_t size) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
  if (size > 0 && ::write(fds[1], data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fds[1]);
  return fds[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int input = pipeHolding(data, size);
  while (true) {
    const bvx::FrameRead read = bvx::readProtobufMessage(input);
    if (read.outcome != bvx::FrameRead::Outcome::message) break;
    BvxGeo::Command command;
    (void)command.ParseFromString(read.payload);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
    if (read.payload.size() < 60000) {
      if (!bvx::writeProtobufMessage(read.payload, fds[1])) std::abort();
      ::close(fds[1]);
      const bvx::FrameRead again = bvx::readProtobufMessage(fds[0]);
      if (again.outcome != bvx::FrameRead::Outcome::message || again.payload != read.payload)
        std::abort();
    } else {
      ::close(fds[1]);
    }
    ::close(fds[0]);
  }
  ::close(input);
  return 0;
}
