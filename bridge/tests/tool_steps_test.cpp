// The interaction's tool steps in-process: the host's tool information as the steps
// read it, asking the host for its tools once in a row, and checking the mounted tool
// on machines that cannot detect it and on machines that can, on a machine whose
// homing and detection the test scripts. The user changing the tool at the machine is
// in tool_check_machine_test.cpp.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestHooks.h"
#include "HostCapture.h"
#include "TestDevices.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/CapabilityInterfaces.h"
#include "device/DeviceRegistry.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Panel reads (id 15) of an idle panel: nobody presses anything.
class PanelCommand : public IReadInterfaceState {
 public:
  // Hands the device to the base and nothing more. The overrides below return constants, so a read
  // of this panel gives the same answer however often a wait polls it.
  explicit PanelCommand(BrivexDevice* device) : IReadInterfaceState(device) {}
  std::vector<uint8_t> BuildRequest() override { return {}; }
  CommandType CommandId() const override { return 0x73; }
  // Reports success without sending anything, so each panel read made by the code under test
  // counts as a good one.
  bool Execute() override { return true; }
  int GetLightByte() const override { return 0; }
  int GetButtonByte() const override { return 0; }
  int GetThirdByte() const override { return 0; }
  int GetCommandsInBuffer() const override { return 0; }
  int GetDialPosition() const override { return 0; }
  // The power light is the one reading that is neither zero nor false: the panel looks like that
  // of a machine that is switched on and left alone.
  int GetPowerLight() const override { return 1; }
  int GetMatLight() const override { return 0; }
  int GetGoLight() const override { return 0; }
  int GetPauseLight() const override { return 0; }
  bool GetPowerButton() const override { return false; }
  bool GetMatButton() const override { return false; }
  // Go stays unpressed for good, so a wait for Go cannot end through the panel in these tests. The
  // test that needs a tool change ends it by switching waiting off or by stopping the bridge.
  bool GetGoButton() const override { return false; }
  bool GetPauseButton() const override { return false; }
};

// A machine with a loaded mat that notes its homing and detects the tools it is given,
// in turn (the last one stays).
class ToolMachine : public TestDevice {
 public:
  // Writes the type into both type fields of the record, so a step sees the same machine whichever
  // one it reads. The mat is marked as loaded because VerifyToolAtLocation answers kMatExpected
  // without one.
  explicit ToolMachine(int machineType) {
    Record().set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
    Record().set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
    Record().mutable_machine()->set_mat_loaded(true);
  }
  // Notes the mode and succeeds without moving anything. The tests compare the whole list, so {2}
  // proves both that mode 2 was asked for and that it was asked for once.
  int HomeTheta(int mode) override {
    homes.push_back(mode);
    return nb::kSuccess;
  }
  // Detection follows a script: the front entry becomes the tool state and is returned, and it is
  // dropped only while another one follows it. With {A, B} three calls give A, B, B, so the calls
  // never empty the deque. A test that assigns the script must give at least one entry, since
  // front() on an empty deque is undefined.
  nm::PBToolType SelectToolState(int artType) override {
    selectedFor.push_back(artType);
    SetToolState(detections.front());
    if (detections.size() > 1) detections.pop_front();
    return GetToolState();
  }
  // Id 15 gets a new idle panel on each call; the other ids fall through to TestDevice.
  std::unique_ptr<ICommand> CreateCommand(int commandId) override {
    if (commandId == 15) return std::make_unique<PanelCommand>(this);
    return TestDevice::CreateCommand(commandId);
  }

  std::vector<int> homes;
  // Filled only by SelectToolState, so an empty list shows that the tool was set without asking
  // the machine to detect it.
  std::vector<int> selectedFor;
  std::deque<nm::PBToolType> detections{nm::DRAG_KNIFE_TT};
};

