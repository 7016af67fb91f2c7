// The interaction base in-process, without a machine: the update queue, the sending of
// the envelope, the updates every interaction understands, and the intake of the
// host's session settings.
#include "interaction/IInteraction.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/BridgeRunning.h"
#include "interaction/InteractionManager.h"
#include "util/Base64.h"

namespace nb = NativeModel::Bridge;

namespace {

// An interaction whose run does nothing: the tests call its steps themselves.
class StepByStepInteraction : public IInteraction {
 public:
  // Both test interactions use the open-device code, and it is the code the start reply test later
  // expects to find in the message's handle.
  StepByStepInteraction() : IInteraction(nb::riOPENDEVICEInteraction) {}
  void RunInteraction() override {}
  using IInteraction::PauseAndProcessUpdates;
};

// An interaction that records the order its updates reach it.
class RecordingInteraction : public IInteraction {
 public:
  RecordingInteraction() : IInteraction(nb::riOPENDEVICEInteraction) {}
  void RunInteraction() override {}
  // The key is noted before the base class acts on the update, so the order is kept whatever the
  // base makes of it. The base still handles the update and its answer is passed on, which lets
  // the same test check the resulting selection.
  bool OnInteractionUpdate(const Envelope& update) override {
    seen.push_back(update.device().key());
    return IInteraction::OnInteractionUpdate(update);
  }
  std::vector<std::string> seen;
};

// Backing store for the bridge's running flag. It sits at namespace scope because the two
// callbacks are registered as plain function pointers, which can't capture a fixture. It outlives
// a single test, so SetUp sets it to true again.
bool gRunning = true;
void SetRunning(bool running) { gRunning = running; }
bool IsRunning() { return gRunning; }

// Gives each test a real manager whose host is a lambda: delivered messages land in `sent`, and
// `failSends` turns the host into one that throws. Interactions are built by the tests directly
// and are never started through the manager.
class InteractionBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBridgeRunningCallbacks(&SetRunning, &IsRunning);
    SetBridgeRunning(true);
    manager.SetHostSend([this](const nb::PBCommonBridge& message) {
      // Throwing before the push keeps `sent` a record of delivered messages only; a failed send
      // leaves no trace in it.
      if (failSends) throw std::runtime_error("host pipe closed");
      sent.push_back(message);
    });
    // The test interactions are constructed without a reference to a manager, so they can reach
    // this one only through the shared instance.
    InteractionManager::SetInstance(&manager);
  }
  void TearDown() override {
    // The manager is a member of the fixture and dies with it, so the shared pointer is cleared
    // before that happens.
    InteractionManager::SetInstance(nullptr);
    SetBridgeRunningCallbacks(nullptr, nullptr);
  }

  // Sets no handle: these updates go straight to an interaction, with no manager in between to
  // route them.
  static nb::PBCommonBridge Update(nb::PBInteractionStatus status) {
    nb::PBCommonBridge update;
    update.set_status(status);
    return update;
  }

  // Passes pointer and length rather than a C string, so arbitrary bytes such as 0xff in the key
  // material test are encoded as they are.
  static std::string Base64Of(const std::string& text) {
    std::string encoded;
    Encoding::Base64::ToBase64(reinterpret_cast<const uint8_t*>(text.data()), text.size(), encoded);
    return encoded;
  }

  InteractionManager manager;
  std::vector<nb::PBCommonBridge> sent;
  bool failSends = false;
};

// The queue is drained from its newest entry to its oldest. Since each selection overwrites the
// one before, queuing first, second, third ends with "first" selected.
TEST_F(InteractionBaseTest, HandsQueuedUpdatesOverNewestFirst) {
  RecordingInteraction interaction;
  for (const char* key : {"first", "second", "third"}) {
    nb::PBCommonBridge update = Update(nb::riSelectDevice);
    update.mutable_device()->set_key(key);
    interaction.QueueUpdate(update);
  }
  interaction.ProcessQueuedUpdates();
  EXPECT_EQ(interaction.seen, (std::vector<std::string>{"third", "second", "first"}));
  // The oldest selection is handled last, so it is the one that stays.
  EXPECT_EQ(interaction.SelectedDeviceName(), "first");
  EXPECT_TRUE(interaction.DeviceSelected());

  // Forgets the first drain, so that anything recorded from here on could come only from updates
  // left in the queue.
  interaction.seen.clear();
  interaction.ProcessQueuedUpdates();
  EXPECT_TRUE(interaction.seen.empty()) << "a drained queue hands nothing over again";
}

