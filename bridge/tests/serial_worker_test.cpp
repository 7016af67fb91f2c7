// The serial worker and the current transport against the fake machine's pty: whole
// and partial replies, time-outs, a port held elsewhere, paths that must never be
// opened, and the running flag.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "NativeModel.Bridge.pb.h"
#include "RunningFlagHook.h"
#include "base/BridgeRunning.h"
#include "fake_machine/FakeMachine.h"
#include "platform/SerialPort.h"
#include "testkit/Eventually.h"
#include "testkit/TestTime.h"
#include "transport/CSerialWorker.h"
#include "transport/ListedSerialPorts.h"
#include "transport/TransportWorkers.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

// A request the fake machine answers with a reply of its own making: 04 42 00 00 00 is
// answered 04 42 01 02 03.
const std::vector<uint8_t> kRequest = {0x04, 0x42, 0x00, 0x00, 0x00};
const std::vector<uint8_t> kReply = {0x04, 0x42, 0x01, 0x02, 0x03};
// Another, to tell a later request and its reply from the first.
const std::vector<uint8_t> kLaterRequest = {0x04, 0x43, 0x00, 0x00, 0x00};
const std::vector<uint8_t> kLaterReply = {0x04, 0x43, 0x07, 0x08, 0x09};

// A read or write time-out of the worker, in its whole seconds, stretched by
// BRIVEX_TEST_TIME_SCALE: the tests wait out some of them.
int TimeOut(int seconds) {
  return static_cast<int>(testkit::Scaled(std::chrono::seconds(seconds)).count() + 999) / 1000;
}

class SerialWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRunningFlag(true);
    machine.SetReply(0x42, {0x42, 0x01, 0x02, 0x03});
    machine.SetReply(0x43, {0x43, 0x07, 0x08, 0x09});
    SetListedSerialPorts({machine.DevicePath()});
    info.key = "USB: " + machine.DevicePath();
    info.portPath = machine.DevicePath();
  }
  void TearDown() override {
    CloseCurrentTransport();
    SetListedSerialPorts({});
    SetBridgeRunningFlag(true);
  }

  int32_t Write(BrivexIODevice& worker, const std::vector<uint8_t>& bytes, std::optional<int32_t> count = {}) {
    int32_t status = 0;
    worker.Write(bytes.data(), count.value_or(static_cast<int32_t>(bytes.size())), status, TimeOut(2));
    return status;
  }
  std::vector<uint8_t> Read(BrivexIODevice& worker, uint32_t count, int timeoutSeconds) {
    std::vector<uint8_t> bytes(count, 0xEE);
    int32_t got = -1;
    worker.Read(count, bytes.data(), got, TimeOut(timeoutSeconds));
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    return bytes;
  }

  fake_machine::FakeMachine machine;
  IODeviceInfo info;
};

TEST_F(SerialWorkerTest, ExchangesWholeAndPartialRepliesWithinTheTimeOut) {
  CSerialWorker worker;
  worker.Open(info);
  ASSERT_EQ(info.status, nb::kSuccess);

  EXPECT_EQ(Write(worker, kRequest), nb::kSuccess);
  EXPECT_EQ(Read(worker, 1, 2), std::vector<uint8_t>{0x04});
  EXPECT_EQ(Read(worker, 4, 2), std::vector<uint8_t>(kReply.begin() + 1, kReply.end()));

  // Asked for more than comes: what came, once the time-out passed.
  machine.SetReplyDelay(200ms);
  EXPECT_EQ(Write(worker, kRequest), nb::kSuccess);
  EXPECT_EQ(Read(worker, 8, 1), kReply);
  EXPECT_TRUE(Read(worker, 1, 1).empty());

  EXPECT_EQ(Write(worker, kRequest, 0), nb::kSuccess) << "nothing to write is written";
  EXPECT_EQ(Write(worker, kRequest, -1), nb::kUnableToWriteData);
  worker.Close();
  EXPECT_EQ(Write(worker, kRequest), nb::kUnableToWriteData);
  EXPECT_TRUE(Read(worker, 5, 1).empty());
}