// Builds the update a host would answer with: the received status and one entry per pair, in the
// order given. Duplicates are kept, which the check that the first tool of a line wins relies on.
// With no pairs the tool_info message is never created, so it stays absent until a test touches
// it.
nb::PBCommonBridge ToolInfo(std::vector<std::pair<nm::PBArtType, nm::PBToolType>> tools) {
  nb::PBCommonBridge update;
  update.set_status(nb::riToolInfoReceived);
  for (const auto& [line, tool] : tools) {
    nb::PBToolInfo& info = *update.mutable_tool_info()->add_tools();
    info.set_line(line);
    info.set_tool(tool);
  }
  return update;
}

class ToolSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with the bridge running. The pause hook below clears the flag to break a
    // wait that runs away.
    InstallRunningFlag(true);
    InteractionTime time;
    // The host answers the question the job asked last, as each pause ends.
    time.pause = [this](std::chrono::milliseconds) {
      // A wait that never ends fails the test instead of hanging it.
      if (++pauses > 10000) SetBridgeRunningFlag(false);
      // Nothing more is queued once the interaction reports the information as received. hostTools
      // is read at the moment of the pause, so a test may change it after SetUp, and clearing
      // answerToolArray leaves the question open.
      if (answerToolArray && !interaction.ToolInfoReceived()) interaction.QueueUpdate(hostTools);
    };
    // The hook returns at once, so a wait costs no real time. It captures this fixture, which is
    // why TearDown has to replace it.
    SetInteractionTime(time);
    interaction.SetWaitingEnabled(true);
  }
  void TearDown() override {
    // The current device and the time hook are not members of the fixture and would outlive it: a
    // pause in a later test would then call a lambda whose fixture is gone.
    SetCurrentDevice(nullptr);
    SetInteractionTime({});
  }

  // Makes the machine current and returns it for inspection. Calling it again replaces the current
  // machine, so each row of a loop starts with empty homes and selectedFor lists.
  std::shared_ptr<ToolMachine> Machine(int machineType) {
    auto machine = std::make_shared<ToolMachine>(machineType);
    SetCurrentDevice(machine);
    return machine;
  }

  // Holds everything sent since the fixture was built, repeats included. A test that loops over
  // rows has to note the size before a row and compare only what came after.
  std::vector<int> Statuses() const { return host.SentStatuses(); }

  HostCapture host;
  BareInteraction interaction;  // the mat cut's code
  // The answer the pause hook queues. Some tests apply it directly instead, so that the tools are
  // known before the check starts and the host need not be asked.
  nb::PBCommonBridge hostTools = ToolInfo({{nm::CUT_ART_TYPE, nm::TANGENTIAL_BLADE_TT}});
  bool answerToolArray = true;
  // Counts over the whole test and is not reset between waits, so the limit of 10000 is shared by
  // all waits of one test.
  int pauses = 0;
};

