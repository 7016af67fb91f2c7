// The HID worker against an in-memory HID device: opening by location id and
// exclusively, output reports with and without the report offset, input reports one
// per read and oldest first, flushes, time-outs under a virtual clock, the running
// flag. On this computer's own HID layer (no such device) an open fails with "in use".
#include <gtest/gtest.h>

#include <numeric>

#include "CountingBytes.h"
#include "FakeComputer.h"
#include "NativeModel.Bridge.pb.h"
#include "RunningFlagHook.h"
#include "ScriptedHidDevice.h"
#include "VirtualClock.h"
#include "base/BridgeRunning.h"
#include "transport/MacHIDWorker.h"
#include "transport/TransportWorkers.h"
#include "transport/UsbIdTables.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

constexpr int32_t kLocation = 0x01230000;

// Two devices with the same vendor and product are plugged in, one location apart, and the wanted
// one is second. A worker that matched on the ids alone would open the wrong one.
class HidWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.PlugHid(BrivexUsbVendorId, 35, kLocation - 1);
    world.PlugHid(BrivexUsbVendorId, 35, kLocation);
    info.key = "HID:" + std::to_string(kLocation);
    info.kind = kHidTransport;
    info.port = kLocation;
    info.vendorId = BrivexUsbVendorId;
    info.productId = 35;
    info.useReportOffset = true;
  }

  // Opens the worker on the fixture's device; the open's status.
  int32_t Opened(BrivexIODevice& worker) {
    // Open reports its outcome in the info it is given, so this call also changes the fixture's
    // copy.
    worker.Open(info);
    return info.status;
  }

  // The buffer is 8 bytes longer than the read and filled with 0xEE, so that an overrun by a byte
  // shows up without damaging memory. The count starts at -1 and is clamped to 0, which makes a
  // failed read and an empty one look alike to the caller.
  std::vector<uint8_t> Read(BrivexIODevice& worker, uint32_t count, int timeoutSeconds = 1) {
    std::vector<uint8_t> bytes(count + 8, 0xEE);
    int32_t got = -1;
    worker.Read(count, bytes.data(), got, timeoutSeconds);
    EXPECT_EQ(bytes[count], 0xEE) << "nothing is written past the count asked for";
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    return bytes;
  }

  FakeComputer world;
  ScriptedHidDevice device;
  VirtualClock clock;
  IODeviceInfo info;
};

TEST_F(HidWorkerTest, OpensTheDeviceAtItsLocationOnlyWhenNoOneElseHoldsIt) {
  struct Case {
    const char* what;
    int32_t location;
    int32_t vendorId;
    bool heldElsewhere;
    int32_t status;
  };
  // A missing device and one that is held elsewhere give the same status, so a caller cannot tell
  // them apart.
  const Case cases[] = {
      {"the listed location", kLocation, BrivexUsbVendorId, false, nb::kSuccess},
      {"a location nothing is plugged into", kLocation + 1, BrivexUsbVendorId, false, nb::kDeviceInUse},
      {"a vendor with no devices", kLocation, kUsbSerialBridgeVendorId, false, nb::kDeviceInUse},
      {"a device another program holds", kLocation, BrivexUsbVendorId, true, nb::kDeviceInUse},
  };
  for (const Case& c : cases) {
    device.HeldElsewhere(c.heldElsewhere);
    // A copy for each row, because Open writes the status into it and the location and vendor are
    // altered.
    IODeviceInfo asked = info;
    asked.port = c.location;
    asked.vendorId = c.vendorId;
    MacHIDWorker worker;
    worker.Open(asked);
    EXPECT_EQ(asked.status, c.status) << c.what;
    EXPECT_EQ(device.IsOpen(), c.status == nb::kSuccess) << c.what;
    if (c.status == nb::kSuccess) {
      EXPECT_EQ(device.OpenedPath(), "/dev/hidraw1") << "the second device listed";
    }
    worker.Close();
  }
}

// With the offset the first buffer byte is a placeholder for the report id: it is dropped and 64
// bytes go out. Without it all 65 are data. The report id is 1 both times, whatever the buffer
// starts with.
TEST_F(HidWorkerTest, WritesReportOneWithoutTheOffsetByteWhenTheBufferCarriesOne) {
  const std::vector<uint8_t> buffer = Counting(65, 0x40);
  for (const bool offset : {true, false}) {
    IODeviceInfo opened = info;
    opened.useReportOffset = offset;
    MacHIDWorker worker;
    worker.Open(opened);
    ASSERT_EQ(opened.status, nb::kSuccess);
    int32_t status = 0;
    worker.Write(buffer.data(), 65, status, 15);
    EXPECT_EQ(status, nb::kSuccess);
    worker.Close();
  }
  const auto written = device.Written();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].id, 1);
  EXPECT_EQ(written[0].data, std::vector<uint8_t>(buffer.begin() + 1, buffer.end())) << "64 bytes with the offset";
  EXPECT_EQ(written[1].id, 1);
  EXPECT_EQ(written[1].data, buffer) << "all 65 without it";
}

