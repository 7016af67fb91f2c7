// The raw serial port against a pseudo-terminal: bytes pass unchanged and unechoed,
// reads gather pieces up to a deadline, the lock keeps a second opener out, and paths
// that are not terminals are refused without being touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/SerialPort.h"
#include "testkit/TestTime.h"

namespace {

using namespace std::chrono_literals;
using platform::SerialPort;

bool Always() { return true; }

// A deadline of the port, stretched by BRIVEX_TEST_TIME_SCALE: most only end a hang, and
// those the tests wait out must not pass before the bytes that are due have come.
SerialPort::Clock::time_point In(std::chrono::milliseconds delay) {
  return SerialPort::Clock::now() + testkit::Scaled(delay);
}

// The controlling side of a pseudo-terminal, playing the machine.
class Pty {
 public:
  Pty() {
    mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0) throw std::runtime_error("no pty");
    mPath = ::ptsname(mMaster);
  }
  ~Pty() { CloseMaster(); }
  const std::string& Path() const { return mPath; }

  void Send(const std::vector<uint8_t>& bytes) const {
    ASSERT_EQ(::write(mMaster, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The next `count` bytes the port side wrote; fewer only when they did not come within
  // 30 s (stretched by BRIVEX_TEST_TIME_SCALE), which only ends a hang.
  std::vector<uint8_t> Received(size_t count) const {
    std::vector<uint8_t> bytes;
    const auto end = std::chrono::steady_clock::now() + testkit::Scaled(30s);
    while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd watched{mMaster, POLLIN, 0};
      if (::poll(&watched, 1, 10) <= 0) continue;
      uint8_t buffer[256];
      const ssize_t got = ::read(mMaster, buffer, std::min(sizeof buffer, count - bytes.size()));
      if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
  }
  void CloseMaster() {
    if (mMaster >= 0) ::close(mMaster);
    mMaster = -1;
  }

 private:
  int mMaster = -1;
  std::string mPath;
};

// Bytes a cooked terminal would echo, translate or swallow.
const std::vector<uint8_t> kLineDisciplineBytes = {0x0D, 0x0A, 0x03, 0x04, 0x11, 0x13, 0x7F, 0x00, 0xFF, 0x1A, 0x15};
// A plain byte the port writes after others, to show what came before it.
const uint8_t kMarker = 0x42;

TEST(SerialPort, MovesEveryByteUnchangedAndEchoesNothing) {
  Pty machine;
  SerialPort port;
  ASSERT_EQ(port.Open(machine.Path()), SerialPort::OpenResult::kOpened);

  machine.Send(kLineDisciplineBytes);
  std::vector<uint8_t> got(kLineDisciplineBytes.size());
  EXPECT_EQ(port.Read(got.data(), static_cast<int>(got.size()), In(2s), Always), static_cast<int>(got.size()));
  EXPECT_EQ(got, kLineDisciplineBytes);

  // An echo of what the machine sent would come back before what the port writes now,
  // and a translation would change it or add to it before the marker after it.
  EXPECT_EQ(port.Write(kLineDisciplineBytes.data(), static_cast<int>(kLineDisciplineBytes.size()), In(2s), Always),
            static_cast<int>(kLineDisciplineBytes.size()));
  EXPECT_EQ(port.Write(&kMarker, 1, In(2s), Always), 1);
  std::vector<uint8_t> expected = kLineDisciplineBytes;
  expected.push_back(kMarker);
  EXPECT_EQ(machine.Received(expected.size()), expected) << "the line echoed or translated";
}

TEST(SerialPort, ReadGathersPiecesInOrderUntilTheCountOrTheDeadline) {
  Pty machine;
  SerialPort port;
  ASSERT_EQ(port.Open(machine.Path()), SerialPort::OpenResult::kOpened);
  // The read asks whether to go on before each try: each piece is sent only once the
  // piece before has landed in the buffer, so the read has to gather them.
  const std::vector<std::vector<uint8_t>> pieces = {{1, 2}, {3}, {4, 5, 6}};
  std::vector<uint8_t> got(6, 0xEE);
  size_t sent = 0;
  size_t due = 0;  // the bytes of the pieces sent so far
  const auto sendWhenTaken = [&] {
    const bool taken = std::none_of(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(due),
                                    [](uint8_t byte) { return byte == 0xEE; });
    if (taken && sent < pieces.size()) {
      machine.Send(pieces[sent]);
      due += pieces[sent++].size();
    }
    return true;
  };
  EXPECT_EQ(port.Read(got.data(), 6, In(30s), sendWhenTaken), 6);
  EXPECT_EQ(sent, pieces.size());
  EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // Fewer bytes than asked: what came, once the deadline passed.
  machine.Send({7, 8});
  std::vector<uint8_t> partial(4, 0);
  EXPECT_EQ(port.Read(partial.data(), 4, In(100ms), Always), 2);
  EXPECT_EQ(partial[0], 7);
  EXPECT_EQ(partial[1], 8);
  EXPECT_EQ(port.Read(partial.data(), 4, In(50ms), Always), 0);
}

TEST(SerialPort, StopsWhenToldToAndWhenTheLineHangsUp) {
  Pty machine;
  SerialPort port;
  ASSERT_EQ(port.Open(machine.Path()), SerialPort::OpenResult::kOpened);
  machine.Send({1, 2, 3});
  uint8_t buffer[3] = {};
  EXPECT_EQ(port.Read(buffer, 3, In(1s), [] { return false; }), 0);
  EXPECT_EQ(port.Write(buffer, 3, In(1s), [] { return false; }), 0);
  // Had the stopped write written, its bytes would come before the marker.
  EXPECT_EQ(port.Write(&kMarker, 1, In(2s), Always), 1);
  EXPECT_EQ(machine.Received(1), std::vector<uint8_t>{kMarker});

  port.DropWaitingInput(4096);
  machine.CloseMaster();
  // Only a read that missed the hang-up would last until its deadline.
  const auto deadline = In(60s);
  EXPECT_EQ(port.Read(buffer, 3, deadline, Always), 0);
  EXPECT_LT(SerialPort::Clock::now(), deadline) << "a hung-up line must end the read";
}

TEST(SerialPort, TheLockKeepsASecondOpenerOutUntilTheFirstCloses) {
  Pty machine;
  SerialPort first;
  SerialPort second;
  ASSERT_EQ(first.Open(machine.Path()), SerialPort::OpenResult::kOpened);
  EXPECT_EQ(second.Open(machine.Path()), SerialPort::OpenResult::kInUse);
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  EXPECT_EQ(second.Open(machine.Path()), SerialPort::OpenResult::kOpened);
}

TEST(SerialPort, RefusesWhatIsNotATerminalWithoutTouchingIt) {
  char folderPattern[] = "/tmp/serial-port-test-XXXXXX";
  ASSERT_NE(::mkdtemp(folderPattern), nullptr);
  const std::filesystem::path folder = folderPattern;
  const std::filesystem::path file = folder / "machine.txt";
  std::ofstream(file) << "keep me";
  const auto writtenAt = std::filesystem::last_write_time(file);
  ::mkfifo((folder / "fifo").c_str(), 0600);

  const std::vector<std::string> refused = {
      file.string(), (folder / "missing").string(), folder.string(), (folder / "fifo").string(), "/dev/null", ""};
  for (const std::string& path : refused) {
    SerialPort port;
    EXPECT_EQ(port.Open(path), SerialPort::OpenResult::kNotATerminal) << path;
    EXPECT_FALSE(port.IsOpen());
  }
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "keep me");
  EXPECT_EQ(std::filesystem::last_write_time(file), writtenAt);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  std::filesystem::remove_all(folder);
}

}  // namespace