TEST_F(ToolSteps, ToolInformationAsTheStepsReadIt) {
  // The cut line appears twice and the score line not at all, so the lookups below have to choose
  // the first entry in one case and fall back to DRAG_KNIFE_TT in the other.
  nb::PBCommonBridge update = ToolInfo({{nm::CUT_ART_TYPE, nm::DEEP_CUT_TT},
                                        {nm::CUT_ART_TYPE, nm::DRAG_KNIFE_TT},
                                        {nm::AUTO_CUTOFF_TYPE, nm::DRAG_KNIFE_TT},
                                        {nm::DRAW_ART_TYPE, nm::PEN_DT_TT}});
  // With this flag on, the cutoff line reads as AUTO_CUTOFF_TOOL_TT although the list names
  // DRAG_KNIFE_TT for it.
  update.mutable_tool_info()->set_perform_auto_cutoff(true);
  // The overrides do not all come through as sent: 0 revolutions reads back as 10 and 9 seconds
  // reads back as 0, while the 3 and 10 of the second update are kept unchanged.
  update.mutable_tool_info()->set_spin_tool_revolutions_override(0);
  update.mutable_tool_info()->set_spin_tool_seconds_override(9);
  update.mutable_tool_info()->set_is_matless(true);
  interaction.ApplyToolInfo(update);
  EXPECT_EQ(interaction.ToolTypeAtLocation(nm::CUT_ART_TYPE), nm::DEEP_CUT_TT) << "the first tool of a line wins";
  EXPECT_EQ(interaction.ToolTypeAtLocation(nm::AUTO_CUTOFF_TYPE), nm::AUTO_CUTOFF_TOOL_TT);
  EXPECT_EQ(interaction.ToolTypeAtLocation(nm::DRAW_ART_TYPE), nm::PEN_DT_TT);
  EXPECT_EQ(interaction.ToolTypeAtLocation(nm::SCORE_ART_TYPE), nm::DRAG_KNIFE_TT) << "a line without a tool";
  EXPECT_EQ(interaction.SpinRevolutions(), 10);
  EXPECT_EQ(interaction.SpinSeconds(), 0);
  EXPECT_EQ(interaction.SelectedTools().mat_mode(), nb::MAT_MODE_MAT_LESS);
  // Neither the deep-cut blade nor the drag knife counts as a knife blade; the tangential blade in
  // the second update does.
  EXPECT_FALSE(interaction.KnifeBlade());
  EXPECT_TRUE(interaction.ToolInfoReceived());

  update = ToolInfo({{nm::CUT_ART_TYPE, nm::TANGENTIAL_BLADE_TT}});
  update.mutable_tool_info()->set_spin_tool_revolutions_override(3);
  update.mutable_tool_info()->set_spin_tool_seconds_override(10);
  update.mutable_tool_info()->set_ignore_detection(true);
  interaction.ApplyToolInfo(update);
  EXPECT_TRUE(interaction.KnifeBlade());
  EXPECT_EQ(interaction.SpinRevolutions(), 3);
  EXPECT_EQ(interaction.SpinSeconds(), 10);
  EXPECT_EQ(interaction.BladeDetectOption(), nb::PBBridgeSelectedTools::BDO_IGNORE);
  EXPECT_EQ(interaction.ToolTypeAtLocation(nm::AUTO_CUTOFF_TYPE), nm::DRAG_KNIFE_TT) << "replaced whole";
}

TEST_F(ToolSteps, StoredPressureRowsTakeTheirBlockFromTheirMemoryPosition) {
  auto machine = Machine(nm::ORVIDA_MT);
  nb::PBCommonBridge update = ToolInfo({});
  // The positions sit on the edges of blocks of 16: 1 and 16 share the first block, 17, 33, 49 and
  // 65 each open a new one, 80 is still in the block of 65, and 81 lies past the last block and
  // gets the first block's type again.
  for (const int position : {1, 16, 17, 33, 49, 65, 80, 81}) {
    update.mutable_device()->add_stored_pressures()->set_memory_position(position);
  }
  interaction.ApplyToolInfo(update);
  std::vector<int> blocks;
  // The rows are read back from the machine's record and not from the interaction, which is why
  // Machine() has to come before ApplyToolInfo.
  for (const auto& row : machine->Record().stored_pressures()) blocks.push_back(row.force_accessory_type());
  EXPECT_EQ(blocks, (std::vector<int>{nb::LOW_CUT_FAT, nb::LOW_CUT_FAT, nb::LOW_CUT_MATLESS_FAT, nb::LOW_ACC_FAT,
                                      nb::LOW_ACC_MATLESS_FAT, nb::HIGH_CUT_FAT, nb::HIGH_CUT_FAT, nb::LOW_CUT_FAT}));
  interaction.ApplyToolInfo(update);
  EXPECT_EQ(machine->Record().stored_pressures_size(), 8) << "rows the machine holds are not added again";
}

