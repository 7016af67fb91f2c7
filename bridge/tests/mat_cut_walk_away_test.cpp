// The walk-away cut against the fake machine in its large-format mode: the plan's
// tool steps first, then every draw vector as a 9-byte record of the machine's
// external memory, 1024-byte blocks closed by the end record, the status answer (1000),
// the run, the wait while the machine cuts, and the host's abort during that wait; and
// the grouping of a plan's paths by line type, colour and distinguishing feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/CutPathServices.h"
#include "cutpath/MatCutExecutionPlan.h"
#include "device/DeviceOperations.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/tamsel_/TamselDevice.h"
#include "fake_machine/TamselModel.h"
#include "interaction/MatCutInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr uint8_t kRunMemoryOpcode = 0x46;
constexpr size_t kRecordLength = 9;
constexpr uint8_t kWalkAwayAbortOpcode = 0x68;

class WalkAwayCut : public DeviceFixtureOf<TamselDevice, 2, fake_machine::MachineFamily::kTamsel, nm::TAMSEL_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    device->Record().set_device_type_enum(nm::TAMSEL_MT);
    device->Record().set_device_type_bt(nm::TAMSEL_MT);
    device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
    device->SetBehaviors(MakeDeviceBehaviors(nm::TAMSEL_MT));
    InstallCutPathServices();
    machine.Model().InsertMat();
    ASSERT_EQ(ReadMachineStatus(device.get(), device->Record(), false), nb::kSuccess);
    InteractionTime time;
    time.pause = [this](std::chrono::milliseconds) {
      if (++cycles > 3000) SetBridgeRunningFlag(false);  // a wait that never ends fails instead
      if (onCycle) onCycle(cycles);
    };
    SetInteractionTime(time);
    // The machine cuts for a while once it is told to run its memory.
    machine.SetRequestObserver([this](const std::vector<uint8_t>& request) {
      if (!request.empty() && request[0] == kRunMemoryOpcode) {
        machine.Model().SetCutting(true);
        runAt = cycles.load();
        ran = true;
      }
    });
  }
  void TearDown() override {
    SetInteractionTime({});
    DeviceFixtureOf::TearDown();
  }

  // Paths of the given line types, side by side, each a zigzag of `lines` lines.
  void Plan(const std::vector<nm::PBArtType>& lineTypes, int lines) {
    nb::PBCommonBridge tools;
    tools.mutable_tool_info()->set_use_walk_away_cutting(true);
    for (const nm::PBArtType line : {nm::CUT_ART_TYPE, nm::DRAW_ART_TYPE}) {
      nb::PBToolInfo& info = *tools.mutable_tool_info()->add_tools();
      info.set_tool(line == nm::CUT_ART_TYPE ? nm::DRAG_KNIFE_TT : nm::PEN_DT_TT);
      info.set_line(line);
    }
    job.ApplyToolInfo(tools);
    nb::PBMatPathData mat;
    int at = 72;
    for (const nm::PBArtType line : lineTypes) {
      nb::PBMatPathData& path = *mat.add_image_data();
      std::string text = "M " + std::to_string(at) + " 72";
      for (int step = 1; step <= lines; ++step) {
        text += " L " + std::to_string(at + (step % 2) * 50) + " " + std::to_string(72 + step * 3);
      }
      path.set_path_data(text);
      path.set_actual_path_type(line);
      path.set_path_color("#000000");
      path.set_fiducial_id(-1);
      at += 80;
    }
    double bladeAngle = 0;
    LineToolMap lineTools = job.ToolTypesByArtType();
    ASSERT_EQ(GenerateMatCutExecutionPlan({}, job.SelectedTools(), false, nm::TAMSEL_MT, &lineTools, mat, bladeAngle,
                                          *job.Message().mutable_progress(),
                                          *job.Message().mutable_matcut_execution_plan(), true, false, 144),
              nb::kSuccess);
  }

  // Every planned vector, in plan order, as the machine stores it.
  std::vector<fake_machine::MemoryRecord> PlannedRecords() {
    std::vector<fake_machine::MemoryRecord> records{{static_cast<uint8_t>(nb::DVT_NONE), 0.0f, 0.0f}};
    for (const auto& path : job.Message().matcut_execution_plan().mat_path_data().image_data()) {
      for (const auto& split : path.path_split_data()) {
        for (const auto& vector : split.vectors().vectors()) {
          records.push_back({static_cast<uint8_t>(vector.cut_type()), static_cast<float>(vector.point().x() / 72.0),
                             static_cast<float>(vector.point().y() / 72.0)});
        }
      }
    }
    return records;
  }

  fake_machine::TamselModel& Machine() { return *dynamic_cast<fake_machine::TamselModel*>(machine.Family()); }

  void ExpectMemoryHolds(const std::vector<fake_machine::MemoryRecord>& expected) {
    const std::vector<fake_machine::MemoryRecord> stored = Machine().MemoryRecords();
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(stored[i].type, expected[i].type) << i;
      EXPECT_NEAR(stored[i].x, expected[i].x, 1e-4) << i;
      EXPECT_NEAR(stored[i].y, expected[i].y, 1e-4) << i;
    }
  }

  HostCapture host;
  MatCutInteractionV2 job;
  std::atomic<int> cycles{0};
  std::atomic<int> runAt{0};
  std::atomic<bool> ran{false};
  std::function<void(int cycle)> onCycle;
};

