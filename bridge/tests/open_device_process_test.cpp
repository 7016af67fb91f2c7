// The open-device interaction in the device-bridge program, driven as the host drives
// it, against the fake machine on its pty: the listing, the host's selection, the open
// with its checks and questions, and the host closing the job while it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "BridgeChild.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "device/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

constexpr int kOpenDeviceHandle = nb::riOpeningDevice;

class OpenDeviceProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
    setenv(kTestSerialPortsVariable, (machine.DevicePath() + ":20d3:11").c_str(), 1);
    bridge.emplace();
  }
  void TearDown() override { unsetenv(kTestSerialPortsVariable); }

  std::string Key() const { return "USB: " + machine.DevicePath(); }


  static nb::PBCommonBridge Start(bool reprogram = false) {
    nb::PBCommonBridge request;
    request.mutable_auth_data()->set_settings8(FakeMachineSessionKeySettings());
    request.set_interaction(nb::riOPENDEVICEInteraction);
    request.set_reprogram_device(reprogram);
    return request;
  }

  static nb::PBCommonBridge Update(nb::PBInteractionStatus status) {
    nb::PBCommonBridge update;
    update.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(kOpenDeviceHandle));
    update.set_status(status);
    return update;
  }

  // The statuses that come up to and including `last` (fails on a time-out), and the
  // message that carried `last`.
  std::vector<int> StatusesThrough(int last, nb::PBCommonBridge* carried = nullptr) {
    std::vector<int> statuses;
    for (;;) {
      const std::optional<nb::PBCommonBridge> reply = bridge->NextReply(60s);
      if (!reply) {
        ADD_FAILURE() << "no status " << last << " after " << testing::PrintToString(statuses);
        return statuses;
      }
      statuses.push_back(reply->status());
      if (reply->status() == last) {
        if (carried != nullptr) *carried = *reply;
        return statuses;
      }
    }
  }

  // Starts the job, picks the fake machine and waits until the open asks for the
  // machine summary.
  void StartSelectAndWaitForTheSummaryQuestion() {
    bridge->Send(Start());
    StatusesThrough(nb::riSingleDeviceConnected);
    nb::PBCommonBridge select = Update(nb::riSelectDevice);
    select.mutable_device()->set_key(Key());
    bridge->Send(select);
    StatusesThrough(nb::riOPENDEVICEGetAnalyticMachineSummary);
  }

  fake_machine::FakeMachine machine;
  std::optional<BridgeChild> bridge;
};

TEST_F(OpenDeviceProcess, ListsOpensChecksAndReportsTheSelectedMachine) {
  bridge->Send(Start());
  nb::PBCommonBridge listing;
  EXPECT_EQ(StatusesThrough(nb::riSingleDeviceConnected, &listing),
            (std::vector<int>{nb::riStartSuccess, nb::riSingleDeviceConnected}));
  EXPECT_EQ(listing.handle().current_interaction(), kOpenDeviceHandle);
  EXPECT_EQ(listing.device().key(), Key());

  nb::PBCommonBridge select = Update(nb::riSelectDevice);
  select.mutable_device()->set_key(Key());
  bridge->Send(select);
  nb::PBCommonBridge question;
  EXPECT_EQ(StatusesThrough(nb::riOPENDEVICEGetAnalyticMachineSummary, &question),
            (std::vector<int>{nb::riOpeningDevice, nb::riOPENDEVICEGetAnalyticMachineSummary}));
  EXPECT_EQ(question.web_request().action(), "Analytics/GetMachine");
  EXPECT_EQ(question.web_request().method_enum(), nb::HTTP_GET_WRM);
  EXPECT_EQ(question.web_request().parameters().rfind("machineSerial=", 0), 0u);

  nb::PBCommonBridge summary = Update(nb::riOPENDEVICESetAnalyticMachineSummary);
  summary.mutable_device_analytic_machine_summary()->set_firmwarevaluesstored("2026-11-02");
  summary.mutable_device_analytic_machine_summary()->set_analyticmachineid(77);
  bridge->Send(summary);
  nb::PBCommonBridge opened;
  EXPECT_EQ(StatusesThrough(nb::riDeviceOpenSuccess, &opened), (std::vector<int>{nb::riDeviceOpenSuccess}));
  EXPECT_EQ(opened.device().key(), Key());
  EXPECT_EQ(opened.device().analytic_machine_summary().analyticmachineid(), 77);
  EXPECT_EQ(StatusesThrough(nb::riCloseInteractionSuccess),
            (std::vector<int>{nb::riDialChanged, nb::riCloseInteractionSuccess}));
}

TEST_F(OpenDeviceProcess, AMachineSummaryWithoutStoredValuesReadsThemWithProgress) {
  StartSelectAndWaitForTheSummaryQuestion();
  bridge->Send(Update(nb::riOPENDEVICESetAnalyticMachineSummary));
  const std::vector<int> statuses = StatusesThrough(nb::riDeviceOpenSuccess);
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses.front(), nb::riOPENDEVICEGettingFirmwareValuesProgress);
  EXPECT_EQ(statuses[statuses.size() - 2], nb::riOPENDEVICEUpdatedFirmwareValues);
  for (size_t i = 0; i + 2 < statuses.size(); ++i) {
    EXPECT_EQ(statuses[i], nb::riOPENDEVICEGettingFirmwareValuesProgress) << i;
  }
}

// Each wait of the job ends when the host closes it, with the job's last message.
TEST_F(OpenDeviceProcess, TheHostClosesTheJobInEachWait) {
  bridge->Send(Start());
  StatusesThrough(nb::riSingleDeviceConnected);
  bridge->Send(Update(nb::riCloseInteraction));
  StatusesThrough(nb::riCloseInteractionSuccess);

  StartSelectAndWaitForTheSummaryQuestion();
  bridge->Send(Update(nb::riCloseInteraction));
  const std::vector<int> closing = StatusesThrough(nb::riCloseInteractionSuccess);
  EXPECT_EQ(closing.back(), nb::riCloseInteractionSuccess);

  // The manager takes the next job.
  bridge->Send(Start());
  EXPECT_EQ(StatusesThrough(nb::riStartSuccess), (std::vector<int>{nb::riStartSuccess}));
}

TEST_F(OpenDeviceProcess, ASelectedMachineThatIsGoneFailsTheOpen) {
  bridge->Send(Start());
  StatusesThrough(nb::riSingleDeviceConnected);
  nb::PBCommonBridge select = Update(nb::riSelectDevice);
  select.mutable_device()->set_key("USB: /dev/gone");
  bridge->Send(select);
  nb::PBCommonBridge failed;
  EXPECT_EQ(StatusesThrough(nb::riDeviceOpenFail, &failed),
            (std::vector<int>{nb::riOpeningDevice, nb::riDeviceOpenFail}));
  // No device after both tries: the open timed out.
  EXPECT_EQ(failed.bridge_error(), nb::kDeviceTimeout);
  bridge->Send(Update(nb::riCloseInteraction));
  StatusesThrough(nb::riCloseInteractionSuccess);
}

}  // namespace