TEST_F(SerialWorkerTest, APortHeldElsewhereIsInUse) {
  platform::SerialPort holder;
  ASSERT_EQ(holder.Open(machine.DevicePath()), platform::SerialPort::OpenResult::kOpened);
  CSerialWorker worker;
  worker.Open(info);
  EXPECT_EQ(info.status, nb::kDeviceInUse);
  EXPECT_EQ(Write(worker, kRequest), nb::kUnableToWriteData) << "no port is left open";

  holder.Close();
  worker.Open(info);
  EXPECT_EQ(info.status, nb::kSuccess);
}

TEST_F(SerialWorkerTest, PathsNoListingFoundOrThatAreNoTerminalAreNeverTouched) {
  char pattern[] = "/tmp/serial-worker-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string file = (folder / "settings.txt").string();
  const std::string missing = (folder / "missing").string();
  std::ofstream(file) << "precious";
  SetListedSerialPorts({file, missing});

  for (const std::string& path : {file, missing, machine.DevicePath()}) {
    IODeviceInfo refused = info;
    refused.portPath = path;
    CSerialWorker worker;
    worker.Open(refused);
    EXPECT_EQ(refused.status, nb::kDeviceNotOpen) << path;
  }
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_FALSE(std::filesystem::exists(missing));
  // The unlisted pty was not locked either.
  platform::SerialPort other;
  EXPECT_EQ(other.Open(machine.DevicePath()), platform::SerialPort::OpenResult::kOpened);
  std::filesystem::remove_all(folder);
}

TEST_F(SerialWorkerTest, NothingMovesWhileTheBridgeIsStopped) {
  CSerialWorker worker;
  worker.Open(info);
  ASSERT_EQ(info.status, nb::kSuccess);
  SetBridgeRunningFlag(false);
  EXPECT_EQ(Write(worker, kRequest), nb::kUnableToWriteData);
  SetBridgeRunningFlag(true);
  // A later request, answered: had the refused one gone out, the machine would have taken
  // it first.
  EXPECT_EQ(Write(worker, kLaterRequest), nb::kSuccess);
  ASSERT_TRUE(testkit::Eventually([&] { return machine.RepliesSent() == 1; }));
  EXPECT_EQ(machine.ReceivedBytes(), kLaterRequest);

  // Its reply waits on the line: a stopped bridge leaves it there.
  SetBridgeRunningFlag(false);
  EXPECT_TRUE(Read(worker, 5, 1).empty());
  SetBridgeRunningFlag(true);
  EXPECT_EQ(Read(worker, 5, 2), kLaterReply);
}

TEST_F(SerialWorkerTest, TheCurrentWorkerIsReusedForItsKeyAndReplacedAfterAClose) {
  int got = -1;
  uint8_t byte = 0;
  int status = 0;
  ReadCurrentTransport(1, &byte, got, 1);
  EXPECT_EQ(got, 0);
  WriteCurrentTransport(kRequest.data(), 5, status, 1);
  EXPECT_EQ(status, nb::kUnableToWriteData);
  CloseCurrentTransport();
  FlushCurrentTransport();

  ASSERT_EQ(OpenTransportForDevice(info), nb::kSuccess);
  EXPECT_EQ(CurrentTransportKey(), info.key);
  // The same key again keeps the open worker: a new one would find the port locked.
  EXPECT_EQ(OpenTransportForDevice(info), nb::kSuccess);
  IODeviceInfo sameportOtherKey = info;
  sameportOtherKey.key = "USB: another name";
  EXPECT_EQ(OpenTransportForDevice(sameportOtherKey), nb::kDeviceInUse);
  EXPECT_EQ(CurrentTransportKey(), info.key);

  WriteCurrentTransport(kRequest.data(), 5, status, TimeOut(2));
  EXPECT_EQ(status, nb::kSuccess);
  std::vector<uint8_t> reply(5);
  ReadCurrentTransport(5, reply.data(), got, TimeOut(2));
  EXPECT_EQ(got, 5);
  EXPECT_EQ(reply, kReply);

  CloseCurrentTransport();
  EXPECT_EQ(CurrentTransportKey(), "");
  EXPECT_EQ(OpenTransportForDevice(info), nb::kSuccess);
}

}  // namespace
