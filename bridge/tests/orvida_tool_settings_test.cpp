// A tool's settings on the tangential-tool machines: which mode of the tool applies,
// where the tool goes and which speeds the machine gets, and the type-11 sequence
// (machine state, speeds, offsets, full tool state, feed defaults, tangential mode)
// checked by the bytes the fake machine received.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DeviceFixture.h"
#include "TangentialFamilyTests.h"
#include "device/RequestBytes.h"
#include "device/orvida_/ModeSpeedSettings.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/TangentialToolModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

// Each case runs one tool through ComputeModeSpeedSettings and checks the mat mode, which goes in
// and comes back through the same variable, and the three placement fields. A placement is led by
// pressure or by position: a pressure comes with 0 steps on a normal mat, while a millimetre
// position comes with pressure 0.
TEST(ModeSpeedSettings, TheToolsModeDecidesPressurePositionAndMatMode) {
  struct Case {
    const char* name;
    std::function<void(nm::PBTool&)> tool;
    nb::PBMatMode matMode;
    bool speedFlag;
    bool pressureOverride;
    nb::PBMatMode expectedMatMode;
    ToolPlacement expected;
  };
  // Gear ratios of 1000 steps per inch: half a millimetre is 20 steps.
  const std::vector<Case> cases = {
      {"a draft mode without pressure leaves precision and the mat mode",
       [](nm::PBTool& t) {
         t.set_use_draft_mode(true);
         t.mutable_precisionmode()->set_pressure(150);
       },
       nb::MAT_MODE_NORMAL_MAT,
       true,
       false,
       nb::MAT_MODE_NORMAL_MAT,
       {150, 0.0f, 0}},
      {"a draft mode with pressure turns the mat mode to draft, no card correction",
       [](nm::PBTool& t) {
         // A draft pressure of 1 is enough to select the draft mode. The mat mode then changes
         // from card to draft, so the 20-step card shift seen in the next case must not appear
         // here.
         t.set_use_draft_mode(true);
         t.mutable_draftmode()->set_pressure(1);
       },
       nb::MAT_MODE_CARD_MAT,
       true,
       false,
       nb::MAT_MODE_NORMAL_MAT_DRAFT,
       {1, 0.0f, 0}},
      {"card mat sits half a millimetre higher",
       [](nm::PBTool& t) { t.mutable_precisionmode()->set_pressure(150); },
       nb::MAT_MODE_CARD_MAT,
       true,
       false,
       nb::MAT_MODE_CARD_MAT,
       {150, static_cast<float>(-20 / 1000.0 * 25.4), -20}},
      {"matless material takes the matless mode and sits lower",
       [](nm::PBTool& t) {
         // Both pressures are set so that the result tells which mode was read: 90 can only come
         // from the matless mode and 150 only from the precision mode. The 20 steps have the
         // opposite sign to the card mat's.
         t.mutable_precisionmode()->set_pressure(150);
         t.mutable_matlessmode()->set_pressure(90);
       },
       nb::MAT_MODE_MAT_LESS,
       true,
       false,
       nb::MAT_MODE_MAT_LESS,
       {90, static_cast<float>(20 / 1000.0 * 25.4), 20}},
      {"a position without additional properties is placed by the default pressure",
       [](nm::PBTool& t) { t.mutable_precisionmode()->set_posmm(3.0f); },
       nb::MAT_MODE_NORMAL_MAT,
       true,
       false,
       nb::MAT_MODE_NORMAL_MAT,
       {180, 0.0f, 0}},
      {"a position with additional properties is placed by millimetres",
       [](nm::PBTool& t) {
         // Same 3 mm as in the case before, but the added property makes the position count: 3 /
         // 25.4 * 1000 = 118.11, which gives 118 steps, and the pressure stays 0 instead of the
         // default 180.
         t.mutable_precisionmode()->set_posmm(3.0f);
         t.mutable_precisionmode()->add_additionalproperties()->set_key("fixed");
       },
       nb::MAT_MODE_NORMAL_MAT,
       true,
       false,
       nb::MAT_MODE_NORMAL_MAT,
       {0, 3.0f, 118}},
      {"the host's override wins",
       [](nm::PBTool& t) { t.mutable_precisionmode()->set_pressure(150); },
       nb::MAT_MODE_NORMAL_MAT,
       true,
       true,
       nb::MAT_MODE_NORMAL_MAT,
       {333, 0.0f, 0}},
      {"without the speed flag nothing is placed",
       [](nm::PBTool&) {},
       nb::MAT_MODE_NORMAL_MAT,
       false,
       false,
       nb::MAT_MODE_NORMAL_MAT,
       {7, 7.0f, 7}},
  };
  // The correction is made in whole steps and then turned back into millimetres: 0.5 / 25.4 * 1000
  // = 19.685 becomes 20 steps, and 20 / 1000 * 25.4 is 0.508 mm, so the expected position is not
  // exactly 0.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nb::PBToolInfo info;
    info.set_tool(nm::DRAG_KNIFE_TT);
    c.tool(*info.mutable_tool_from_api());
    nb::PBMatMode matMode = c.matMode;
    nb::PBSpeedSettingsZTS speeds;
    // The sevens mark a placement nobody wrote. The case without the speed flag expects them back,
    // while the other cases expect all three fields replaced.
    ToolPlacement placement{7, 7.0f, 7};
    ComputeModeSpeedSettings(c.speedFlag, 2, c.pressureOverride, 333, info, matMode, 1000.0f, 1000.0f, nm::ORVIDA_MT,
                             speeds, placement);
    EXPECT_EQ(matMode, c.expectedMatMode);
    EXPECT_EQ(placement.pressure, c.expected.pressure);
    EXPECT_FLOAT_EQ(placement.positionMillimeters, c.expected.positionMillimeters);
    EXPECT_EQ(placement.positionSteps, c.expected.positionSteps);
  }
}