TEST_F(InteractionBaseTest, StartReplyEchoesTheRequestUnderTheInteractionsHandle) {
  StepByStepInteraction interaction;
  nb::PBCommonBridge request;
  request.set_interaction(nb::riOPENDEVICEInteraction);
  request.mutable_auth_data()->set_settings9(Base64Of("/firmware"));
  // An arbitrary non-zero value: finding 7 in the reply shows that the request's own fields are
  // carried back, not just its settings.
  request.set_result(7);
  EXPECT_EQ(interaction.SendStartReply(request), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].status(), nb::riStartSuccess);
  // The request carried no handle, so this value must have been filled in from the interaction's
  // own code.
  EXPECT_EQ(sent[0].handle().current_interaction(), nb::riOPENDEVICEInteraction);
  EXPECT_EQ(sent[0].result(), 7);
  EXPECT_EQ(sent[0].auth_data().settings9(), Base64Of("/firmware"));
  EXPECT_EQ(interaction.LastStatusSent(), nb::riStartSuccess);
}

// Progress and error stay in the interaction's envelope until a send succeeds, and are then
// cleared. Here 40 survives the failed send, goes out with the second, and is gone from the third.
TEST_F(InteractionBaseTest, ProgressAndErrorTravelInOneDeliveredMessageOnly) {
  StepByStepInteraction interaction;
  interaction.Message().set_message_progress(40);
  interaction.Message().set_bridge_error(nb::kDeviceNotOpen);

  failSends = true;
  EXPECT_EQ(interaction.SendStatus(nb::riError), 0);
  // The status counts as the last one sent even though the host threw and SendStatus returned 0.
  EXPECT_EQ(interaction.LastStatusSent(), nb::riError);
  EXPECT_EQ(interaction.Message().message_progress(), 40) << "kept for the next message";
  EXPECT_EQ(interaction.Message().bridge_error(), nb::kDeviceNotOpen);

  failSends = false;
  EXPECT_EQ(interaction.SendStatus(nb::riError), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message_progress(), 40);
  EXPECT_EQ(sent[0].bridge_error(), nb::kDeviceNotOpen);

  // Nothing was set since the delivery, so progress reads 0 and the error reads kUnknownError, the
  // values of a message in which neither was filled in.
  EXPECT_EQ(interaction.SendStatus(nb::riDeviceOpenSuccess), 1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].message_progress(), 0);
  EXPECT_EQ(sent[1].bridge_error(), nb::kUnknownError);
}

// One row per common update: what the base sets from it.
struct CommonUpdateCase {
  // Shown through SCOPED_TRACE, so a failure inside a shared check names the row it came from.
  const char* name;
  std::function<nb::PBCommonBridge()> update;
  // Takes the interaction by const reference: a check can read what the update left behind but
  // can't alter it.
  std::function<void(const StepByStepInteraction&)> check;
};

