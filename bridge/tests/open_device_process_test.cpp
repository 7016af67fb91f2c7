// The open-device interaction in the device-bridge program, driven as the host drives
// it, against the fake machine on its pty: the listing, the host's selection, the open
// with its checks and questions, the host closing the job while it waits, and the
// blade calibrations a tangential-tool machine reports when it opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "BridgeChild.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "device/BluetoothModuleRepair.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "fake_machine/FamilyModel.h"
#include "settings/TestSerialPorts.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

// Drives the open-device job of a child bridge process with protobuf messages, while a fake
// machine on a pty answers as the hardware. A test publishes the machine's path in an environment
// variable, starts the bridge, sends the start request and then answers the bridge's statuses with
// updates that carry the job's handle. Replies are read up to a named status, so the next wait
// begins right behind it. The table test at the end repeats this with a machine and a bridge per
// row.
constexpr int kOpenDeviceHandle = nb::riOpeningDevice;

class OpenDeviceProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves bridge empty, which does no harm because googletest then runs TearDown
    // but not the test body.
    if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
    // The variable has to be set before the child is started below, since a process gets its
    // environment at start. The value is the device path followed by two fields; the table test
    // prints the last one in hexadecimal, so 11 here is 0x11.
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
    // The handle names the job and not the step: it stays the same for the selection, the summary
    // and the close, while the status says what the host wants.
    update.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(kOpenDeviceHandle));
    update.set_status(status);
    return update;
  }

  // The statuses that come up to and including `last` (fails on a time-out), and the
  // message that carried `last`.
  std::vector<int> StatusesThrough(int last, nb::PBCommonBridge* carried = nullptr) {
    std::vector<int> statuses;
    for (;;) {
      // The 60 seconds apply to one reply, not to the whole wait, so a bridge that keeps reporting
      // progress can take longer in total.
      const std::optional<nb::PBCommonBridge> reply = bridge->NextReply(60s);
      if (!reply) {
        // A time-out is recorded but does not end the test: the caller goes on with the statuses
        // gathered so far, and carried keeps what it held before.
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

  // Declared before the bridge, so it is destroyed after it and the pty outlives the child's
  // wrapper.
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
  // A filled-in stored date is what lets the open go straight to riDeviceOpenSuccess. With the
  // field empty, as in the next test, the bridge first reads the firmware values and reports
  // progress.
  summary.mutable_device_analytic_machine_summary()->set_firmwarevaluesstored("2026-11-02");
  summary.mutable_device_analytic_machine_summary()->set_analyticmachineid(77);
  bridge->Send(summary);
  nb::PBCommonBridge opened;
  EXPECT_EQ(StatusesThrough(nb::riDeviceOpenSuccess, &opened), (std::vector<int>{nb::riDeviceOpenSuccess}));
  EXPECT_EQ(opened.device().key(), Key());
  EXPECT_EQ(opened.device().analytic_machine_summary().analyticmachineid(), 77);
  // After a successful open the job ends by itself: no close request was sent before this final
  // status.
  EXPECT_EQ(StatusesThrough(nb::riCloseInteractionSuccess),
            (std::vector<int>{nb::riDialChanged, nb::riCloseInteractionSuccess}));
}

TEST_F(OpenDeviceProcess, AMachineSummaryWithoutStoredValuesReadsThemWithProgress) {
  StartSelectAndWaitForTheSummaryQuestion();
  bridge->Send(Update(nb::riOPENDEVICESetAnalyticMachineSummary));
  const std::vector<int> statuses = StatusesThrough(nb::riDeviceOpenSuccess);
  // Fatal, because the index size() - 2 and the loop below rely on it. The shortest accepted run
  // is one progress report, the updated status and the success.
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses.front(), nb::riOPENDEVICEGettingFirmwareValuesProgress);
  EXPECT_EQ(statuses[statuses.size() - 2], nb::riOPENDEVICEUpdatedFirmwareValues);
  // With five statuses, i takes 0, 1 and 2, leaving index 3 to the updated status and 4 to the
  // success.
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
  // The bridge has asked for the machine summary and gets a close in place of the answer. This
  // second job runs in the same child as the first.
  bridge->Send(Update(nb::riCloseInteraction));
  const std::vector<int> closing = StatusesThrough(nb::riCloseInteractionSuccess);
  EXPECT_EQ(closing.back(), nb::riCloseInteractionSuccess);

  // The manager takes the next job.
  bridge->Send(Start());
  // An exact match on one status also shows that no message of the closed job is still queued
  // ahead of the new job's start.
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

// The tangential-tool machines report which of their blades carry a stored offset: the
// tangential blade (value 208) on every one, the engraving tool (value 212) only on
// type 14, the others counting it as calibrated.
struct CalibratedBladesCase {
  const char* name;
  int machineType;
  fake_machine::MachineFamily family;
  int usbProduct;
  std::vector<uint16_t> storedOffsets;
  bool knifeBladeCalibrated;
  // Follows value 212, the engraving tool's, in spite of the field's name, and is expected to be
  // true without it on types other than 14.
  bool rollingBladeCalibrated;
};

TEST(TangentialOpenProcess, TheOpenReportsWhichBladesAreCalibrated) {
  using fake_machine::MachineFamily;
  const std::vector<CalibratedBladesCase> cases = {
      {"type 11, nothing stored", NativeModel::ORVIDA_MT, MachineFamily::kTangential, 0x15, {}, false, true},
      {"type 11, knife stored", NativeModel::ORVIDA_MT, MachineFamily::kTangential, 0x15, {208}, true, true},
      {"type 14, nothing stored", NativeModel::BRELLOC_MT, MachineFamily::kTangential, 0x28, {}, false, false},
      {"type 14, both stored", NativeModel::BRELLOC_MT, MachineFamily::kTangential, 0x28, {208, 212}, true, true},
      {"type 16, engraving stored", NativeModel::ZUBRIN_MT, MachineFamily::kTamsel, 0x32, {212}, false, true},
  };
  for (const CalibratedBladesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Continue and not GTEST_SKIP, which would return from the test and drop the remaining rows.
    if (!BuiltInDeviceClass(c.machineType).make) continue;
    fake_machine::FakeMachineOptions options;
    options.family = c.family;
    options.machineType = c.machineType;
    options.headerBytes = 2;
    options.identity.firmwareHi = 8030;
    options.identity.serial = "MAB123456789";
    fake_machine::FakeMachine machine(options);
    for (const uint16_t index : c.storedOffsets) machine.Model().SetStoredValue(index, 0x3B83126F);  // 0.004f
    machine.Model().SetStoredValue(kBluetoothRepairMarkerIndex, 0x45);  // a type 14's module repaired long ago
    char port[64];
    std::snprintf(port, sizeof(port), ":20d3:%x", c.usbProduct);
    setenv(kTestSerialPortsVariable, (machine.DevicePath() + port).c_str(), 1);
    BridgeChild bridge;
    // The child already has the variable in its environment, so it can be removed at once and does
    // not carry over to whatever runs next.
    unsetenv(kTestSerialPortsVariable);

    // Reports success as a bool so that a row that times out can be left with continue while the
    // later rows still run.
    auto statusesThrough = [&bridge](int last, nb::PBCommonBridge* carried = nullptr) {
      std::vector<int> statuses;
      while (const std::optional<nb::PBCommonBridge> reply = bridge.NextReply(60s)) {
        statuses.push_back(reply->status());
        if (reply->status() == last) {
          if (carried != nullptr) *carried = *reply;
          return true;
        }
      }
      ADD_FAILURE() << "no status " << last << " after " << testing::PrintToString(statuses);
      return false;
    };
    auto update = [](nb::PBInteractionStatus status) {
      nb::PBCommonBridge message;
      message.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(kOpenDeviceHandle));
      message.set_status(status);
      return message;
    };

    nb::PBCommonBridge start;
    start.mutable_auth_data()->set_settings8(FakeMachineSessionKeySettings());
    start.set_interaction(nb::riOPENDEVICEInteraction);
    bridge.Send(start);
    if (!statusesThrough(nb::riSingleDeviceConnected)) continue;
    nb::PBCommonBridge select = update(nb::riSelectDevice);
    select.mutable_device()->set_key("USB: " + machine.DevicePath());
    bridge.Send(select);
    if (!statusesThrough(nb::riOPENDEVICEGetAnalyticMachineSummary)) continue;
    nb::PBCommonBridge summary = update(nb::riOPENDEVICESetAnalyticMachineSummary);
    summary.mutable_device_analytic_machine_summary()->set_firmwarevaluesstored("2026-11-02");
    bridge.Send(summary);
    nb::PBCommonBridge opened;
    if (!statusesThrough(nb::riDeviceOpenSuccess, &opened)) continue;
    EXPECT_EQ(opened.device().device_type_enum(), c.machineType);
    EXPECT_EQ(opened.device().knife_blade_has_been_calibrated(), c.knifeBladeCalibrated);
    EXPECT_EQ(opened.device().rolling_blade_has_been_calibrated(), c.rollingBladeCalibrated);
    // The result can be ignored, since a time-out has already been recorded as a failure. Waiting
    // lets the job finish before the bridge and then the machine are destroyed at the end of the
    // row.
    statusesThrough(nb::riCloseInteractionSuccess);
  }
}

}  // namespace
