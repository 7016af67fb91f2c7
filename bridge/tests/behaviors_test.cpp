// The tool-detection and material-load behaviours, and which of them each machine
// type is made with: the basic load on a simulated machine waiting for the user's load
// button, reached the way the jobs reach it; the basic detection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BridgeTestHooks.h"
#include "DeviceWorld.h"
#include "HostCapture.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/SimulatedMachineStatus.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/behaviors/MaterialLoadBehaviors.h"
#include "device/behaviors/ToolDetectionBehaviors.h"
#include "device/orvida_/OrvidaDevice.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
namespace bh = brivex::devices::behaviors;

namespace {

// Checks both makers, for ordinary and for unit devices, against one table, so a type whose
// behaviours change must change in both. Kind serves the two columns together: loads are none,
// basic or software, detections none, no-detection, basic or advanced.
TEST(DeviceBehaviorsTest, MaterialLoadAndToolDetectionByMachineType) {
  enum Kind { kNone, kBasic, kAdvanced, kNoDetection, kSoftware };
  // A cast from a null pointer gives null, so kNone stands both for a missing load behaviour and
  // for one of a class not named here.
  const auto loadOf = [](const DeviceBehaviors& behaviors) {
    const bh::material_load_behavior* load = behaviors.materialLoad.get();
    if (dynamic_cast<const bh::basic_material_load_behavior*>(load) != nullptr) return kBasic;
    if (dynamic_cast<const bh::software_material_load_behavior*>(load) != nullptr) return kSoftware;
    return kNone;
  };
  // Null has to be told apart first, because the last return takes whatever is left as
  // kNoDetection. The advanced class is tried before the basic one, so an object that is both
  // counts as advanced.
  const auto detectionOf = [](const DeviceBehaviors& behaviors) {
    const bh::tool_detection_behavior* detection = behaviors.toolDetection.get();
    if (detection == nullptr) return kNone;
    if (dynamic_cast<const bh::advanced_tool_detection_behavior*>(detection) != nullptr) return kAdvanced;
    if (dynamic_cast<const bh::basic_tool_detection_behavior*>(detection) != nullptr) return kBasic;
    return kNoDetection;
  };
  const struct {
    int type;
    Kind load;
    Kind detection;
  } cases[] = {
      // clang-format off
      {nm::ULMAR_MT, kBasic, kNoDetection},  {nm::FENRIK_MT, kBasic, kNoDetection},
      {nm::DASTRO_MT, kBasic, kNoDetection}, {nm::FENRIK2_MT, kBasic, kNoDetection},
      {nm::ORVIDA_MT, kBasic, kAdvanced},    {nm::LIRRET_MT, kBasic, kBasic},
      {nm::LIRRETXL_MT, kBasic, kBasic},     {nm::TAMSEL_MT, kSoftware, kBasic},
      {nm::BRELLOC_MT, kBasic, kAdvanced},   {nm::QUORVIN_MT, kBasic, kBasic},
      {nm::ZUBRIN_MT, kSoftware, kAdvanced},     {nm::AMBRIX_APP_MT, kNone, kNone},
      {nm::CART_ADAPTER_MT, kNone, kNone},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The behaviours are a temporary here; loadOf returns a plain Kind, so nothing points into
    // them once the statement ends.
    EXPECT_EQ(loadOf(MakeDeviceBehaviors(c.type)), c.load);
    EXPECT_EQ(loadOf(MakeUnitDeviceBehaviors(c.type)), c.load);
    EXPECT_EQ(detectionOf(MakeDeviceBehaviors(c.type)), c.detection);
    EXPECT_EQ(detectionOf(MakeUnitDeviceBehaviors(c.type)), c.detection);
  }
}

// A job whose host has chosen material (or not).
class LoadingInteraction : public BareInteraction {
 public:
  using IInteraction::SetMaterialSelected;
};

// Runs the real load behaviour without real waiting: its pauses call the lambda below, which plays
// the user. Device, clock, services and running flag are process-wide, so SetUp installs them and
// TearDown puts them back.
class MaterialLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRunningFlag(true);
    ResetSimulatedMachineStatus();
    // A simulated machine of a real family, which answers its status from the
    // simulated machine status.
    device = std::make_shared<OrvidaDevice>();
    device->Record().set_device_type_enum(nm::ORVIDA_MT);
    device->Record().set_device_type_bt(nm::ORVIDA_MT);
    device->SetUnitDevice(true);
    // The device is constructed directly and not through a factory, so its behaviours are handed
    // to it here; without them the load would answer kNotSupported.
    device->SetBehaviors(MakeDeviceBehaviors(nm::ORVIDA_MT));
    SetCurrentDevice(device);
    InteractionTime time;
    // The user presses the load button once the job asked for the mat.
    time.pause = [this](std::chrono::milliseconds) {
      // A guard against a wait that never ends: the 1001st pause clears the running flag, so the
      // test fails on its expectations instead of hanging.
      if (++pauses > 1000) SetBridgeRunningFlag(false);
      // The button is pressed only while the last status sent asks for the mat, and pressLoad is
      // cleared afterwards, so one press is queued however many pauses follow.
      if (interaction.LastStatusSent() == nb::riWaitOnMatLoad && pressLoad) {
        nb::PBCommonBridge press;
        press.set_status(nb::riMATCUTSimulateLoadButtonPressed);
        interaction.QueueUpdate(press);
        pressLoad = false;
      }
    };
    SetInteractionTime(time);
  }
  // The pause function captures the fixture, so it has to be removed before the fixture is
  // destroyed. The running flag is raised again because the pause guard may have lowered it.
  void TearDown() override {
    SetInteractionTime({});
    SetCurrentDevice(nullptr);
    UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
    SetBridgeRunningFlag(true);
  }

  HostCapture host;
  LoadingInteraction interaction;
  std::shared_ptr<BrivexDevice> device;
  bool pressLoad = true;
  int pauses = 0;
};