// Speeds are settled field by field: a value in the tool's mode wins, otherwise the one from the
// group with the same tool type stays. The y axis is then filled from the finished x axis, and
// only the mode's own y values replace that copy.
TEST(ModeSpeedSettings, TheModesSpeedsReplaceTheGroupsAndYStartsFromX) {
  nb::PBSpeedSettingsZTS speeds;
  nb::PBSpeedGroup& group = *speeds.add_known_speed_groups();
  group.set_tool_type(nm::DRAG_KNIFE_TT);
  group.mutable_x_axis()->set_cut_vel(10);
  group.mutable_x_axis()->set_move_vel(20);
  group.mutable_x_axis()->set_cut_accel(30);
  group.mutable_x_axis()->set_move_accel(40);
  // This 99 must not survive: the y cut speed ends as 5, taken from x, which shows that the
  // group's own y axis is not used.
  group.mutable_y_axis()->set_cut_vel(99);
  nb::PBToolInfo info;
  info.set_tool(nm::DRAG_KNIFE_TT);
  info.mutable_tool_from_api()->mutable_precisionmode()->set_cutspeed(5);
  info.mutable_tool_from_api()->mutable_precisionmode()->set_ycutaccel(7);
  nb::PBMatMode matMode = nb::MAT_MODE_NORMAL_MAT;
  ToolPlacement placement;
  ComputeModeSpeedSettings(true, 1, false, 0, info, matMode, 1.0f, 1.0f, nm::ORVIDA_MT, speeds, placement);
  const nb::PBSpeedGroup& current = speeds.current_speed_group();
  EXPECT_EQ(current.x_axis().cut_vel(), 5);
  EXPECT_EQ(current.x_axis().move_vel(), 20);
  EXPECT_EQ(current.x_axis().cut_accel(), 30);
  EXPECT_EQ(current.y_axis().cut_vel(), 5);
  // The only y value the mode sets, so 7 replaces the 30 copied from x, while the move
  // acceleration below keeps the copied 40.
  EXPECT_EQ(current.y_axis().cut_accel(), 7);
  EXPECT_EQ(current.y_axis().move_accel(), 40);
  EXPECT_EQ(speeds.known_speed_groups(0).x_axis().cut_vel(), 10);  // the table itself is untouched
}

