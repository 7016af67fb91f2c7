// The Bluetooth RFCOMM worker against scripted paired devices reached through socket
// pairs: which device of a name it opens, frames of the channel's MTU, the receive
// window and its overflow, partial reads under a virtual clock, the machine dropping
// the channel, and the test Bluetooth route to a fake machine's socket. With this computer's own Bluetooth
// (none) an open fails cleanly.
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "CountingBytes.h"
#include "NativeModel.Bridge.pb.h"
#include "RunningFlagHook.h"
#include "ScriptedRfcomm.h"
#include "VirtualClock.h"
#include "base/BridgeRunning.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"
#include "testkit/Eventually.h"
#include "transport/MacBluetoothWorker.h"
#include "transport/TestBluetoothChannels.h"
#include "transport/TransportWorkers.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

using Device = ScriptedRfcomm::Device;

// Drives MacBluetoothWorker through open, write, read, flush and close against scripted paired
// devices. The workers made here share the state of mac_bluetooth_worker::sharedInstance(), where
// received bytes gather in a window until they are read. Bytes arrive in real time while the
// fixture's pauses and time-outs pass on a virtual clock, so a test first waits for the bytes to
// arrive and only then reads. The scripted devices must exist before the open, and a connection is
// closed before the test ends.
const std::string kName = "Ostrel3-0042";

// Waits in real time until the worker holds `count` unread bytes (false on a hang).
bool ArrivedInWorker(uint32_t count) {
  // The match is exact. After a partial read the count is what was left unread plus what has come
  // since, up to the size of the window.
  return testkit::Eventually([count] { return mac_bluetooth_worker::sharedInstance().unreadByteCount() == count; });
}

// Returns just the bytes the worker says it read. A count left at -1 becomes an empty result, so a
// refused read and a read of nothing look alike here. The 0xEE filling exposes bytes that were
// counted but not written.
std::vector<uint8_t> Read(BrivexIODevice& worker, uint32_t count, int timeoutSeconds = 1) {
  std::vector<uint8_t> bytes(count, 0xEE);
  int32_t got = -1;
  worker.Read(count, bytes.data(), got, timeoutSeconds);
  bytes.resize(static_cast<size_t>(std::max(got, 0)));
  return bytes;
}

// The count is passed apart from the bytes so that a test can ask for 0 or -1; a positive count
// must not exceed the size of the vector.
int32_t Write(BrivexIODevice& worker, const std::vector<uint8_t>& bytes, int32_t count) {
  int32_t status = 0;
  worker.Write(bytes.data(), count, status, 15);
  return status;
}

// The key is the device's name, not its address, so several paired devices can answer to it.
IODeviceInfo Named(const std::string& name) {
  IODeviceInfo info;
  info.key = name;
  info.kind = kBluetoothTransport;
  return info;
}

// Opens the worker on the paired device named kName; the open's status.
int32_t OpenNamed(BrivexIODevice& worker) {
  IODeviceInfo info = Named(kName);
  worker.Open(info);
  return info.status;
}

// A computer with no paired device of its own.
class NoPairedDevices final : public platform::RfcommBackend {
 public:
  // With an empty list there is no device to make the other calls for; they refuse all the same.
  std::vector<platform::PairedBluetoothDevice> PairedDevices() override { return {}; }
  bool OpenBaseband(const platform::PairedBluetoothDevice&) override { return false; }
  int SerialPortChannel(const platform::PairedBluetoothDevice&) override { return 0; }
  void CloseBaseband(const platform::PairedBluetoothDevice&) override {}
  platform::RfcommSocket OpenChannel(const platform::PairedBluetoothDevice&, int) override { return {}; }
};

class BluetoothWorkerTest : public ::testing::Test {
 protected:
  // Writes stop when the bridge is not running, so each test starts with the flag set.
  void SetUp() override { InstallRunningFlag(true); }
  VirtualClock clock;
};