TEST_F(WalkAwayCut, WritesThePlanIntoTheMachinesMemoryAndWaitsForTheCut) {
  // 2 × 150 vectors with the start record: more than one block of 113 records.
  Plan({nm::CUT_ART_TYPE, nm::CUT_ART_TYPE}, 149);
  onCycle = [this](int cycle) {
    if (ran && cycle == runAt + 10) machine.Model().SetCutting(false);
  };
  EXPECT_EQ(job.RunPlanBasedCut(), nb::kSuccess);

  const std::vector<fake_machine::MemoryRecord> expected = PlannedRecords();
  ExpectMemoryHolds(expected);
  EXPECT_TRUE(Machine().MemoryClosed()) << "the end record came";
  EXPECT_EQ(Machine().MemoryBlocks(), static_cast<int>((expected.size() * kRecordLength + 1008) / 1008) + 1);
  EXPECT_TRUE(Machine().MemoryRun());
  EXPECT_TRUE(ran);
  EXPECT_EQ(cycles, runAt + 10) << "the job waited while the machine cut, and no longer";

  // The tool was confirmed before anything went to the memory, then the status answer.
  const std::vector<int> statuses = host.SentStatuses();
  const auto confirmed = std::find(statuses.begin(), statuses.end(), nb::riMATCUTAccessoryChanged);
  const auto accepted = std::find(statuses.begin(), statuses.end(), nb::riSINGREQ);
  ASSERT_NE(confirmed, statuses.end());
  ASSERT_NE(accepted, statuses.end());
  EXPECT_LT(confirmed, accepted);
  const auto sent = host.Sent();
  const auto answer = std::find_if(sent.begin(), sent.end(), [](const auto& m) { return m.status() == nb::riSINGREQ; });
  EXPECT_EQ(answer->result(), static_cast<int>(expected.size())) << "records the machine took";
}

TEST_F(WalkAwayCut, EachGroupsToolIsConfirmedFirst) {
  Plan({nm::CUT_ART_TYPE, nm::CUT_ART_TYPE, nm::DRAW_ART_TYPE}, 5);
  onCycle = [this](int cycle) {
    if (ran && cycle == runAt + 2) machine.Model().SetCutting(false);
  };
  EXPECT_EQ(job.RunPlanBasedCut(), nb::kSuccess);
  // The plan puts the pen's line first; each run of one line type is one group.
  const auto& groups = job.Message().matcut_execution_plan().grouped_executions();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].line_type(), nm::DRAW_ART_TYPE);
  EXPECT_EQ(groups[0].tool_type(), nm::PEN_DT_TT);
  EXPECT_EQ(groups[0].paths_size(), 1);
  EXPECT_FALSE(groups[0].requires_tool_change());
  EXPECT_EQ(groups[1].line_type(), nm::CUT_ART_TYPE);
  EXPECT_EQ(groups[1].tool_type(), nm::DRAG_KNIFE_TT);
  EXPECT_EQ(groups[1].paths_size(), 2);
  EXPECT_TRUE(groups[1].requires_tool_change());
  EXPECT_EQ(groups[1].previous_line_type(), nm::DRAW_ART_TYPE);
  EXPECT_EQ(groups[1].previous_tool_type(), nm::PEN_DT_TT);

  // Each group's tool is confirmed before the memory is written; the second path of a
  // group needs no confirmation.
  const std::vector<int> statuses = host.SentStatuses();
  const auto accepted = std::find(statuses.begin(), statuses.end(), nb::riSINGREQ);
  ASSERT_NE(accepted, statuses.end());
  EXPECT_EQ(std::count(statuses.begin(), accepted, nb::riMATCUTAccessoryChanged), 2);
  EXPECT_EQ(std::count(accepted, statuses.end(), nb::riMATCUTAccessoryChanged), 0);
  ExpectMemoryHolds(PlannedRecords());
}

// A plan the host sent with its groups is walked as it is: no path twice.
TEST_F(WalkAwayCut, APlanWithGroupsIsWalkedAsItIs) {
  Plan({nm::CUT_ART_TYPE, nm::CUT_ART_TYPE}, 5);
  ASSERT_EQ(job.GroupPlanPaths(), nb::kSuccess);
  ASSERT_EQ(job.Message().matcut_execution_plan().grouped_executions_size(), 1);
  onCycle = [this](int cycle) {
    if (ran && cycle == runAt + 2) machine.Model().SetCutting(false);
  };
  EXPECT_EQ(job.RunPlanBasedCut(), nb::kSuccess);
  EXPECT_EQ(job.Message().matcut_execution_plan().grouped_executions_size(), 1);
  EXPECT_EQ(job.Message().matcut_execution_plan().grouped_executions(0).paths_size(), 2);
  ExpectMemoryHolds(PlannedRecords());
}

TEST_F(WalkAwayCut, TheHostsAbortEndsTheWaitForTheCut) {
  Plan({nm::CUT_ART_TYPE}, 5);
  onCycle = [this](int cycle) {
    if (ran && cycle == runAt + 3) job.SetAbortRequested(true);
  };
  EXPECT_EQ(job.RunPlanBasedCut(), nb::kSuccess);
  EXPECT_EQ(cycles, runAt + 3) << "the job stopped waiting";
  const std::vector<uint8_t> opcodes = Opcodes();
  const auto run = std::find(opcodes.begin(), opcodes.end(), kRunMemoryOpcode);
  ASSERT_NE(run, opcodes.end());
  EXPECT_NE(std::find(run, opcodes.end(), kWalkAwayAbortOpcode), opcodes.end()) << "the machine was told to abort";
}

}  // namespace