class OrvidaToolSettings
    : public DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, nm::ORVIDA_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    InstallFixedToolRules(2);
    size.set_width(12.0);
    size.set_height(12.0);
  }
  // Makes the given tool's setting the only known one, then runs the sequence on a normal mat
  // without a pressure override. An offset left at 0 counts as not given, which for the tangential
  // blade leads to the machine's stored value or the fallback.
  int Apply(nm::PBToolType toolType, float parallel = 0.0f, float lagging = 0.0f) {
    nb::PBToolSetting setting;
    setting.set_tool(toolType);
    setting.set_parallel_offset(parallel);
    setting.set_lagging_offset(lagging);
    // Cleared first because a test may call Apply more than once, and an earlier setting for the
    // same tool could otherwise be found instead of the new one.
    device->ToolSettings().clear_known_settings();
    *device->ToolSettings().add_known_settings() = setting;
    tool.set_tool(toolType);
    return device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false);
  }
  // The parallel and lagging offsets of the tool state sent.
  std::pair<uint32_t, uint32_t> SentOffsets() {
    // Returns at the first 0x37 request, so a test that applies settings again has to clear the
    // observations before it reads the new offsets.
    for (const Bytes& request : Requests()) {
      if (request.at(0) != 0x37) continue;
      const size_t n = request.size();
      // Reads four bytes, highest first, as the bits of a float: 3C A3 D7 0A is 0.02f. The two
      // offsets are the last eight bytes of the request, so they are found from its end.
      auto word = [&](size_t at) {
        return uint32_t{request[at]} << 24 | uint32_t{request[at + 1]} << 16 | uint32_t{request[at + 2]} << 8 |
               request[at + 3];
      };
      return {word(n - 8), word(n - 4)};
    }
    ADD_FAILURE() << "no tool state sent";
    return {};
  }
  // The cast relies on the fixture being built with the kTangential family; another family's model
  // would not convert.
  fake_machine::TangentialToolModel& Machine() {
    return *dynamic_cast<fake_machine::TangentialToolModel*>(machine.Family());
  }
  NativeModel::PBSize size;
  nb::PBToolInfo tool;
};

TEST_F(OrvidaToolSettings, ATangentialBladeWithoutOffsetsGetsTheFallbacksAndTheFeedDefaults) {
  EXPECT_EQ(Apply(nm::TANGENTIAL_BLADE_TT), nb::kSuccess);
  // The two 0xA0 requests look up the two missing offsets and so must come before 0x37, which
  // carries them. The four 0xA1 requests write the feed defaults checked below, and 0x3F sets the
  // tangential mode last.
  EXPECT_EQ(Opcodes(), (Bytes{0x30, 0x31, 0xA0, 0xA0, 0x37, 0x3E, 0xA1, 0xA1, 0xA1, 0xA1, 0x3F}));
  EXPECT_EQ(SentOffsets(), std::make_pair(FloatBits(0.0045f), FloatBits(0.11811f)));
  EXPECT_EQ(Requests().at(0).at(1), 0x09);  // head 1 from the tool rules
  EXPECT_EQ(Requests().back(), (Bytes{0x3F, 0x01}));
  EXPECT_TRUE(Machine().TangentialMode());
  for (const auto& [index, value] :
       {std::pair<uint16_t, uint32_t>{93, 10000}, {95, 75000}, {130, 10000}, {132, 75000}}) {
    // The written value is compared with both copies the machine keeps: the stored one has
    // changed, while the committed one has not, because the sequence sends no commit.
    EXPECT_EQ(machine.Model().StoredValue(index), value) << index;
    EXPECT_NE(machine.Model().CommittedValue(index), value) << "no commit follows";
  }
  EXPECT_TRUE(MaterialSizesSent(Requests()).empty());
}

