// The mat-cut job (700 and 725) in-process on the simulated "Lirret-UNIT", driven as
// the host drives it: the whole dialogue of an encrypted mat, Go during the unload
// wait, a restart, the host closing the job in every wait, encrypted paths without a
// key; and the two rules with golden numbers (the matless end positions and the
// material the paths need).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JobHost.h"
#include "cutpath/CutPathServices.h"
#include "device/BrivexDevice.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/SimulatedMachineStatus.h"
#include "device/channel/UnitDeviceRecording.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/MatCutInteraction.h"
#include "interaction/MatCutPositions.h"
#include "util/Base64.h"
#include "util/EncryptionUtil.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr int kMatCut = nb::riMATCUTUseV2;

std::string KeyText() {
  const std::vector<uint8_t> key(48, 0x5A);
  std::string text;
  Encoding::Base64::ToBase64(key.data(), key.size(), text);
  return text;
}

std::string Encrypted(const std::string& path) {
  const std::vector<uint8_t> key(48, 0x5A);
  std::string encrypted;
  EncryptionUtil::EncryptPathWithDefaultKey(path, "{I:0,U:0}", key, encrypted);
  return encrypted;
}

// Two cut paths, encrypted with the job's key.
nb::PBCommonBridge TwoPathMat() {
  nb::PBCommonBridge update;
  nb::PBMatPathData& mat = *update.mutable_mat_path_data();
  mat.set_path_encrypted(true);
  for (const char* text : {"M 72 72 L 144 72 L 144 144 Z", "M 200 200 L 260 200 L 260 260 Z"}) {
    nb::PBMatPathData& path = *mat.add_image_data();
    path.set_path_data(Encrypted(text));
    path.set_fiducial_id(-1);  // on no registration mark
    path.set_actual_path_type(nm::CUT_ART_TYPE);
    path.set_path_color("#000000");
    path.mutable_transform()->set_a(1);
    path.mutable_transform()->set_d(1);
  }
  return update;
}

nb::PBCommonBridge MaterialChoice() {
  nb::PBCommonBridge update;
  update.mutable_material_selected_payload()->set_selected(true);
  return update;
}

nb::PBCommonBridge Tools() {
  nb::PBCommonBridge update;
  nb::PBToolInfo& tool = *update.mutable_tool_info()->add_tools();
  tool.set_tool(nm::DRAG_KNIFE_TT);
  tool.set_line(nm::CUT_ART_TYPE);
  return update;
}

std::vector<int> Without(std::vector<int> statuses, std::initializer_list<int> dropped) {
  statuses.erase(std::remove_if(statuses.begin(), statuses.end(),
                                [&](int s) { return std::find(dropped.begin(), dropped.end(), s) != dropped.end(); }),
                 statuses.end());
  return statuses;
}

class MatCutOnUnitDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallCutPathServices();
    ResetSimulatedMachineStatus();
    // The simulated machine's own pauses pass at once, as the job's do.
    SetDevicePauser([](std::chrono::milliseconds) {});
    SetUnitDevicesState(nb::UDS_ENABLE_ONLY_UNIT_DEVICES);
    nb::PBCommonBridge select;
    select.set_method_action(nb::SET_OR_UPDATE_DEVICE_MA);
    select.mutable_device()->set_key("Lirret-UNIT");
    host->Update(0, 0, select);
    ASSERT_NE(GetCurrentDevice(), nullptr);
  }
  void TearDown() override {
    if (HasFailure()) {
      std::string seen;
      for (const nb::PBCommonBridge& m : host->Sent()) {
        seen += std::to_string(m.status()) +
                (m.bridge_error() != 0 ? "(" + std::to_string(m.bridge_error()) + ")" : "") + " ";
      }
      ADD_FAILURE() << "sent: " << seen;
    }
    host.reset();
    CloseAllDevices(false);
    SetUnitDevicesState(nb::UDS_DISABLE);
    SetDevicePauser(nullptr);
    ResetSimulatedMachineStatus();
  }

  void StartJob(int code, bool withKey = true) {
    nb::PBCommonBridge start;
    if (withKey) start.mutable_auth_data()->set_settings10(KeyText());
    host->Start(code, start);
  }

  // The host's side up to the cut: material, the mat loaded with the simulated button,
  // the tools and the paths.
  void FeedMat(const nb::PBCommonBridge& mat, int round = 1) {
    ASSERT_TRUE(host->WaitForStatus(nb::riWaitingOnMaterialSelected, round));
    host->Update(kMatCut, nb::riMaterialSelected, MaterialChoice());
    if (round == 1) {
      ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatLoad, round)) << ::testing::PrintToString(host->Statuses());
      host->Update(kMatCut, nb::riMATCUTSimulateLoadButtonPressed);
      ASSERT_TRUE(host->WaitForStatus(nb::riSendToolArray, round));
      host->Update(kMatCut, nb::riToolInfoReceived, Tools());
    }
    ASSERT_TRUE(host->WaitForStatus(nb::riMATCUTNeedPathData, round));
    host->Update(kMatCut, nb::riMATCUTSetPathData, mat);
  }

  // What the job sent, from its start reply on.
  std::vector<nb::PBCommonBridge> JobMessages() const {
    std::vector<nb::PBCommonBridge> sent = host->Sent();
    const auto start = std::find_if(sent.begin(), sent.end(),
                                    [](const nb::PBCommonBridge& m) { return m.status() == nb::riStartSuccess; });
    return std::vector<nb::PBCommonBridge>(start, sent.end());
  }
  std::vector<int> JobStatuses() const {
    std::vector<int> statuses;
    for (const nb::PBCommonBridge& message : JobMessages()) statuses.push_back(message.status());
    return statuses;
  }

  std::unique_ptr<JobHost> host = std::make_unique<JobHost>();
};

