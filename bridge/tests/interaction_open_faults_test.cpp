// The open-device job against a fake machine whose line loses bytes: the host starts
// the job, the machine is listed, the host picks it, and from then on the machine's
// replies arrive cut short or not at all. Whatever is lost, the job never tells the
// host the machine is open, names the failure, and ends with its last message. Read
// waits are capped (TtyTransport) and the job's pauses run on the injected clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestHooks.h"
#include "DeviceFixture.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "bridge/BridgeCallbacks.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/InteractionManager.h"
#include "testkit/TestTime.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using namespace std::chrono_literals;
using Statuses = std::vector<int>;

namespace {

const std::string kKey = "USB: fake machine";

// The computer lists one base-protocol machine; the transport reaches it whatever its
// key says.
void ListTheFakeMachine(nb::PBCommonBridge& envelope) {
  nb::PBBrivexDeviceSerialized& record = *envelope.add_device_list();
  record.set_key(kKey);
  record.set_connection_type(nb::USB_CT);
  record.set_device_type_enum(nm::ULMAR_MT);
  record.set_device_type_bt(nm::ULMAR_MT);
}

class OpenFaults : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    SetCurrentDevice(nullptr);
    BridgeCallbacks callbacks;
    callbacks.enumerateDevices = &ListTheFakeMachine;
    StoreBridgeCallbacks(callbacks);
    SetInteractionTime({nullptr, [](std::chrono::milliseconds) { std::this_thread::yield(); }});
    manager.SetHostSend([this](const nb::PBCommonBridge& message) {
      std::lock_guard<std::mutex> lock(mMutex);
      mSent.push_back(message);
    });
    InteractionManager::SetInstance(&manager);
  }
  void TearDown() override {
    if (manager.IsInteractionRunning()) manager.OnInteractionUpdate(Update(nb::riCloseInteraction));
    InteractionManager::SetInstance(nullptr);
    SetInteractionTime({});
    StoreBridgeCallbacks(BridgeCallbacks{});
    ShutdownDeviceRegistry();
    UlmarFixture::TearDown();
  }

  static nb::PBCommonBridge Update(nb::PBInteractionStatus status) {
    nb::PBCommonBridge update;
    update.mutable_handle()->set_current_interaction(nb::riOpeningDevice);
    update.set_status(status);
    return update;
  }

  // Waits (real time) until the host was sent `status`; the statuses so far.
  Statuses Through(int status) {
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(60s);
    for (;;) {
      Statuses statuses;
      {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& message : mSent) statuses.push_back(message.status());
      }
      if (std::find(statuses.begin(), statuses.end(), status) != statuses.end()) return statuses;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no status " << status << " after " << testing::PrintToString(statuses);
        return statuses;
      }
      std::this_thread::sleep_for(2ms);
    }
  }
  std::vector<nb::PBCommonBridge> Sent() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSent;
  }

  // Starts the job and picks the machine once it is listed, with `inject` applied to
  // the line just before. The messages of earlier jobs are forgotten.
  void StartAndPick(const std::function<void()>& inject) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mSent.clear();
    }
    nb::PBCommonBridge start;
    start.set_interaction(nb::riOPENDEVICEInteraction);
    manager.OnInteractionUpdate(start);
    Through(nb::riSingleDeviceConnected);
    inject();
    nb::PBCommonBridge select = Update(nb::riSelectDevice);
    select.mutable_device()->set_key(kKey);
    manager.OnInteractionUpdate(select);
  }

  InteractionManager manager;

 private:
  std::mutex mMutex;
  std::vector<nb::PBCommonBridge> mSent;
};

TEST_F(OpenFaults, AMachineWhoseRepliesLoseBytesIsNeverReportedOpen) {
  struct Case {
    const char* name;
    std::function<void(fake_machine::FakeMachine&)> inject;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"every reply cut short", [](fake_machine::FakeMachine& m) { m.TruncateNextReplies(100000); }},
      {"no reply at all", [](fake_machine::FakeMachine& m) { m.DropNextReplies(100000); }},
      {"the session key never arrives whole", [](fake_machine::FakeMachine& m) { m.TruncateNextReplies(100000, 0xC7); }},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndPick([&] { c.inject(machine); });
    const Statuses statuses = Through(nb::riCloseInteractionSuccess);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riDeviceOpenSuccess), 0)
        << testing::PrintToString(statuses);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riOPENDEVICEGetAnalyticMachineSummary), 0);
    EXPECT_EQ(GetCurrentDevice(), nullptr) << "a machine that failed its open is not left open";
    // The failure reaches the host: as the open's own failure while the bridge still runs,
    // or as the notice of the command that the machine never answered, which stops it.
    bool failureNamed = false;
    for (const auto& message : Sent()) {
      if (message.status() == nb::riDeviceOpenFail) failureNamed = message.bridge_error() < 0;
    }
    for (const auto& notice : RecordedNotices()) {
      failureNamed |= notice.interaction() == nb::riCommandFailedNotice && notice.bridge_error() == nb::kDeviceTimeout;
    }
    EXPECT_TRUE(failureNamed) << testing::PrintToString(statuses);

    machine.TruncateNextReplies(0);
    machine.DropNextReplies(0);
    ClearRecordedNotices();
    InstallRunningFlag(true);
  }
}

TEST_F(OpenFaults, AFewLostBytesAreRecoveredAndTheOpenGoesOn) {
  StartAndPick([this] {
    machine.TruncateNextReplies(1, 0x60);
    machine.DropNextReplies(1, 0x12);
  });
  const Statuses statuses = Through(nb::riOPENDEVICEGetAnalyticMachineSummary);
  EXPECT_EQ(statuses, (Statuses{nb::riStartSuccess, nb::riSingleDeviceConnected, nb::riOpeningDevice,
                                nb::riOPENDEVICEGetAnalyticMachineSummary}));
  ASSERT_NE(GetCurrentDevice(), nullptr);
  EXPECT_EQ(GetCurrentDevice()->Record().serial(), kSerialOnMachine) << "the serial read whole";
}

}  // namespace
