// The BlueZ discovery and pairing backend against the stand-in Bluetooth daemon on a
// private bus: devices reported as the inquiry finds them, the inquiry's end after its
// length, and pairing through the bridge's agent with the right and a wrong PIN.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PrivateBus.h"
#include "platform/BluetoothInquiry.h"
#include "testkit/TestTime.h"

using namespace std::chrono_literals;

namespace {

// Serves the backend, as its thread does, until `done` or thirty seconds (scaled).
template <typename Done>
bool ServeUntil(platform::BluetoothInquiryBackend& backend, Done done) {
  const auto limit = std::chrono::steady_clock::now() + testkit::Scaled(30s);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    backend.Serve();
    std::this_thread::sleep_for(5ms);
  }
  // Asked once more, so that work finished by the last Serve counts even when the limit has
  // passed.
  return done();
}

class BluezInquiryTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the bodies can rely on
  // a started bus.
  void SetUp() override {
    if (!PrivateSystemBus::Possible()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // The constructor sets DBUS_SYSTEM_BUS_ADDRESS, which the FakeBluez child inherits when it is
    // spawned, so the bus has to come first.
    bus = std::make_unique<PrivateSystemBus>();
    ASSERT_TRUE(bus->Started());
  }
  // As a fixture member it outlives the locals of the test body, so daemon and backend go before
  // the bus does.
  std::unique_ptr<PrivateSystemBus> bus;
};

TEST_F(BluezInquiryTest, NoAdapterWithoutTheDaemon) {
  auto backend = platform::MakeBluezInquiryBackend();
  EXPECT_FALSE(backend->AdapterAvailable());
  bool complete = false;
  backend->StartInquiry(
      1s, [](const platform::FoundBluetoothDevice&) {}, [&] { complete = true; });
  // Serve is not called in this test, so the end callback must have run inside StartInquiry
  // itself.
  EXPECT_TRUE(complete) << "an inquiry that cannot start ends at once";
}

TEST_F(BluezInquiryTest, ReportsNewAndKnownDevicesUntilTheInquiryEnds) {
  FakeBluez daemon;
  ASSERT_TRUE(daemon.Ready());
  auto backend = platform::MakeBluezInquiryBackend();
  ASSERT_TRUE(backend->AdapterAvailable());
  std::vector<platform::FoundBluetoothDevice> found;
  bool complete = false;
  const auto start = std::chrono::steady_clock::now();
  backend->StartInquiry(
      1s, [&](const platform::FoundBluetoothDevice& device) { found.push_back(device); }, [&] { complete = true; });
  ASSERT_TRUE(ServeUntil(*backend, [&] { return complete; }));
  // The clock was read before the inquiry began, so less than 1 s can only mean that it ended
  // early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  // Must be an ASSERT: the checks below index found[0] and found[1].
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].id, "/org/bluez/hci0/dev_E");
  EXPECT_EQ(found[0].name, "Ostrel3-0099") << "a new device with its name";
  EXPECT_EQ(found[1].id, "/org/bluez/hci0/dev_A");
  EXPECT_EQ(found[1].name, "Lirret-0042") << "a known device answering again, with the name it had";
}

TEST_F(BluezInquiryTest, PairsThroughTheAgentWithThePin) {
  FakeBluez daemon;
  ASSERT_TRUE(daemon.Ready());
  auto backend = platform::MakeBluezInquiryBackend();
  ASSERT_TRUE(backend->AdapterAvailable());
  // Both attempts share one backend, so the wrong PIN is also tried after an earlier success and
  // StopPairing.
  for (const auto& [pin, expected] : {std::pair<std::string, bool>{"2468", true}, {"1234", false}}) {
    // Empty until the callback runs, which keeps a refused pairing (false) apart from one still
    // unanswered.
    std::optional<bool> paired;
    backend->StartPairing({"/org/bluez/hci0/dev_B", "Krennit-7"}, pin, [&](bool outcome) { paired = outcome; });
    ASSERT_TRUE(ServeUntil(*backend, [&] { return paired.has_value(); })) << pin;
    EXPECT_EQ(*paired, expected) << pin;
    backend->StopPairing();
  }
}

}  // namespace