TEST_F(MatCutOnUnitDevice, CutsAnEncryptedMatToTheEndAndEndsWhenTheHostDeclinesARestart) {
  StartJob(nb::riMATCUT);
  FeedMat(TwoPathMat());
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatUnload));
  host->Update(kMatCut, nb::riMATCUTSimulateLoadButtonPressed);  // the mat comes out
  ASSERT_TRUE(host->WaitForStatus(nb::riNeedRestartInteractionConfirmation));
  nb::PBCommonBridge answer;
  answer.set_restart(false);
  host->Update(kMatCut, nb::riSetRestartInteractionConfirmation, answer);
  ASSERT_TRUE(host->WaitUntilEnded());

  const std::vector<nb::PBCommonBridge> sent = JobMessages();
  for (const nb::PBCommonBridge& message : sent) {
    EXPECT_EQ(message.handle().current_interaction(), kMatCut) << message.status();
  }
  // Without the progress reports, the mat reports of the status reads, the simulated
  // feed's readings and the waits for the end of motion, which come as the simulated
  // machine's timing gives them.
  const std::vector<int> statuses = Without(
      JobStatuses(), {nb::riMATCUTSetProgress, nb::riMatLoaded, nb::riMatInMotion, nb::riWaitForEndMoveProgress});
  const std::vector<int> expected{nb::riStartSuccess,
                                  nb::riWaitingOnMaterialSelected,
                                  nb::riWaitOnMatLoad,
                                  nb::riMatInMotionSuccess,  // the sensor load, simulated
                                  nb::riWaitClear,
                                  nb::riGoPressed,  // the loaded mat is this machine's Go
                                  nb::riWaitClear,
                                  nb::riSendToolArray,
                                  nb::riMATCUTNeedPathData,
                                  nb::riMATCUTProcessingPathData,
                                  nb::riMATCUTProcessingPathDataComplete,
                                  nb::riMATCUTAccessoryChanged,
                                  nb::riMATCUTCompleteSuccess,
                                  nb::riWaitOnMatUnload,
                                  nb::riMatUnloaded,  // the status read saw it go
                                  nb::riMatUnloaded,  // the plan is dropped
                                  nb::riNeedRestartInteractionConfirmation,
                                  nb::riDeviceCloseSuccess,
                                  nb::riComplete,
                                  nb::riCloseInteractionSuccess};
  EXPECT_EQ(statuses, expected);
  // One progress report before and one after each of the two splits, and the last
  // path's once the mat is complete.
  const std::vector<int> all = JobStatuses();
  EXPECT_EQ(std::count(all.begin(), all.end(), nb::riMATCUTSetProgress), 5);
  EXPECT_EQ(sent.back().bridge_error(), nb::kSuccess);
  const auto last710 = std::find_if(sent.rbegin(), sent.rend(),
                                    [](const nb::PBCommonBridge& m) { return m.status() == nb::riMATCUTSetProgress; });
  ASSERT_NE(last710, sent.rend());
  EXPECT_EQ(last710->progress().mat().pct(), 100);
}

TEST_F(MatCutOnUnitDevice, GoDuringTheUnloadWaitCutsTheSamePlanAgain) {
  StartJob(kMatCut);
  FeedMat(TwoPathMat());
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatUnload));
  host->Update(kMatCut, nb::riMATCUTSimulateBrivexButtonPressed);
  ASSERT_TRUE(host->WaitForStatus(nb::riMATCUTCompleteSuccess, 2));
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatUnload, 2));
  const std::vector<int> statuses = host->Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTNeedPathData), 1) << "the plan was kept";
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTSetProgress), 10);
  host->Close(kMatCut);
  ASSERT_TRUE(host->WaitUntilEnded());
}

