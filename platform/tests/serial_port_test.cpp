// The raw serial port against a pseudo-terminal: bytes pass unchanged and unechoed,
// reads gather pieces up to a deadline, the lock keeps a second opener out, and paths
// that are not terminals are refused without being touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/SerialPort.h"

namespace {

using namespace std::chrono_literals;
using platform::SerialPort;

bool Always() { return true; }

SerialPort::Clock::time_point In(std::chrono::milliseconds delay) { return SerialPort::Clock::now() + delay; }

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
  // Everything the port side wrote within `window`.
  std::vector<uint8_t> Received(std::chrono::milliseconds window) const {
    std::vector<uint8_t> bytes;
    const auto end = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < end) {
      pollfd watched{mMaster, POLLIN, 0};
      if (::poll(&watched, 1, 10) <= 0) continue;
      uint8_t buffer[256];
      const ssize_t got = ::read(mMaster, buffer, sizeof buffer);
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

TEST(SerialPort, MovesEveryByteUnchangedAndEchoesNothing) {
  Pty machine;
  SerialPort port;
  ASSERT_EQ(port.Open(machine.Path()), SerialPort::OpenResult::kOpened);

  machine.Send(kLineDisciplineBytes);
  std::vector<uint8_t> got(kLineDisciplineBytes.size());
  EXPECT_EQ(port.Read(got.data(), static_cast<int>(got.size()), In(2s), Always), static_cast<int>(got.size()));
  EXPECT_EQ(got, kLineDisciplineBytes);
  EXPECT_TRUE(machine.Received(50ms).empty()) << "the line echoed what the machine sent";

  EXPECT_EQ(port.Write(kLineDisciplineBytes.data(), static_cast<int>(kLineDisciplineBytes.size()), In(2s), Always),
            static_cast<int>(kLineDisciplineBytes.size()));
  EXPECT_EQ(machine.Received(100ms), kLineDisciplineBytes);
}

TEST(SerialPort, ReadGathersPiecesInOrderUntilTheCountOrTheDeadline) {
  Pty machine;
  SerialPort port;
  ASSERT_EQ(port.Open(machine.Path()), SerialPort::OpenResult::kOpened);
  std::thread sender([&] {
    machine.Send({1, 2});
    std::this_thread::sleep_for(30ms);
    machine.Send({3});
    std::this_thread::sleep_for(30ms);
    machine.Send({4, 5, 6});
  });
  std::vector<uint8_t> got(6, 0xEE);
  EXPECT_EQ(port.Read(got.data(), 6, In(5s), Always), 6);
  sender.join();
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
  EXPECT_TRUE(machine.Received(50ms).empty());

  port.DropWaitingInput(4096);
  machine.CloseMaster();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(port.Read(buffer, 3, In(60s), Always), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "a hung-up line must end the read";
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