TEST_F(OrvidaToolSettings, OffsetsComeFromTheSettingThenTheMachine) {
  EXPECT_EQ(Apply(nm::PERFORATION_WHEEL_TT), nb::kSuccess);
  // The wheel's missing parallel offset goes out as 0; the 0.0045 fallback is not applied to it.
  EXPECT_EQ(SentOffsets().first, FloatBits(0.0f));
  EXPECT_EQ(Requests().back(), (Bytes{0x3F, 0x00}));

  ClearObservations();
  EXPECT_EQ(Apply(nm::TANGENTIAL_BLADE_TT, 0.02f, 0.03f), nb::kSuccess);
  EXPECT_EQ(SentOffsets(), std::make_pair(FloatBits(0.02f), FloatBits(0.03f)));
  const Bytes opcodes = Opcodes();
  // With both offsets given in the setting, the machine is not asked for them at all.
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0xA0), 0);

  // A stored offset is taken as the machine has it.
  ClearObservations();
  // Index 208 holds the parallel offset as float bits. With nothing in the setting this value is
  // used ahead of the 0.0045 fallback, which completes the order: setting, machine, fallback.
  machine.Model().SetStoredValue(208, FloatBits(0.007f));
  EXPECT_EQ(Apply(nm::TANGENTIAL_BLADE_TT), nb::kSuccess);
  EXPECT_EQ(SentOffsets().first, FloatBits(0.007f));
}

TEST_F(OrvidaToolSettings, FeedDefaultsOnlyOnOriginalTypeElevenMachines) {
  device->Record().set_refresh_type(nb::BREKRENNIT_HRT);
  EXPECT_EQ(Apply(nm::DRAG_KNIFE_TT), nb::kSuccess);
  // Compared with the blade's sequence, the 0xA1 writes are gone because of the refresh type, and
  // the 0xA0 lookups because the drag knife does not ask for stored offsets.
  EXPECT_EQ(Opcodes(), (Bytes{0x30, 0x31, 0x37, 0x3E, 0x3F}));

  // Later types through this sequence (the Zubrin form) size their material instead.
  ClearObservations();
  // Put back to the original build, so that the device type alone accounts for the missing feed
  // defaults in this half.
  device->Record().set_refresh_type(nb::ORIGINAL_BUILD_HRT);
  device->Record().set_device_type_enum(nm::ZUBRIN_MT);
  EXPECT_EQ(Apply(nm::DRAG_KNIFE_TT), nb::kSuccess);
  // The material size goes out as 0x11 ahead of everything else, with the 12 by 12 set in SetUp.
  EXPECT_EQ(Opcodes(), (Bytes{0x11, 0x30, 0x31, 0x37, 0x3E, 0x3F}));
  EXPECT_EQ(MaterialSizesSent(Requests()), (std::vector<MaterialSizeSent>{{0, 12.0f, 12.0f}}));
}

TEST_F(OrvidaToolSettings, AFailedStepEndsTheSequence) {
  // So many replies are dropped that resending 0x30 a few times does not get an answer either.
  machine.DropNextReplies(100, 0x30);
  EXPECT_EQ(Apply(nm::DRAG_KNIFE_TT), nb::kCriticalError);
  const Bytes opcodes = Opcodes();
  // Only 0x31 is counted, so the check does not depend on how often 0x30 was sent before the step
  // failed.
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x31), 0);

  device->ToolSettings().clear_known_settings();
  // A tool with no known setting is reported by a thrown C string, not by a result code. A handler
  // for std::exception would not catch it.
  EXPECT_THROW(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), const char*);
}

}  // namespace
