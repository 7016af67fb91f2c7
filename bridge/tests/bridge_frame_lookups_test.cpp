// Tool and speed lookups and the built-in machine default states.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "base/ToolSpeedLookups.h"
#include "interaction/MachineDefaultStates.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

// Checks the lookups that turn a tool and a machine into flags and a pressure row, those that pick
// a tool setting or a speed group, and the filling of the default machine states. The two that
// pick from settings hand their answer back both through the out argument and as the result, and
// fall back to a looser match when the exact one is absent. FindSpeedGroup also changes the
// settings it is given, so the steps of its test build on one another.
TEST(ToolClassification, FollowsTheMachineFamilies) {
  struct Case {
    int tool, machine;
    bool detectable, blade;
    int pressureRow;
  };
  // The tool alone decides nothing: the drag knife is a blade with its own pressure row on
  // FENRIK2_MT, but on LIRRET_MT it is detectable, no blade, and uses row 0. The stylus likewise
  // moves from row 1 to row 0 between machines.
  const std::vector<Case> cases = {
      {NativeModel::DEEP_CUT_TT, NativeModel::ORVIDA_MT, true, true, NativeModel::DEEP_CUT_TT},
      {NativeModel::DRAG_KNIFE_TT, NativeModel::FENRIK2_MT, false, true, NativeModel::DRAG_KNIFE_TT},
      {NativeModel::DRAG_KNIFE_TT, NativeModel::LIRRET_MT, true, false, 0},
      {NativeModel::STYLUS_TT, NativeModel::ORVIDA_MT, false, false, 1},
      {NativeModel::STYLUS_TT, NativeModel::LIRRETXL_MT, false, false, 0},
      {NativeModel::PEN_DT_TT, NativeModel::ORVIDA_MT, false, false, 0},
      {NativeModel::AUTO_CUTOFF_TOOL_TT, NativeModel::ZUBRIN_MT, false, false, NativeModel::AUTO_CUTOFF_TOOL_TT},
      {NativeModel::WAVE_TOOL_TT, NativeModel::DASTRO_MT, false, false, NativeModel::WAVE_TOOL_TT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDetectableToolType(c.tool, c.machine), c.detectable) << c.tool << " on " << c.machine;
    EXPECT_EQ(IsBladeToolForMachine(c.tool, c.machine), c.blade) << c.tool << " on " << c.machine;
    EXPECT_EQ(PressureTableToolType(c.tool, c.machine), c.pressureRow) << c.tool << " on " << c.machine;
  }
}

TEST(ToolSettingLookup, PrefersTheLoadedToolAndRefusesAnEmptyList) {
  nb::PBToolSettingsZTS settings;
  nb::PBToolSetting out;
  // What is thrown is a plain const char*, so a handler for std::exception would not catch it.
  EXPECT_THROW(FindToolSetting(out, settings), const char*);

  settings.add_known_settings()->set_tool(NativeModel::DRAG_KNIFE_TT);
  settings.add_known_settings()->set_tool(NativeModel::ROLLING_BLADE_TT);
  settings.set_loaded_tool(NativeModel::ROLLING_BLADE_TT);
  EXPECT_EQ(FindToolSetting(out, settings).tool(), NativeModel::ROLLING_BLADE_TT);
  // This tool is not among the known settings, so the first entry, the drag knife, is given
  // instead.
  settings.set_loaded_tool(NativeModel::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(FindToolSetting(out, settings).tool(), NativeModel::DRAG_KNIFE_TT);
}

TEST(SpeedGroupLookup, MatchesToolAndMatModeThenToolThenFirst) {
  nb::PBSpeedSettingsZTS settings;
  nb::PBSpeedGroup out;
  // The list is empty, so a group with built-in speeds is made for the tool and mat mode asked
  // for, added to the settings and made the current one.
  FindSpeedGroup(out, settings, NativeModel::DRAG_KNIFE_TT, nb::MAT_MODE_MAT_LESS);
  ASSERT_EQ(settings.known_speed_groups_size(), 1);
  EXPECT_EQ(out.x_axis().cut_vel(), 4.0f);
  EXPECT_EQ(out.y_axis().move_accel(), 13.0f);
  EXPECT_EQ(out.mat_mode(), nb::MAT_MODE_MAT_LESS);
  EXPECT_EQ(settings.current_speed_group().tool_type(), NativeModel::DRAG_KNIFE_TT);

  nb::PBSpeedGroup* other = settings.add_known_speed_groups();
  // The mat mode is left unset and still matches MAT_MODE_NORMAL_MAT below: a match by tool alone
  // would have stopped at the earlier group, whose pressure is 0 and not 7.
  other->set_tool_type(NativeModel::DRAG_KNIFE_TT);
  other->set_default_pressure_gram(7);
  EXPECT_EQ(FindSpeedGroup(out, settings, NativeModel::DRAG_KNIFE_TT, nb::MAT_MODE_NORMAL_MAT).default_pressure_gram(),
            7);
  EXPECT_EQ(FindSpeedGroup(out, settings, NativeModel::DRAG_KNIFE_TT, nb::MAT_MODE_MAT_LESS).default_pressure_gram(),
            0);
  // No group has this tool, so the first one is given although its mat mode is another. Nothing is
  // added this time, as the list is not empty.
  EXPECT_EQ(FindSpeedGroup(out, settings, NativeModel::PEN_DT_TT, nb::MAT_MODE_NORMAL_MAT).mat_mode(),
            nb::MAT_MODE_MAT_LESS);
  EXPECT_EQ(settings.known_speed_groups_size(), 2);
}

TEST(MachineDefaultStates, ListsTheSevenFamiliesInOrder) {
  NativeModel::PBMachineDefaultStates states;
  FillMachineDefaultStates(states);
  EXPECT_EQ(states.id(), "v5.4.23");
  const std::vector<int> types = {NativeModel::LIRRET_MT, NativeModel::LIRRETXL_MT, NativeModel::ORVIDA_MT,
                                  NativeModel::DASTRO_MT, NativeModel::ULMAR_MT,    NativeModel::FENRIK_MT,
                                  NativeModel::FENRIK2_MT};
  // Each count belongs to the type at the same position in the list above.
  const std::vector<int> toolCounts = {3, 3, 12, 4, 4, 4, 4};
  ASSERT_EQ(states.available_machines_size(), 7);
  for (int i = 0; i < 7; ++i) {
    const auto& machine = states.available_machines(i);
    EXPECT_EQ(machine.machine_type(), types[i]);
    EXPECT_EQ(machine.available_tools_size(), toolCounts[i]);
    // Index 6 is FENRIK2_MT, the only family whose tools can use fast mode.
    for (const auto& tool : machine.available_tools()) EXPECT_EQ(tool.fast_mode_capable(), i == 6) << tool.id();
  }
  EXPECT_EQ(states.available_machines(5).available_tools(2).id(), "FENRIK_STYLUS");
  EXPECT_EQ(states.available_machines(3).available_art_types_size(), 6);
  EXPECT_EQ(states.available_machines(2).available_tools(3).tool_type(), NativeModel::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(states.available_machines(2).available_tools(3).id(), "ORVIDA_ROLLING");
}