TEST_F(MaterialLoad, WaitsForTheLoadButtonWithTheMatLightFlashing) {
  interaction.SetMaterialSelected(true);
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kSuccess);
  const std::vector<int> statuses = host.SentStatuses();
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(statuses.front(), nb::riWaitOnMatLoad);
  EXPECT_EQ(statuses.back(), nb::riWaitClear);
  EXPECT_TRUE(device->Record().machine().mat_loaded());
  EXPECT_TRUE(host.Sent().back().device().machine().mat_loaded()) << "the host sees the loaded mat";
  // The exact list shows that the request, the loaded mat and the clearing are each sent once and
  // in this order.
  EXPECT_EQ(statuses, (std::vector<int>{nb::riWaitOnMatLoad, nb::riMatLoaded, nb::riWaitClear}));
  // Far below the guard's 1000 pauses, so the load ended through the button and not through the
  // stopped bridge.
  EXPECT_LT(pauses, 20);
}

TEST_F(MaterialLoad, WithoutMaterialChosenOrWithTheMatInNothingIsAsked) {
  // SetMaterialSelected has not been called yet, so the behaviour reports success without a status
  // to the host and without touching the mat.
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kSuccess);
  EXPECT_TRUE(host.SentStatuses().empty());
  EXPECT_FALSE(device->Record().machine().mat_loaded());

  // The simulated machine answers status requests from this shared status, so the loaded mat is
  // entered here as well as in the device's record; the two would disagree otherwise.
  UpdateSimulatedMachineStatus(
      [](nb::PBMachineInterface&, nb::PBMachineInformationBridge& machine) { machine.set_mat_loaded(true); });
  device->Record().mutable_machine()->set_mat_loaded(true);
  interaction.SetMaterialSelected(true);
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kSuccess);
  EXPECT_EQ(host.SentStatuses(), (std::vector<int>{nb::riMatLoaded, nb::riWaitClear})) << "one look, then done";
}

TEST_F(MaterialLoad, AMachineWithoutALoadBehaviourOrNoMachineCannotLoad) {
  // Empty behaviours hold a null load behaviour, which gives kNotSupported; a missing current
  // device gives the different code kDeviceNotOpen below. Neither case sends the host a status.
  device->SetBehaviors({});
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kNotSupported);
  SetCurrentDevice(nullptr);
  EXPECT_EQ(interaction.RunMaterialLoadBehavior(), nb::kDeviceNotOpen);
  EXPECT_TRUE(host.SentStatuses().empty());
}

// Walks one request through its conditions in turn: no device, a device without a mat, then a
// loaded mat, where the tool is set and marked verified.
TEST(ToolDetectionTest, BasicDetectionSetsTheHostsToolOnALoadedMat) {
  BareInteraction interaction;
  nb::PBCommonBridge tools;
  // The entry ties a line type to a tool. The request below names the same line type, and the
  // scoring wheel listed here becomes the device's tool state.
  nb::PBToolInfo& tool = *tools.mutable_tool_info()->add_tools();
  tool.set_line(nm::SCORE_ART_TYPE);
  tool.set_tool(nm::SCORING_WHEEL_TT);
  interaction.ApplyToolInfo(tools);
  bh::basic_tool_detection_behavior detection;
  const bh::ToolDetectionRequest request{nm::SCORE_ART_TYPE, true};
  EXPECT_EQ(detection.Detect(interaction, nullptr, request), nb::kDeviceNotOpen);
  const std::shared_ptr<BrivexDevice> device = MakeTypedTestDevice(nm::LIRRET_MT);
  EXPECT_EQ(detection.Detect(interaction, device.get(), request), nb::kMatExpected);
  device->Record().mutable_machine()->set_mat_loaded(true);
  EXPECT_EQ(detection.Detect(interaction, device.get(), request), nb::kSuccess);
  EXPECT_EQ(device->GetToolState(), nm::SCORING_WHEEL_TT);
  EXPECT_TRUE(interaction.ToolVerified());
  // Without detection there is nothing to ask a machine, so even a null device succeeds where the
  // basic behaviour returned kDeviceNotOpen.
  EXPECT_EQ(bh::no_tool_detection_behavior().Detect(interaction, nullptr, request), nb::kSuccess);
}

}  // namespace
