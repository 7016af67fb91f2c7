// Bluetooth discovery and pairing against a scripted Bluetooth daemon, under a virtual
// clock: devices listed as found (nameless ones left out, duplicates kept, a new
// discovery starting empty), the limits of an inquiry that never ends and of a
// pairing that never finishes, pairing outcomes and the PIN setting. The program's
// discovery and pairing entries are tested in program_callbacks_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "NativeModel.Bridge.pb.h"
#include "RunningFlagHook.h"
#include "ScriptedBluetoothInquiry.h"
#include "VirtualClock.h"
#include "base/BridgeRunning.h"
#include "settings/BridgeSecrets.h"
#include "transport/MacBluetoothDiscover.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Pairing = ScriptedBluetoothInquiry::Pairing;

namespace {

// Collects the names in list order and checks kind and status of each entry on the way; the checks
// do not stop the loop, so the keys are complete even when one fails.
std::vector<std::string> BluetoothKeys(const std::vector<IODeviceInfo>& list) {
  std::vector<std::string> keys;
  for (const IODeviceInfo& info : list) {
    EXPECT_EQ(info.kind, kBluetoothTransport);
    EXPECT_EQ(info.status, nb::kSuccess);
    keys.push_back(info.key);
  }
  return keys;
}

// The scripted daemon supplies the reports and the virtual clock the time, so limits of 30 and 120
// seconds pass without real waiting. Some tests stop the bridge, hence the flag raised again at
// the end.
class BluetoothDiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallRunningFlag(true); }
  void TearDown() override { SetBridgeRunningFlag(true); }

  // Discovers the reports, then pairs `name`; the pairing's status.
  int32_t DiscoverThenPair(const std::vector<platform::FoundBluetoothDevice>& reports, const std::string& name,
                           Pairing pairing) {
    // The third value says that the inquiry reports its own end, so the discovery takes next to no
    // time and what the clock shows afterwards belongs to the pairing.
    daemon.SetScript({true, reports, true, pairing});
    std::vector<IODeviceInfo> found;
    // Has to run before the pairing, which looks the name up among the devices the last discovery
    // found.
    EXPECT_EQ(RunBluetoothDiscovery(found), nb::kSuccess);
    IODeviceInfo info;
    info.key = name;
    RunBluetoothPairing(info);
    return info.status;
  }

  ScriptedBluetoothInquiry daemon;
  VirtualClock clock;
};

TEST_F(BluetoothDiscoveryTest, ListsNamedDevicesInTheOrderFoundDuplicatesIncluded) {
  // Of the six reports three are listed: the missing name, the empty one and the one with a
  // non-ASCII letter are left out, while the second report of dev_1 stays.
  daemon.SetScript({true,
                    {{"dev_1", "Ostrel3-0001"},
                     {"dev_2", std::nullopt},
                     {"dev_3", ""},
                     {"dev_1", "Ostrel3-0001"},
                     {"dev_4", "Caf\xC3\xA9"},
                     {"dev_5", "Krennit-7"}}});
  // Starts with one entry in the list, which must be gone afterwards: the discovery replaces the
  // list and does not append to it.
  std::vector<IODeviceInfo> found(1);
  EXPECT_EQ(RunBluetoothDiscovery(found), nb::kSuccess);
  EXPECT_EQ(BluetoothKeys(found), (std::vector<std::string>{"Ostrel3-0001", "Ostrel3-0001", "Krennit-7"}));
  EXPECT_LT(clock.Elapsed(), 1s) << "the inquiry reported its end";

  daemon.SetScript({true, {{"dev_6", "Lirret-2"}}});
  EXPECT_EQ(RunBluetoothDiscovery(found), nb::kSuccess);
  EXPECT_EQ(BluetoothKeys(found), std::vector<std::string>{"Lirret-2"}) << "a new discovery starts empty";
  EXPECT_EQ(daemon.Inquiries(), 2);
}

TEST_F(BluetoothDiscoveryTest, AnInquiryThatNeverEndsIsGivenUpAfterThirtySeconds) {
  // The false keeps the inquiry from ever reporting its end, so only the time limit or a stopped
  // bridge can finish the discovery.
  daemon.SetScript({true, {{"dev_1", "Ostrel3-0001"}}, false});
  std::vector<IODeviceInfo> found;
  EXPECT_EQ(RunBluetoothDiscovery(found), nb::kSuccess);
  EXPECT_EQ(BluetoothKeys(found), std::vector<std::string>{"Ostrel3-0001"}) << "what was found so far";
  EXPECT_GT(clock.Elapsed(), 30s);
  // The wait may overrun its limit a little, but by less than 200 ms; the pairing limit below is
  // held to the same margin.
  EXPECT_LT(clock.Elapsed(), 30200ms);

  SetBridgeRunningFlag(false);
  const auto before = clock.Elapsed();
  EXPECT_EQ(RunBluetoothDiscovery(found), nb::kSuccess);
  EXPECT_EQ(clock.Elapsed(), before) << "a stopped bridge waits for nothing";
}