// Each row sends one update to a new interaction and checks what it changed. Note that the
// simulated pause, the cut pause and the cut resume are all expected to show up as PausePressed,
// so a resume is not told apart by that flag.
TEST_F(InteractionBaseTest, HandlesTheUpdatesEveryInteractionUnderstands) {
  const std::vector<CommonUpdateCase> cases = {
      {"select device",
       [] {
         nb::PBCommonBridge u = Update(nb::riSelectDevice);
         u.mutable_device()->set_key("port-7");
         return u;
       },
       [](const StepByStepInteraction& i) {
         EXPECT_EQ(i.SelectedDeviceName(), "port-7");
         EXPECT_TRUE(i.DeviceSelected());
       }},
      {"device data with forced update",
       [] {
         nb::PBCommonBridge u = Update(nb::riDeviceDataUpdated);
         u.set_force_bt_update(true);
         return u;
       },
       [](const StepByStepInteraction& i) { EXPECT_EQ(i.BladeDetectOption(), nb::PBBridgeSelectedTools::BDO_IGNORE); }},
      {"reconnected",
       [] {
         nb::PBCommonBridge u = Update(nb::riFWUPReconnectedToDevice);
         u.mutable_device()->set_key("hid-2");
         return u;
       },
       [](const StepByStepInteraction& i) {
         EXPECT_TRUE(i.Reconnected());
         EXPECT_EQ(i.SelectedDeviceName(), "hid-2");
         EXPECT_FALSE(i.DeviceSelected()) << "a reconnect is no selection";
       }},
      {"abort cut",
       [] {
         nb::PBCommonBridge u = Update(nb::riMATCUTAbortCut);
         u.set_abort_cut(true);
         return u;
       },
       [](const StepByStepInteraction& i) {
         EXPECT_TRUE(i.AbortRequested());
         EXPECT_TRUE(i.AbortByHost());
       }},
      {"present carriage", [] { return Update(nb::riMATCUTPresentCarriage); },
       [](const StepByStepInteraction& i) { EXPECT_TRUE(i.PresentCarriageRequested()); }},
      {"simulated go", [] { return Update(nb::riMATCUTSimulateBrivexButtonPressed); },
       [](const StepByStepInteraction& i) {
         EXPECT_TRUE(i.GoPressed());
         EXPECT_FALSE(i.PausePressed());
       }},
      {"simulated pause", [] { return Update(nb::riMATCUTSimulatePauseButtonPressed); },
       [](const StepByStepInteraction& i) { EXPECT_TRUE(i.PausePressed()); }},
      {"cut pause", [] { return Update(nb::riCDTPause); },
       [](const StepByStepInteraction& i) { EXPECT_TRUE(i.PausePressed()); }},
      {"cut resume", [] { return Update(nb::riCDTResume); },
       [](const StepByStepInteraction& i) { EXPECT_TRUE(i.PausePressed()); }},
      {"write temperature",
       [] {
         nb::PBCommonBridge u = Update(nb::riWriteNewTemperatureOnAmbrixClassDevice);
         // The temperature comes in as the update's result and is stored in the interaction's own
         // envelope, together with success, ready for a later message.
         u.set_result(350);
         return u;
       },
       [](const StepByStepInteraction& i) {
         EXPECT_TRUE(i.Message().success());
         EXPECT_EQ(i.Message().result(), 350);
       }},
      {"hello web answer",
       [] {
         nb::PBCommonBridge u = Update(nb::riOPENDEVICEEncryptionSetHelloWebResponse);
         // The web answer arrives wrapped in double quotes, which must be gone from the stored
         // response: "QUJD" with quotes becomes QUJD without.
         u.set_base64_devices_hello_key_response("\"QUJD\"");
         return u;
       },
       [](const StepByStepInteraction& i) { EXPECT_EQ(i.HelloKeyResponse(), "QUJD"); }},
      {"key web answer",
       [] {
         nb::PBCommonBridge u = Update(nb::riOPENDEVICEEncryptionSetWebResponse);
         // The extra quote in the middle shows that quotes are removed wherever they stand, not
         // just at the two ends: the five characters "a"b" become ab.
         u.set_base64_devices_key_response("\"a\"b\"");
         return u;
       },
       [](const StepByStepInteraction& i) { EXPECT_EQ(i.KeyResponse(), "ab"); }},
  };
  for (const CommonUpdateCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, since flags such as PausePressed would otherwise carry over and let
    // a later row pass on an earlier row's update.
    StepByStepInteraction interaction;
    // Starts as the opposite of the expected answer, so the handler has to set it.
    bool handled = false;
    interaction.HandleCommonUpdate(row.update(), handled);
    EXPECT_TRUE(handled);
    row.check(interaction);
  }
}

TEST_F(InteractionBaseTest, LeavesOtherUpdatesToTheInteraction) {
  StepByStepInteraction interaction;
  // A marker value: it must still be 5 at the end, which shows that updates the base does not
  // understand leave the envelope untouched.
  interaction.Message().set_result(5);
  for (const nb::PBInteractionStatus status : {nb::riMatLoaded, nb::riDeviceOpenSuccess, nb::riStartSuccess}) {
    // Starts true on purpose: the handler must write false itself for an update it leaves alone,
    // not merely refrain from writing true.
    bool handled = true;
    interaction.HandleCommonUpdate(Update(status), handled);
    EXPECT_FALSE(handled) << status;
    EXPECT_FALSE(interaction.OnInteractionUpdate(Update(status))) << status;
  }
  EXPECT_EQ(interaction.Message().result(), 5);
  EXPECT_TRUE(sent.empty());
}

TEST_F(InteractionBaseTest, DeviceDataWithoutForceResetsAToolsBladeOption) {
  StepByStepInteraction interaction;
  nb::PBCommonBridge tools = Update(nb::riToolInfoReceived);
  tools.mutable_tool_info()->set_blade_detect_options(nb::PBBridgeSelectedTools::BDO_SKIP);
  bool handled = false;
  interaction.HandleCommonUpdate(tools, handled);
  // Asserted before going on, because the final check for BDO_DEFAULT would prove nothing if the
  // tool information had never moved the option away from it.
  ASSERT_EQ(interaction.BladeDetectOption(), nb::PBBridgeSelectedTools::BDO_SKIP);
  EXPECT_TRUE(interaction.ToolInfoReceived());

  interaction.HandleCommonUpdate(Update(nb::riDeviceDataUpdated), handled);
  EXPECT_EQ(interaction.BladeDetectOption(), nb::PBBridgeSelectedTools::BDO_DEFAULT);
}