TEST_F(BluetoothWorkerTest, TriesTheNextDeviceOfTheNameWhenOneRefusesTheChannel) {
  // After name and address come: link refused, the service's channel, channel refused and, in
  // later tests, the channel's MTU. So the second device refuses channel 3 and the third accepts
  // channel 5.
  ScriptedRfcomm devices({{"Other", "00:00:00:00:00:01"},
                          {kName, "00:00:00:00:00:02", false, 3, true},
                          {kName, "00:00:00:00:00:03", false, 5}});
  IODeviceInfo info = Named(kName);
  MacBluetoothWorker worker;
  worker.Open(info);
  EXPECT_EQ(info.status, nb::kSuccess);
  EXPECT_EQ(devices.ConnectedAddress(), "00:00:00:00:00:03");
  // The refused device's link is closed before the next device is tried, so no two links are open
  // together.
  EXPECT_EQ(devices.Log(), (std::vector<std::string>{"link 00:00:00:00:00:02", "service 00:00:00:00:00:02",
                                                     "channel 00:00:00:00:00:02 3", "close 00:00:00:00:00:02",
                                                     "link 00:00:00:00:00:03", "service 00:00:00:00:00:03",
                                                     "channel 00:00:00:00:00:03 5"}));
  worker.Close();
  EXPECT_EQ(devices.Log().back(), "close 00:00:00:00:00:03") << "closing drops the link too";
}

TEST_F(BluetoothWorkerTest, AnOpenThatCannotReachTheServiceFailsAndLeavesNoLinkOpen) {
  struct Case {
    const char* what;
    std::vector<Device> devices;
    std::vector<std::string> log;
    std::chrono::milliseconds waited;
  };
  // Only a refused channel leads on to the next device of the name; a refused link or a missing
  // service ends the open although B has the name too. Names must match whole and with their case:
  // a longer name that begins with kName is not taken, and neither is "ostrel3-0042".
  const Case cases[] = {
      {"no paired device of that name", {{"Ostrel3-0043", "A"}, {"ostrel3-0042", "B"}}, {}, 0ms},
      {"a name that is not ASCII text", {{kName + "\xC3\xA9", "A"}}, {}, 0ms},
      {"the link is refused: no second device is tried", {{kName, "A", true}, {kName, "B"}}, {"link A"}, 2000ms},
      {"no serial-port service", {{kName, "A", false, 0}, {kName, "B"}}, {"link A", "service A", "close A"}, 0ms},
      {"every channel refused",
       {{kName, "A", false, 3, true}, {kName, "B", false, 4, true}},
       {"link A", "service A", "channel A 3", "close A", "link B", "service B", "channel B 4", "close B"},
       0ms},
  };
  for (const Case& c : cases) {
    ScriptedRfcomm devices(c.devices);
    // The clock runs on through all cases, so each one is measured from its own start.
    const auto before = clock.Elapsed();
    IODeviceInfo info = Named(kName);
    MacBluetoothWorker worker;
    worker.Open(info);
    EXPECT_EQ(info.status, nb::kDeviceNotOpen) << c.what;
    EXPECT_EQ(devices.Log(), c.log) << c.what;
    // Exact, because the clock is virtual: only the refused link costs time, 2000 ms.
    EXPECT_EQ(clock.Elapsed() - before, c.waited) << c.what;
    // A failed open must leave the worker refusing writes, not holding a half-made connection.
    EXPECT_EQ(Write(worker, {1, 2}, 2), nb::kDeviceNotOpen) << c.what;
  }
}