// Go pressed before the mat is in is no Go for later: the mat is cut once, and the
// unload wait does not take the early press as a request to cut the plan again.
TEST_F(MatCutOnUnitDevice, GoBeforeTheMatIsLoadedCutsTheMatOnce) {
  StartJob(kMatCut);
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitingOnMaterialSelected));
  host->Update(kMatCut, nb::riMaterialSelected, MaterialChoice());
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatLoad));
  host->Update(kMatCut, nb::riMATCUTSimulateBrivexButtonPressed);
  host->Update(kMatCut, nb::riMATCUTSimulateLoadButtonPressed);
  ASSERT_TRUE(host->WaitForStatus(nb::riSendToolArray));
  host->Update(kMatCut, nb::riToolInfoReceived, Tools());
  ASSERT_TRUE(host->WaitForStatus(nb::riMATCUTNeedPathData));
  host->Update(kMatCut, nb::riMATCUTSetPathData, TwoPathMat());
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatUnload));
  // A press still latched would be taken within the wait's first cycles.
  ASSERT_TRUE(host->WaitForJobTime(std::chrono::seconds(2)));
  host->Update(kMatCut, nb::riMATCUTSimulateLoadButtonPressed);
  ASSERT_TRUE(host->WaitForStatus(nb::riNeedRestartInteractionConfirmation));
  nb::PBCommonBridge answer;
  answer.set_restart(false);
  host->Update(kMatCut, nb::riSetRestartInteractionConfirmation, answer);
  ASSERT_TRUE(host->WaitUntilEnded());

  const std::vector<int> statuses = JobStatuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTCompleteSuccess), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTSetProgress), 5);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riError), 0);
}

TEST_F(MatCutOnUnitDevice, ARestartAsksForTheNextMatsPaths) {
  StartJob(kMatCut);
  FeedMat(TwoPathMat());
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnMatUnload));
  host->Update(kMatCut, nb::riMATCUTSimulateLoadButtonPressed);
  ASSERT_TRUE(host->WaitForStatus(nb::riNeedRestartInteractionConfirmation));
  nb::PBCommonBridge answer;
  answer.set_restart(true);
  host->Update(kMatCut, nb::riSetRestartInteractionConfirmation, answer);
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitingOnMaterialSelected, 2));
  host->Close(kMatCut);
  ASSERT_TRUE(host->WaitUntilEnded());
}

TEST_F(MatCutOnUnitDevice, EncryptedPathsWithoutAKeyEndTheJobBeforeAnythingIsCut) {
  StartJob(kMatCut, false);
  FeedMat(TwoPathMat());
  ASSERT_TRUE(host->WaitUntilEnded());
  const std::vector<nb::PBCommonBridge> sent = JobMessages();
  const std::vector<int> statuses = JobStatuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTSetProgress), 0);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTCompleteSuccess), 0);
  const auto error =
      std::find_if(sent.begin(), sent.end(), [](const nb::PBCommonBridge& m) { return m.status() == nb::riError; });
  ASSERT_NE(error, sent.end());
  EXPECT_EQ(error->bridge_error(), nb::kInvalidJSON);
  EXPECT_EQ(sent.back().bridge_error(), nb::kInvalidJSON);
}

// The host closes the job in each of its waits: the job ends at once, cuts nothing more
// and reports no completed mat.
TEST_F(MatCutOnUnitDevice, TheHostClosingInAnyWaitEndsTheJob) {
  for (const int wait : {nb::riWaitingOnMaterialSelected, nb::riWaitOnMatLoad, nb::riSendToolArray,
                         nb::riMATCUTNeedPathData, nb::riWaitOnMatUnload, nb::riNeedRestartInteractionConfirmation}) {
    SCOPED_TRACE(wait);
    host.reset();  // one manager at a time: the process has one
    host = std::make_unique<JobHost>();
    ResetSimulatedMachineStatus();
    StartJob(kMatCut);
    const auto answerUntil = [&](int status, int expected, const nb::PBCommonBridge& answer) {
      if (wait == expected) return false;
      EXPECT_TRUE(host->WaitForStatus(expected));
      host->Update(kMatCut, status, answer);
      return true;
    };
    bool going = answerUntil(nb::riMaterialSelected, nb::riWaitingOnMaterialSelected, MaterialChoice());
    going = going && answerUntil(nb::riMATCUTSimulateLoadButtonPressed, nb::riWaitOnMatLoad, {});
    going = going && answerUntil(nb::riToolInfoReceived, nb::riSendToolArray, Tools());
    going = going && answerUntil(nb::riMATCUTSetPathData, nb::riMATCUTNeedPathData, TwoPathMat());
    going = going && answerUntil(nb::riMATCUTSimulateLoadButtonPressed, nb::riWaitOnMatUnload, {});
    ASSERT_TRUE(host->WaitForStatus(wait));
    const size_t before = host->Statuses().size();
    host->Close(kMatCut);
    ASSERT_TRUE(host->WaitUntilEnded());
    const std::vector<int> statuses = host->Statuses();
    const std::vector<int> after(statuses.begin() + static_cast<long>(before), statuses.end());
    EXPECT_EQ(std::count(after.begin(), after.end(), nb::riMATCUTSetProgress), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), nb::riMATCUTCompleteSuccess), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), nb::riError), 0);
    // The simulated mat stays where the job left it; take it out for the next round.
    UpdateSimulatedMachineStatus([](nb::PBMachineInterface&, nb::PBMachineInformationBridge& information) {
      information.set_mat_loaded(false);
    });
    if (const auto device = GetCurrentDevice()) device->Record().mutable_machine()->set_mat_loaded(false);
  }
}