// The host's own tool and speed settings replace the machine's only when it asks for
// them and sends some; its packed-command limit only when above the machine's 56.
TEST_F(ToolSteps, CustomToolSettingsReachTheMachineOnlyWhenAskedForAndGiven) {
  struct Case {
    const char* name;
    bool useCustom;
    bool withSettings;
    int maxCommands;
    bool replaced;
    int packed;  // the machine's limits afterwards
  };
  // The limit and the settings are decided separately: with 56 the settings are still replaced
  // while the limit stays at 1, this test machine's own. In the last two rows a limit of 80 has no
  // effect, because either the request flag or the settings are missing.
  const Case cases[] = {
      {"asked for and given", true, true, 80, true, 80},
      {"a limit of 56 or less is the machine's own", true, true, 56, true, 1},
      {"not asked for", false, true, 80, false, 1},
      {"asked for without settings", true, false, 80, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each row, since a limit of 80 left over from the first row would spoil the
    // rows that expect 1.
    auto machine = Machine(nm::ORVIDA_MT);
    nb::PBCommonBridge update = ToolInfo({{nm::CUT_ART_TYPE, nm::TANGENTIAL_BLADE_TT}});
    update.mutable_tool_info()->set_use_custom_tool_settings(c.useCustom);
    update.mutable_tool_info()->set_custom_max_commands_over_56(c.maxCommands);
    // The loaded tool and the speed group are sent in every row. Only the known tool settings are
    // left out in the last one, so it is their absence that makes the machine keep both of its
    // tables.
    if (c.withSettings) update.mutable_tool_settings_zts()->add_known_settings();
    update.mutable_tool_settings_zts()->set_loaded_tool(nm::ROLLING_BLADE_TT);
    update.mutable_speed_settings_zts()->add_known_speed_groups();
    interaction.ApplyToolInfo(update);
    EXPECT_EQ(machine->ToolSettings().loaded_tool() == nm::ROLLING_BLADE_TT, c.replaced);
    EXPECT_EQ(machine->SpeedSettings().known_speed_groups_size() == 1, c.replaced);
    EXPECT_EQ(machine->MaxPackedCommands(), c.packed);
    EXPECT_EQ(machine->PackedCommandLimit(), c.packed);
  }
}

TEST_F(ToolSteps, AKnifeBladeIsAlsoTakenFromTheResultOrTheMultiPassFlag) {
  // The tool stays a drag knife in all three updates, so the first check gives the false baseline
  // and the later ones cannot owe their result to the tool.
  nb::PBCommonBridge update = ToolInfo({{nm::CUT_ART_TYPE, nm::DRAG_KNIFE_TT}});
  interaction.ApplyToolInfo(update);
  EXPECT_FALSE(interaction.KnifeBlade());
  update.set_result(42);
  interaction.ApplyToolInfo(update);
  EXPECT_TRUE(interaction.KnifeBlade());
  // The result goes back to 0 first, so that the last update carries the multi-pass flag as its
  // only reason for a knife blade.
  update.set_result(0);
  update.mutable_tool_info()->set_force_kb_multi_pass(true);
  interaction.ApplyToolInfo(update);
  EXPECT_TRUE(interaction.KnifeBlade());
}

TEST_F(ToolSteps, TheHostIsAskedForItsToolsOnceInARow) {
  Machine(nm::ORVIDA_MT);
  // Sends the question and waits; the pause hook queues hostTools, and the wait ends once they are
  // applied.
  EXPECT_EQ(interaction.SendToolArrayAndWait(), nb::kSuccess);
  EXPECT_TRUE(interaction.ToolInfoReceived());
  EXPECT_EQ(interaction.ToolTypeAtLocation(nm::CUT_ART_TYPE), nm::TANGENTIAL_BLADE_TT);
  // The question is still the last status sent, so this call succeeds without sending it again and
  // the list keeps its single entry.
  EXPECT_EQ(interaction.SendToolArrayAndWait(), nb::kSuccess);
  EXPECT_EQ(Statuses(), std::vector<int>{nb::riSendToolArray});

  // Without waiting, or without a machine to watch, the question is asked and left.
  interaction.SendDetectingTool();
  // The status sent just before makes the next question count as a new one. With waiting off the
  // call succeeds at once with no answer, and the tools received earlier no longer count as
  // received.
  interaction.SetWaitingEnabled(false);
  answerToolArray = false;
  EXPECT_EQ(interaction.SendToolArrayAndWait(), nb::kSuccess);
  EXPECT_FALSE(interaction.ToolInfoReceived());
  interaction.SetWaitingEnabled(true);
  // Here the question still goes out, but the result is kDeviceNotOpen, which tells this case from
  // the one with waiting off.
  SetCurrentDevice(nullptr);
  interaction.SendDetectingTool();
  EXPECT_EQ(interaction.SendToolArrayAndWait(), nb::kDeviceNotOpen);
  EXPECT_EQ(Statuses(), (std::vector<int>{nb::riSendToolArray, nb::riDetectingTool, nb::riSendToolArray,
                                          nb::riDetectingTool, nb::riSendToolArray}));
}

TEST_F(ToolSteps, NoMachineOrNoMatFailsTheCheck) {
  EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kDeviceNotOpen);
  // Takes back the loaded mat that the constructor set. Both failures come before anything is said
  // to the host, so the status list stays empty.
  Machine(nm::ORVIDA_MT)->Record().mutable_machine()->set_mat_loaded(false);
  EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kMatExpected);
  EXPECT_TRUE(Statuses().empty());
}