TEST_F(BluetoothWorkerTest, WritesGoOutInFramesOfTheChannelsMtu) {
  ScriptedRfcomm devices({{kName, "A", false, 3, false, 127}});
  MacBluetoothWorker worker;
  ASSERT_EQ(OpenNamed(worker), nb::kSuccess);
  const std::vector<uint8_t> bytes = Counting(300);
  EXPECT_EQ(Write(worker, bytes, 300), nb::kSuccess);
  std::vector<uint8_t> received;
  // 300 bytes at an MTU of 127 make two full frames and a rest: 300 - 127 - 127 = 46.
  for (const size_t size : {127u, 127u, 46u}) {
    const std::vector<uint8_t> frame = devices.ReceiveFrame();
    EXPECT_EQ(frame.size(), size);
    received.insert(received.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(received, bytes);
  EXPECT_EQ(Write(worker, bytes, -1), nb::kUnableToWriteData) << "a negative count is refused, not read from";
  EXPECT_EQ(Write(worker, bytes, 0), nb::kSuccess);
  worker.Close();
}

TEST_F(BluetoothWorkerTest, AWriteTheStoppedBridgeCutsShortIsNoSuccess) {
  ScriptedRfcomm devices({{kName, "A", false, 3, false, 100}});
  MacBluetoothWorker worker;
  ASSERT_EQ(OpenNamed(worker), nb::kSuccess);
  // The write pauses between frames. The first pause comes after 100 of the 250 bytes and stops
  // the bridge, so the other 150 are not sent and the write cannot report success.
  clock.OnSleep([](std::chrono::milliseconds) { SetBridgeRunningFlag(false); });
  EXPECT_EQ(Write(worker, Counting(250), 250), nb::kUnableToWriteData);
  // Removed before the flag is set again; otherwise the next pause would clear it once more.
  clock.OnSleep(nullptr);
  SetBridgeRunningFlag(true);
  EXPECT_EQ(devices.ReceiveFrame().size(), 100u) << "one frame went before the bridge stopped";
  EXPECT_EQ(Write(worker, Counting(10), 10), nb::kSuccess) << "the connection itself is still good";
  worker.Close();
}

TEST_F(BluetoothWorkerTest, ReadsReturnWhatCameWhenTheTimeOutPasses) {
  ScriptedRfcomm devices({{kName, "A"}});
  MacBluetoothWorker worker;
  ASSERT_EQ(OpenNamed(worker), nb::kSuccess);

  devices.Send({1, 2, 3, 4});
  // Without this wait the read could start before the bytes are in the window, and the times
  // measured below would vary.
  ASSERT_TRUE(ArrivedInWorker(4));
  auto before = clock.Elapsed();
  EXPECT_EQ(Read(worker, 10, 2), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_GT(clock.Elapsed() - before, 2s) << "it waited for the other six";

  devices.Send({5, 6, 7});
  devices.Send({8, 9, 10});
  // Both chunks must be in before the read starts, since the exact 5 ms below holds only when
  // nothing is left to wait for. One read joins the two chunks.
  ASSERT_TRUE(ArrivedInWorker(6));
  before = clock.Elapsed();
  EXPECT_EQ(Read(worker, 6, 2), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(clock.Elapsed() - before, 5ms) << "complete after one pause";

  devices.Send({11, 12, 13});
  ASSERT_TRUE(ArrivedInWorker(3));
  // Drops the three bytes that had arrived; the read with a time-out of 0 then finds nothing.
  worker.FlushInput();
  EXPECT_TRUE(Read(worker, 3, 0).empty());
  worker.Close();
}

TEST_F(BluetoothWorkerTest, TheReceiveWindowKeepsTheNewestBytes) {
  ScriptedRfcomm devices({{kName, "A"}});
  MacBluetoothWorker worker;
  ASSERT_EQ(OpenNamed(worker), nb::kSuccess);
  std::vector<uint8_t> stream(7000);
  // i * 7 alone repeats every 256 bytes. Adding i / 256 shifts each block by one, so byte 0 is 0
  // and byte 256 is 1, and data displaced by a whole block is noticed.
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 7 + i / 256);

  // One chunk larger than the window.
  devices.Send(stream);
  // The window holds 5120 bytes: of 7000 the oldest 1880 are lost, and the read that asks for 6000
  // gets the 5120 that remain.
  ASSERT_TRUE(ArrivedInWorker(5120));
  EXPECT_EQ(Read(worker, 6000), std::vector<uint8_t>(stream.end() - 5120, stream.end()));

  // Chunks that together overflow a window half read.
  devices.Send(std::vector<uint8_t>(stream.begin(), stream.begin() + 3000));
  ASSERT_TRUE(ArrivedInWorker(3000));
  EXPECT_EQ(Read(worker, 1000), std::vector<uint8_t>(stream.begin(), stream.begin() + 1000));
  // 2000 bytes are still unread and 3500 more come: 5500, which is 380 too many. The oldest unread
  // go first, so the window starts at 1000 + 380 = 1380, which is 6500 - 5120.
  devices.Send(std::vector<uint8_t>(stream.begin() + 3000, stream.begin() + 6500));
  ASSERT_TRUE(ArrivedInWorker(5120));
  EXPECT_EQ(Read(worker, 6000), std::vector<uint8_t>(stream.begin() + 6500 - 5120, stream.begin() + 6500));
  worker.Close();
}

TEST_F(BluetoothWorkerTest, AfterTheMachineDropsTheChannelReadsGiveNothingAndWritesFail) {
  ScriptedRfcomm devices({{kName, "A"}});
  MacBluetoothWorker worker;
  ASSERT_EQ(OpenNamed(worker), nb::kSuccess);
  devices.Send({1, 2, 3});
  ASSERT_TRUE(ArrivedInWorker(3));
  devices.HangUp();
  // The drop is noticed some time after the hang-up, so the status is waited for; the check below
  // reports it if it never changes.
  testkit::Eventually([] { return mac_bluetooth_worker::sharedInstance().connectionStatus() != nb::kSuccess; });
  EXPECT_EQ(mac_bluetooth_worker::sharedInstance().connectionStatus(), nb::kDeviceNotOpen);
  // The worker dropped the link by itself: Close has not been called yet.
  EXPECT_EQ(devices.Log().back(), "close A");
  EXPECT_TRUE(Read(worker, 3).empty()) << "even the bytes that came before";
  EXPECT_EQ(Write(worker, {1}, 1), nb::kDeviceNotOpen);

  IODeviceInfo again = Named(kName);
  worker.Open(again);
  EXPECT_EQ(again.status, nb::kSuccess) << "until it is opened again";
  worker.Close();
}

// No scripted devices are installed, so the open goes to the computer's own Bluetooth. The test
// stands outside the fixture and therefore sets the running flag itself. Closing after the failed
// open must do no harm.
TEST(BluetoothWorkerOnThisComputer, OpeningAMachineFailsCleanlyWithoutBluetooth) {
  InstallRunningFlag(true);
  IODeviceInfo info = Named(kName);
  MacBluetoothWorker worker;
  worker.Open(info);
  EXPECT_EQ(info.status, nb::kDeviceNotOpen);
  worker.Close();
}

// The test Bluetooth route end to end at the transport: the setting's port is a paired
// device whose channel is the fake machine's socket, and the machine's one-byte-header
// replies come with the module's escapes.
TEST_F(BluetoothWorkerTest, ATestPortReachesTheFakeMachineBehindItsSocket) {
  fake_machine::FakeMachineOptions options;
  options.bluetoothChannel = true;
  fake_machine::FakeMachine machine(options);
  machine.SetReply(0x11, {0x11, 0x24, 0x5E});
  ScriptedRfcomm restoresTheSystemBackend({});
  ::setenv(kTestBluetoothPortsVariable, ("fake machine:" + machine.DevicePath()).c_str(), 1);
  // The variable is removed right after this call and the open below still finds the port, so the
  // setting is read while the backend is being made. It must be set before this line.
  mac_bluetooth_worker::sharedInstance().setBackend(WithTestBluetoothChannels(std::make_unique<NoPairedDevices>()));
  ::unsetenv(kTestBluetoothPortsVariable);

  IODeviceInfo info = Named("fake machine");
  MacBluetoothWorker worker;
  worker.Open(info);
  ASSERT_EQ(info.status, nb::kSuccess);
  // One byte of length, then the command. In the reply 0x24 comes as 0x5E 0xA2 and 0x5E as 0x5E
  // 0x5E, so three bytes become five, and the length byte 0x05 counts them with their escapes.
  ASSERT_EQ(Write(worker, {0x01, 0x11}, 2), nb::kSuccess);
  ASSERT_TRUE(ArrivedInWorker(6));
  EXPECT_EQ(Read(worker, 6), (std::vector<uint8_t>{0x05, 0x11, 0x5E, 0xA2, 0x5E, 0x5E}));
  worker.Close();

  // Neither the test port nor the wrapped backend, which has no devices, knows this name.
  IODeviceInfo unknown = Named("not a test port");
  worker.Open(unknown);
  EXPECT_NE(unknown.status, nb::kSuccess);
}

}  // namespace