// The user pauses the simulated machine during the cut and resumes it: the cut goes on
// to the end of the mat.
TEST_F(MatCutOnUnitDevice, APausedCutResumesAndCompletes) {
  StartJob(kMatCut);
  FeedMat(TwoPathMat());
  ASSERT_TRUE(host->WaitForStatus(nb::riMATCUTSetProgress));
  host->Update(kMatCut, nb::riMATCUTSimulatePauseButtonPressed);
  ASSERT_TRUE(host->WaitForStatus(nb::riWaitOnGoOrPause));
  host->Update(kMatCut, nb::riMATCUTSimulatePauseButtonPressed);
  ASSERT_TRUE(host->WaitForStatus(nb::riDeviceResumed));
  ASSERT_TRUE(host->WaitForStatus(nb::riMATCUTCompleteSuccess));
  const std::vector<int> statuses = JobStatuses();
  const auto paused = std::find(statuses.begin(), statuses.end(), nb::riDevicePaused);
  const auto resumed = std::find(statuses.begin(), statuses.end(), nb::riDeviceResumed);
  const auto completed = std::find(statuses.begin(), statuses.end(), nb::riMATCUTCompleteSuccess);
  EXPECT_LT(paused, resumed);
  EXPECT_LT(resumed, completed);
  host->Close(kMatCut);
  ASSERT_TRUE(host->WaitUntilEnded());
}

TEST(MatCutRules, MatlessCutsEndWhereTheUserReachesTheMaterial) {
  struct Case {
    int machineType;
    int matMode;
    double customDelta;
    double y;
  };
  const Case cases[] = {
      {nm::ORVIDA_MT, nb::MAT_MODE_MAT_LESS, 0, 23.5},  {nm::TAMSEL_MT, nb::MAT_MODE_MAT_LESS, 0, 23.5},
      {nm::QUORVIN_MT, nb::MAT_MODE_MAT_LESS, 0, 27.7}, {nm::BRELLOC_MT, nb::MAT_MODE_MAT_LESS, 0, 27.1},
      {nm::ORVIDA_MT, nb::MAT_MODE_MAT_LESS, 4, 26},    {nm::BRELLOC_MT, nb::MAT_MODE_MAT_LESS, 4, 26},
      {nm::LIRRET_MT, nb::MAT_MODE_MAT_LESS, 0, 0},     {nm::ORVIDA_MT, nb::MAT_MODE_NORMAL_MAT, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machineType);
    EXPECT_EQ(MatlessFinishY(c.machineType, c.matMode, 30.0, c.customDelta), static_cast<float>(c.y));
  }
}

TEST(MatCutRules, PathsReachingTo838PointsNeedATwelveInchMaterial) {
  nb::PBMatPathData mat;
  nb::PBMatPathData& wide = *mat.add_image_data();
  wide.mutable_bounding_box()->mutable_point()->set_x(800);
  wide.mutable_bounding_box()->mutable_size()->set_width(38);
  wide.mutable_bounding_box()->mutable_size()->set_height(10);
  nb::PBMatPathData& tall = *mat.add_image_data();
  tall.mutable_bounding_box()->mutable_point()->set_y(438);
  tall.mutable_bounding_box()->mutable_size()->set_height(400);
  mat.add_image_data();  // no box: counts as zeros
  const nm::PBSize size = MaterialSizeForPaths(mat);
  EXPECT_EQ(size.width(), 12.0);
  EXPECT_EQ(size.height(), 12.0);
  EXPECT_EQ(MaterialSizeForPaths(nb::PBMatPathData()).width(), 26.0 / 72.0);
}

}  // namespace