TEST_F(ToolSteps, AMachineThatCannotDetectIsToldTheToolAndHomedOncePerMat) {
  interaction.ApplyToolInfo(hostTools);
  for (const int type : {nm::LIRRET_MT, nm::TAMSEL_MT}) {
    SCOPED_TRACE(type);
    // The verified mark belongs to the interaction and not to the machine. Without clearing it,
    // the second type would pass as already checked and its homes list would stay empty.
    interaction.SetToolVerified(false);
    auto machine = Machine(type);
    EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
    // The first check left the tool verified, so this one adds no second homing.
    EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
    EXPECT_EQ(machine->GetToolState(), nm::TANGENTIAL_BLADE_TT);
    EXPECT_EQ(machine->homes, std::vector<int>{2});
    // Had the machine been asked, its default script would have left DRAG_KNIFE_TT as the tool
    // state instead of the host's blade.
    EXPECT_TRUE(machine->selectedFor.empty());
  }
  // A tool the machine cannot detect on a detecting machine is only set too.
  interaction.ApplyToolInfo(ToolInfo({{nm::DRAW_ART_TYPE, nm::PEN_DT_TT}}));
  interaction.SetToolVerified(false);
  auto machine = Machine(nm::ORVIDA_MT);
  EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::DRAW_ART_TYPE), nb::kSuccess);
  // The script holds only DRAG_KNIFE_TT, so a pen as the tool state means that it was taken from
  // the host's information.
  EXPECT_EQ(machine->GetToolState(), nm::PEN_DT_TT);
  EXPECT_TRUE(Statuses().empty());
}