// A fresh envelope already reads false and 0, so the temperature is accepted first; the decline
// then has 300 and a success to clear.
TEST_F(InteractionBaseTest, DeclinedTemperatureClearsTheEarlierAnswer) {
  StepByStepInteraction interaction;
  bool handled = false;
  nb::PBCommonBridge accept = Update(nb::riWriteNewTemperatureOnAmbrixClassDevice);
  accept.set_result(300);
  interaction.HandleCommonUpdate(accept, handled);
  interaction.HandleCommonUpdate(Update(nb::riDoNotWriteNewTemperatureOnAmbrixClassDevice), handled);
  EXPECT_FALSE(interaction.Message().success());
  EXPECT_EQ(interaction.Message().result(), 0);
}

TEST_F(InteractionBaseTest, AnswersAHostCommandInAMessageOfItsOwn) {
  StepByStepInteraction interaction;
  // Status and result are set as markers of a job under way, so that an answer written into the
  // job's envelope would be noticed.
  interaction.Message().set_status(nb::riMatLoaded);
  interaction.Message().set_result(9);
  nb::PBCommonBridge command = Update(nb::riExecuteCommand);
  // The command claims success already, so the false in the answer must come from carrying it out
  // and not from echoing the request.
  command.mutable_command()->set_success(true);
  interaction.QueueUpdate(command);
  interaction.ProcessQueuedUpdates();

  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].status(), nb::riExecuteCommand);
  EXPECT_FALSE(sent[0].command().success()) << "no device: the command failed";
  EXPECT_EQ(interaction.Message().status(), nb::riMatLoaded) << "the job's envelope is not the answer";
  EXPECT_EQ(interaction.Message().result(), 9);
  // Neither the command's answer nor the status written directly into the envelope counts as a
  // status sent by the job.
  EXPECT_EQ(interaction.LastStatusSent(), 0);
}

TEST_F(InteractionBaseTest, TakesTheSessionSettingsAndBlanksThem) {
  StepByStepInteraction interaction;
  nb::PBCommonBridge request;
  request.set_interaction(nb::riOPENDEVICEInteraction);
  NativeModel::PBUserSettings& settings = *request.mutable_auth_data();
  // The key "extra" belongs to no known field; parsing must pass over it and still yield version
  // 2.1.
  settings.set_settings7(Base64Of(R"({"Lirret":{"Required":{"Version":"2.1"}},"extra":1})"));
  settings.set_settings9(Base64Of("/srv/firmware/"));
  settings.set_settings10(Base64Of(std::string("\x01\x02\xff", 3)));
  // Not one of the three settings read below, but it has to disappear with them: the check for a
  // size of 0 covers the whole of auth_data.
  settings.set_setting1("anything");
  // Must come before the intake: the reply copies the request into the interaction's envelope, and
  // that is where TakeSessionSettings finds the settings.
  interaction.SendStartReply(request);

  interaction.TakeSessionSettings();
  EXPECT_EQ(interaction.FirmwareTable().lirret().required().version(), "2.1");
  EXPECT_EQ(interaction.FirmwareBasePath(), "/srv/firmware/");
  EXPECT_EQ(interaction.KeyMaterial(), (std::vector<uint8_t>{0x01, 0x02, 0xff}));
  EXPECT_EQ(interaction.Message().auth_data().ByteSizeLong(), 0u) << "no later message carries them";
  EXPECT_EQ(interaction.Message().status(), nb::riStartSuccess) << "no error was reported";
}

TEST_F(InteractionBaseTest, MissingOrBrokenSessionSettingsAreNoError) {
  // Three ways for the table to be unusable: not set at all, valid Base64 around broken JSON, and
  // text with characters outside the Base64 alphabet.
  for (const std::string& table : {std::string(), Base64Of("{not json"), std::string("%%%")}) {
    SCOPED_TRACE(table);
    StepByStepInteraction interaction;
    nb::PBCommonBridge request;
    if (!table.empty()) request.mutable_auth_data()->set_settings7(table);
    interaction.SendStartReply(request);
    // Drops the start reply, so the final check that nothing was sent concerns the intake alone.
    sent.clear();
    interaction.TakeSessionSettings();
    EXPECT_TRUE(interaction.KeyMaterial().empty());
    EXPECT_TRUE(interaction.FirmwareBasePath().empty());
    // A size of 0 means that no field was set, so broken input leaves no half-filled table behind.
    EXPECT_EQ(interaction.FirmwareTable().ByteSizeLong(), 0u);
    EXPECT_TRUE(sent.empty());
  }
}

}  // namespace
