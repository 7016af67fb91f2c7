// Frames on pipes: the byte vectors of the frame, how the reader ends, what it refuses, and
// that it reads frames whole however the bytes arrive.
#include "BvxGeoProtobuf/MessageHandling.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "ServiceTestSupport.h"

namespace bvx {
namespace {

// A pipe whose write end is closed once the given bytes are in: the reader meets the end
// of input right after them.
class Input {
 public:
  explicit Input(const std::string& bytes) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    mRead = fds[0];
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
  }
  ~Input() { ::close(mRead); }
  int fd() const { return mRead; }

 private:
  int mRead = -1;
};

// Everything written to a pipe, collected once the writer is done.
std::string written(const std::function<void(int)>& write) {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  write(fds[1]);
  ::close(fds[1]);
  std::string bytes;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fds[0]);
  return bytes;
}

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += static_cast<char>(value);
  return text;
}

TEST(MessageHandling, FramesAreALittleEndianLengthAndThePayload) {
  EXPECT_EQ(written([](int fd) { writeProtobufMessage("abcde", fd); }),
            bytes({5, 0, 0, 0}) + "abcde");
  EXPECT_EQ(written([](int fd) { writeProtobufMessage(std::string(256, 'x'), fd); }).substr(0, 4),
            bytes({0, 1, 0, 0}));
  EXPECT_EQ(written([](int fd) { writeProtobufMessage("", fd); }), bytes({0, 0, 0, 0}));
  // The empty response is the empty frame.
  EXPECT_EQ(written([](int fd) { writeCommandResponse(BvxGeo::CommandResponse(), fd); }),
            bytes({0, 0, 0, 0}));
}

TEST(MessageHandling, TheReaderTellsTheEndOfInputFromAnEmptyFrameAndAFrameCutShort) {
  struct Case {
    std::string input;
    FrameRead::Outcome outcome;
    std::string payload;
    std::int32_t announced;
  };
  using Outcome = FrameRead::Outcome;
  const Case cases[] = {
      {"", Outcome::endOfInput, "", 0},
      {bytes({0, 0, 0, 0}), Outcome::message, "", 0},
      {bytes({2, 0, 0, 0, 0x41}), Outcome::brokenOff, "A", 2},
      {bytes({3}), Outcome::brokenOff, "", 3},
      {bytes({3, 0, 0, 0}) + "xyz" + "more", Outcome::message, "xyz", 3},
      {bytes({0xff, 0xff, 0xff, 0xff}) + "x", Outcome::lengthRefused, "", -1},
      {bytes({0, 0, 0, 0x80}) + "x", Outcome::lengthRefused, "", INT32_MIN},
      // Past 256 MiB, which once was refused: any length the field can say is read.
      {bytes({1, 0, 0, 0x10}) + "x", Outcome::brokenOff, "x", 0x10000001},
  };
  for (const Case& c : cases) {
    Input input(c.input);
    const FrameRead read = readProtobufMessage(input.fd());
    EXPECT_EQ(read.outcome, c.outcome) << ::testing::PrintToString(c.input);
    EXPECT_EQ(read.payload, c.payload);
    EXPECT_EQ(read.announcedLength, c.announced);
  }
  // The largest length the field can say, announced by a peer that then sends little: what
  // arrived comes back, and the memory held follows it, not the announcement.
  Input input(bytes({0xff, 0xff, 0xff, 0x7f}) + std::string(1000, 'x'));
  const FrameRead read = readProtobufMessage(input.fd());
  EXPECT_EQ(read.announcedLength, INT32_MAX);
  EXPECT_EQ(read.outcome, FrameRead::Outcome::brokenOff);
  EXPECT_EQ(read.payload.size(), 1000u);
  EXPECT_LE(read.payload.capacity(), std::size_t{2} << 20);
}

TEST(MessageHandling, AFrameArrivingByteByByteIsReadWhole) {
  BvxGeo::CommandResponse response;
  response.set_id("id");
  response.mutable_path_contains_response()->set_contained(true);
  const std::string frame = written([&](int fd) { writeCommandResponse(response, fd); });

  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  std::thread writer([&] {
    for (const char byte : frame) {
      ASSERT_EQ(::write(fds[1], &byte, 1), 1);
      std::this_thread::yield();
    }
    ::close(fds[1]);
  });
  const FrameRead first = readProtobufMessage(fds[0]);
  const FrameRead second = readProtobufMessage(fds[0]);
  writer.join();
  ::close(fds[0]);
  ASSERT_EQ(first.outcome, FrameRead::Outcome::message);
  BvxGeo::CommandResponse readBack;
  ASSERT_TRUE(readBack.ParseFromString(first.payload));
  EXPECT_TRUE(testing::sameMessage(readBack, response));
  EXPECT_EQ(second.outcome, FrameRead::Outcome::endOfInput);
}

TEST(MessageHandling, AWriteToAClosedReaderFailsInsteadOfEndingTheProcess) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(writeProtobufMessage("x", fds[1]));
  std::signal(SIGPIPE, previous);
  ::close(fds[1]);
}

}  // namespace
}  // namespace bvx