TEST_F(ToolSteps, ADetectingMachineChecksItsToolOnce) {
  struct Case {
    const char* name;
    nm::PBToolType expected;
    nm::PBToolType detected;
    bool ignoreDetection;
    nb::PBBridgeSelectedTools::PBBladeDetectOptions option;
    bool detects;  // the machine is asked to detect
    bool unit = false;
  };
  // Each row ends with the expected tool as the machine's state, whatever the script detected. For
  // the deep-cut row the machine detects DRAG_KNIFE_TT, the check accepts it, and the state
  // afterwards is DEEP_CUT_TT.
  const std::vector<Case> cases = {
      {"detected as expected", nm::TANGENTIAL_BLADE_TT, nm::TANGENTIAL_BLADE_TT, false,
       nb::PBBridgeSelectedTools::BDO_DEFAULT, true},
      {"a deep-cut blade reads as a drag knife", nm::DEEP_CUT_TT, nm::DRAG_KNIFE_TT, false,
       nb::PBBridgeSelectedTools::BDO_DEFAULT, true},
      {"a double wheel reads as a single one", nm::DOUBLE_SCORING_WHEEL_TT, nm::SCORING_WHEEL_TT, false,
       nb::PBBridgeSelectedTools::BDO_DEFAULT, true},
      {"detection ignored", nm::TANGENTIAL_BLADE_TT, nm::DRAG_KNIFE_TT, true, nb::PBBridgeSelectedTools::BDO_DEFAULT,
       true},
      {"detection skipped", nm::TANGENTIAL_BLADE_TT, nm::DRAG_KNIFE_TT, false, nb::PBBridgeSelectedTools::BDO_SKIP,
       false},
      {"a simulated machine holds what the host expects", nm::TANGENTIAL_BLADE_TT, nm::NONE_TT, false,
       nb::PBBridgeSelectedTools::BDO_DEFAULT, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nb::PBCommonBridge tools = ToolInfo({{nm::CUT_ART_TYPE, c.expected}});
    // Ignoring and skipping differ at the machine: an ignored detection still runs once and its
    // result is overruled, while BDO_SKIP leaves selectedFor empty. The machine is homed and the
    // host is told riDetectingTool in both cases.
    tools.mutable_tool_info()->set_ignore_detection(c.ignoreDetection);
    tools.mutable_tool_info()->set_blade_detect_options(c.option);
    interaction.ApplyToolInfo(tools);
    // Both marks would carry over from the row before: a verified tool would end the check at
    // once, and a pending resend would let the expectation below pass without this check having
    // set it.
    interaction.SetToolVerified(false);
    interaction.SetResendPending(false);
    auto machine = Machine(nm::ORVIDA_MT);
    machine->SetUnitDevice(c.unit);
    machine->detections = {c.detected};
    // The capture is not emptied between rows, so only the statuses after this point belong to the
    // current one.
    const size_t sentBefore = Statuses().size();
    EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
    EXPECT_EQ(machine->GetToolState(), c.expected);
    EXPECT_EQ(machine->homes, std::vector<int>{2});
    EXPECT_EQ(machine->selectedFor.size(), c.detects ? 1u : 0u);
    EXPECT_TRUE(interaction.ResendPending()) << "the mat cut sends its vectors again";
    const std::vector<int> statuses = Statuses();
    EXPECT_EQ(std::vector<int>(statuses.begin() + static_cast<long>(sentBefore), statuses.end()),
              std::vector<int>{nb::riDetectingTool});
    // Checked on this mat: a second check asks nothing of the machine.
    EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
    EXPECT_EQ(machine->homes.size(), 1u);
  }
}

TEST_F(ToolSteps, AToolChangeThatCannotEndFails) {
  interaction.ApplyToolInfo(hostTools);
  // Waiting switched off: the user is never asked to change the tool.
  auto machine = Machine(nm::ORVIDA_MT);
  // The default script detects a drag knife while the host wants the tangential blade, so a change
  // is needed. The report still goes out, but the check then gives up with kMatExpected.
  interaction.SetWaitingEnabled(false);
  // With false as the first argument the check does not announce riDetectingTool, so the report is
  // the only status.
  EXPECT_EQ(interaction.VerifyToolAtLocation(false, nm::CUT_ART_TYPE), nb::kMatExpected);
  EXPECT_FALSE(interaction.ToolVerified());
  EXPECT_EQ(Statuses(), std::vector<int>{nb::riMATCUTReportTool});

  // The bridge stopping while the user changes the tool ends the check quietly.
  interaction.SetWaitingEnabled(true);
  // The mismatch has to stand for this second run: a matching tool would pass by itself and never
  // reach the wait.
  machine->detections = {nm::DRAG_KNIFE_TT};
  // Stopped before the check starts, so no pause is needed to end the wait. The kSuccess below
  // means only that the job was closed, not that the right tool is in.
  SetBridgeRunningFlag(false);
  EXPECT_EQ(interaction.VerifyToolAtLocation(false, nm::CUT_ART_TYPE), nb::kSuccess);
  SetBridgeRunningFlag(true);
}

}  // namespace