TEST_F(BluetoothDiscoveryTest, PairingReportsWhetherTheDevicePaired) {
  // One name is reported under two ids, so pairing by name has to choose between dev_1 and dev_3.
  const std::vector<platform::FoundBluetoothDevice> reports = {
      {"dev_1", "Ostrel3-0001"}, {"dev_2", "Krennit-7"}, {"dev_3", "Ostrel3-0001"}};
  EXPECT_EQ(DiscoverThenPair(reports, "Ostrel3-0001", Pairing::kPairs), nb::kSuccess);
  EXPECT_EQ(daemon.PairedIds(), std::vector<std::string>{"dev_3"}) << "the last device found with the name";

  EXPECT_EQ(DiscoverThenPair(reports, "Krennit-7", Pairing::kFails), nb::kDeviceNotOpen);

  // The virtual clock runs on through the whole test, so each duration is taken as a difference
  // from a reading made just before.
  const auto before = clock.Elapsed();
  EXPECT_EQ(DiscoverThenPair(reports, "Krennit-7", Pairing::kNeverEnds), nb::kDeviceNotOpen);
  EXPECT_GT(clock.Elapsed() - before, 120s);
  EXPECT_LT(clock.Elapsed() - before, 120200ms);
  EXPECT_EQ(daemon.StoppedPairings(), 1) << "the pairing left running is stopped";

  const auto unknown = clock.Elapsed();
  EXPECT_EQ(DiscoverThenPair(reports, "Lirret-2", Pairing::kPairs), nb::kDeviceNotOpen);
  EXPECT_EQ(clock.Elapsed(), unknown) << "a name the discovery did not find is not waited for";
  // The daemon notes attempts, not successes: the pairing that worked, the one that failed and the
  // one that was stopped make three, and the unknown name added none.
  EXPECT_EQ(daemon.PairedIds().size(), 3u);
}

TEST_F(BluetoothDiscoveryTest, APairingEndsWhenTheBridgeStops) {
  daemon.SetScript({true, {{"dev_1", "Ostrel3-0001"}}, true, Pairing::kNeverEnds});
  std::vector<IODeviceInfo> found;
  RunBluetoothDiscovery(found);
  // Lowers the running flag from inside the wait, once five virtual seconds have passed; the
  // pairing must notice it there and end before the sixth second instead of using up its 120.
  clock.OnSleep([](std::chrono::milliseconds elapsed) {
    if (elapsed >= 5s) SetBridgeRunningFlag(false);
  });
  IODeviceInfo info;
  info.key = "Ostrel3-0001";
  RunBluetoothPairing(info);
  clock.OnSleep(nullptr);
  EXPECT_EQ(info.status, nb::kDeviceNotOpen);
  EXPECT_LT(clock.Elapsed(), 6s);
}

// The override is read as pairs of hexadecimal digits, one byte each: "39383736" is 39 38 37 36,
// the characters "9876". An odd number of digits, other characters, more than 16 bytes or a zero
// byte make the whole override void, and the PIN is the same as with no override.
TEST_F(BluetoothDiscoveryTest, ThePinRequestIsAnsweredWithThePairingPinSetting) {
  const std::vector<platform::FoundBluetoothDevice> reports = {{"dev_1", "Ostrel3-0001"}};
  const struct {
    const char* override;
    const char* pin;
  } cases[] = {
      // clang-format off
      {nullptr, "1234"},
      {"39383736", "9876"},
      {"30313233343536373839616263646566", "0123456789abcdef"},  // 16 bytes, the most a PIN holds
      {"3031323334353637383961626364656667", "1234"},             // 17 bytes
      {"3930", "90"},
      {"393", "1234"},
      {"zz", "1234"},
      {"", "1234"},
      {"0039", "1234"},  // a zero byte is no PIN character
      // clang-format on
  };
  for (const auto& c : cases) {
    // Set before the pairing, which reads it, and removed at the end of each round, so that a
    // row's override cannot reach the next one.
    if (c.override != nullptr) ::setenv(bridge_secrets::kPairingPinVariable, c.override, 1);
    EXPECT_EQ(DiscoverThenPair(reports, "Ostrel3-0001", Pairing::kPairs), nb::kSuccess);
    EXPECT_EQ(daemon.Pins().back(), c.pin) << (c.override ? c.override : "no override");
    ::unsetenv(bridge_secrets::kPairingPinVariable);
  }
}

}  // namespace