TEST_F(HidWorkerTest, RefusedAndImpossibleWritesReportUnableToWrite) {
  MacHIDWorker worker;
  ASSERT_EQ(Opened(worker), nb::kSuccess);
  const std::vector<uint8_t> buffer = Counting(65);
  int32_t status = 0;
  device.RefuseWrites(true);
  worker.Write(buffer.data(), 65, status, 15);
  EXPECT_EQ(status, nb::kUnableToWriteData);
  // Writes are allowed again, so the failures that follow come from the count itself and not from
  // the device.
  device.RefuseWrites(false);
  worker.Write(buffer.data(), -1, status, 15);
  EXPECT_EQ(status, nb::kUnableToWriteData);
  // With the report offset in use, one byte is taken off the count; a count of 0 would go below
  // zero if it were not refused first.
  worker.Write(buffer.data(), 0, status, 15);
  EXPECT_EQ(status, nb::kUnableToWriteData) << "no report-id byte to drop";
  worker.Close();
  worker.Write(buffer.data(), 65, status, 15);
  EXPECT_EQ(status, nb::kUnableToWriteData) << "closed";
  EXPECT_TRUE(device.Written().empty());
}

TEST_F(HidWorkerTest, EachReadTakesTheOldestReportAndAtMostTheLengthAskedFor) {
  MacHIDWorker worker;
  ASSERT_EQ(Opened(worker), nb::kSuccess);
  const std::vector<uint8_t> full = Counting(64, 1);
  device.SendInputReport(full);
  device.SendInputReport({0xA1, 0xA2});
  device.SendInputReport({0xB1});

  // Asking for 34 of 64 bytes loses the other 30: the next read starts with the following report,
  // not with the rest of this one.
  EXPECT_EQ(Read(worker, 34), std::vector<uint8_t>(full.begin(), full.begin() + 34))
      << "a report longer than the read is cut, and the rest of it dropped";
  EXPECT_EQ(Read(worker, 64), (std::vector<uint8_t>{0xA1, 0xA2})) << "one report per read, not merged";
  worker.FlushInput();
  EXPECT_TRUE(Read(worker, 64, 2).empty()) << "the flush dropped the last report";
  EXPECT_GE(clock.Elapsed(), 2s);
  // The clock has run since the start of the test, so this bound also covers the two reads above,
  // which found their reports waiting.
  EXPECT_LT(clock.Elapsed(), 2100ms);
  device.SendInputReport({0xC1});
  EXPECT_EQ(Read(worker, 64), std::vector<uint8_t>{0xC1});
  worker.Close();
}

// A report may arrive during the very last sleep before the deadline. The read has to look at the
// queue once more after that sleep, or it would return empty with the report already there.
TEST_F(HidWorkerTest, AReportThatComesJustAsTheTimeOutEndsIsStillRead) {
  MacHIDWorker worker;
  ASSERT_EQ(Opened(worker), nb::kSuccess);
  clock.OnSleep([](std::chrono::milliseconds elapsed) {
    // Puts the report straight into the shared queue at exactly one second, the read's time-out.
    // The temporary vector dies at the end of the statement, so addMessage must take the bytes
    // before it returns.
    if (elapsed == 1s) mac_hid_worker::sharedInstance().addMessage(std::vector<uint8_t>{0x42}.data(), 1);
  });
  EXPECT_EQ(Read(worker, 64), std::vector<uint8_t>{0x42});
  // Removes the hook first, so that a sleep while closing cannot queue another report.
  clock.OnSleep(nullptr);
  worker.Close();
}

TEST_F(HidWorkerTest, ReadsEndAtOnceWhenTheBridgeStops) {
  MacHIDWorker worker;
  ASSERT_EQ(Opened(worker), nb::kSuccess);
  device.SendInputReport({0x01});
  SetBridgeRunningFlag(false);
  // A report is already waiting, yet the cleared flag wins: nothing is returned and no time
  // passes.
  EXPECT_TRUE(Read(worker, 64, 15).empty());
  EXPECT_EQ(clock.Elapsed(), 0ms);
  SetBridgeRunningFlag(true);
  clock.OnSleep([](std::chrono::milliseconds) { SetBridgeRunningFlag(false); });
  // Drops the report left from the first half; otherwise the read could return it at once and
  // never reach the sleep that clears the flag.
  worker.FlushInput();
  EXPECT_TRUE(Read(worker, 64, 15).empty());
  EXPECT_LE(clock.Elapsed(), 5ms) << "one poll, then the cleared flag ends the wait";
  clock.OnSleep(nullptr);
  // The flag is shared by the whole process, so it is raised again before closing and for the
  // tests that follow.
  SetBridgeRunningFlag(true);
  worker.Close();
}

// Uses no fixture on purpose, as its members would put the fake computer in place of the real
// device listing.
TEST(HidWorkerOnThisComputer, OpeningAMachineThatIsNotThereFailsAsInUse) {
  // The real listing and hidraw connection: this computer has no such machine.
  IODeviceInfo info;
  info.kind = kHidTransport;
  info.port = 0x01230000;
  info.vendorId = BrivexUsbVendorId;
  MacHIDWorker worker;
  worker.Open(info);
  EXPECT_EQ(info.status, nb::kDeviceInUse);
  int32_t status = 0;
  const uint8_t byte = 0;
  // A worker whose open failed must refuse a write in the same way as a closed one.
  worker.Write(&byte, 1, status, 1);
  EXPECT_EQ(status, nb::kUnableToWriteData);
  worker.Close();
}

}  // namespace
