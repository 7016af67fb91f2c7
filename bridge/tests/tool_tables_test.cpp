// The default speed groups and tool settings of the tangential-tool machines: the row
// order each machine type gets (the lookups take the first match, so order is
// behaviour), the values of the axis sets, and the tool settings held once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NativeModel.Machines.pb.h"
#include "base/ToolSpeedLookups.h"
#include "device/DefaultToolTables.h"
#include "device/lirret_/LirretDevice.h"
#include "device/lirret_/LirretXlDevice.h"
#include "device/orvida_/OrvidaDevice.h"
#include "device/tamsel_/TamselDevice.h"
#include "device/zubrin_/ZubrinDevice.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// "tool/mat" for every known group, in order.
std::string Rows(const nb::PBSpeedSettingsZTS& settings) {
  // The enum fields print as numbers, so "2/-1" is tool 2 in mat mode -1. Comparing one string
  // checks order, count and duplicates together.
  std::ostringstream rows;
  for (const nb::PBSpeedGroup& group : settings.known_speed_groups()) {
    // The position is not above 0 before the first write, so there is no leading space and an
    // empty table gives an empty string.
    if (rows.tellp() > 0) rows << ' ';
    rows << group.tool_type() << '/' << group.mat_mode();
  }
  return rows.str();
}

// Starts from empty settings on each call, so a test may change the result without touching
// another test's table.
nb::PBSpeedSettingsZTS Defaults(int machineType) {
  nb::PBSpeedSettingsZTS settings;
  FillDefaultSpeedGroups(settings, machineType);
  return settings;
}

// The order here is the order in which the cases list their numbers: cut and move velocity, then
// cut and move acceleration. An absent axis reads as four zeros, because protobuf getters return
// defaults, so its absence has to be checked apart from its values.
std::vector<float> Values(const nb::PBSpeedValues& axis) {
  return {axis.cut_vel(), axis.move_vel(), axis.cut_accel(), axis.move_accel()};
}

// The last three entries are the pens again. A table that also holds kPens therefore has two rows
// for each pen, and a first-match lookup stops at the earlier one.
const std::string kTools = "1/0 6/0 3/0 9/0 11/0 10/0 12/0 13/0 14/0 15/0";
const std::string kPens = "13/0 14/0 15/0";
// Built from kPens and kTools while the program starts. Constants of one file are initialised from
// top to bottom, so both must stay above this line.
const std::string kFromTemplate = "2/0 2/-1 2/1 4/0 4/-1 4/1 5/0 5/-1 5/1 " + kPens + " " + kTools;
// Ordered by mat mode and then by tool, with no draft rows, whereas the template runs through
// modes 0, -1 and 1 for one tool before it goes on to the next.
const std::string kDragKnife = "2/0 4/0 5/0 2/1 4/1 5/1";

TEST(DefaultSpeedGroups, EachMachineTypeGetsItsRowsInBuildOrder) {
  struct Case {
    int machineType;
    std::string rows;
  };
  // Lirret and Lirret XL get the same row string; they differ only in axis values, which this
  // table cannot show. The types with an empty string have no default rows.
  const std::vector<Case> cases = {
      {nm::ORVIDA_MT, "2/0 2/-1 4/0 4/-1 5/0 5/-1 " + kTools},
      {nm::LIRRET_MT, kFromTemplate},
      {nm::TAMSEL_MT, kFromTemplate + " " + kPens},
      // The pens twice: once of their own, once at the end of the tools.
      {nm::BRELLOC_MT, kDragKnife + " " + kPens + " " + kTools},
      {nm::QUORVIN_MT, kDragKnife + " " + kPens},
      {nm::ZUBRIN_MT, kFromTemplate + " " + kPens + " " + kPens + " " + kTools},
      {nm::LIRRETXL_MT, kFromTemplate},
      {17, ""},
      {18, ""},
      {20, ""},
      {21, ""},
      {nm::ULMAR_MT, ""},
      {nm::FENRIK2_MT, ""},
      {-108, ""},
  };
  // Defaults begins with an empty table, so an empty string here shows only that nothing was
  // added. That a fill also clears older rows is the next test's matter.
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(Defaults(c.machineType)), c.rows) << c.machineType;
  }
}

TEST(DefaultSpeedGroups, FillingAgainReplacesTheTable) {
  nb::PBSpeedSettingsZTS settings = Defaults(nm::QUORVIN_MT);
  // The Quorvin table has nine rows, six for the knife-like tools and three pens. If the second
  // fill appended instead of replacing, there would be eighteen.
  FillDefaultSpeedGroups(settings, nm::QUORVIN_MT);
  EXPECT_EQ(Rows(settings), kDragKnife + " " + kPens);
  // A type without default rows still clears the table: the nine rows go down to none.
  FillDefaultSpeedGroups(settings, 20);
  EXPECT_EQ(settings.known_speed_groups_size(), 0);
}

TEST(DefaultSpeedGroups, AxisValuesOfTheGroups) {
  struct Case {
    const char* name;
    int machineType;
    // Index into the known groups, which is also the position in the Rows string. For the Orvida,
    // row 8 is past the six knife, pen and stylus rows 0 to 5, then the third entry of kTools,
    // 3/0.
    int row;
    std::vector<float> x, y, za, zb, t;  // empty: the axis is absent
    bool draft;
  };
  // The sets shared by several rows; a case spells its numbers out where it departs from them.
  // Changing one of these changes what several machine types are expected to hold.
  const std::vector<float> base{2.1f, 4, 13, 38.6f};
  const std::vector<float> baseZ{4, 4, 20, 38.6f};
  const std::vector<float> theta{10, 10, 25, 250};
  const std::vector<float> tamselXY{18, 18, 200, 300};
  const std::vector<float> tamselZ{11, 11, 225, 225};
  // The Lirret rows expect x at velocity 3 against 4 on y, while the XL has 4 on both. That is the
  // difference between two tables whose row order is identical.
  const std::vector<Case> cases = {
      // clang-format off
      {"orvida knife", nm::ORVIDA_MT, 0, base, base, baseZ, baseZ, theta, false},
      {"orvida draft knife", nm::ORVIDA_MT, 1, {4.1f, 4, 20, 38.6f}, {4.1f, 4, 20, 38.6f}, {4, 4, 30, 38.6f},
       {4, 4, 30, 38.6f}, theta, true},
      {"orvida draft pen keeps its second z", nm::ORVIDA_MT, 3, {4.1f, 4, 20, 38.6f}, {4.1f, 4, 20, 38.6f},
       {4, 4, 30, 38.6f}, baseZ, theta, true},
      {"tangential blade", nm::ORVIDA_MT, 8, {3.5f, 4, 11, 38.6f}, {3.5f, 4, 11, 38.6f}, baseZ, {2.5f, 4, 13, 38.6f},
       // clang-format on
       theta,
       false},
      // clang-format off
      {"debossing tool", nm::ORVIDA_MT, 11, base, base, baseZ, {4, 4, 10, 19.3f}, {9.2f, 9.2f, 25, 45}, false},
      {"engrave tool", nm::ORVIDA_MT, 12, base, base, baseZ, {4, 4, 10, 19.3f}, {9.2f, 9.2f, 25, 45}, false},
      {"fine pen has no theta", nm::ORVIDA_MT, 13, {2, 4, 13, 38.6f}, {2, 4, 13, 38.6f}, {4, 0, 20, 0}, {4, 0, 20, 0},
       {}, false},
      {"bold pen", nm::ORVIDA_MT, 15, {1, 4, 13, 38.6f}, {1, 4, 13, 38.6f}, {2, 0, 20, 0}, {2, 0, 20, 0}, {}, false},
      {"brelloc knife", nm::BRELLOC_MT, 0, {4.1f, 12, 20, 200}, {4.1f, 12, 20, 200}, baseZ, baseZ, theta, false},
      {"brelloc matless knife", nm::BRELLOC_MT, 3, {8, 12, 100, 200}, {8, 12, 100, 200}, baseZ, baseZ, theta, false},
      {"brelloc matless stylus", nm::BRELLOC_MT, 5, {6, 12, 50, 200}, {6, 12, 50, 200}, baseZ, baseZ, theta, false},
      {"lirret template", nm::LIRRET_MT, 4, {3, 3, 13, 38.6f}, {4, 4, 13, 38.6f}, baseZ, baseZ, theta, false},
      {"lirret xl template", nm::LIRRETXL_MT, 8, {4, 4, 13, 38.6f}, {4, 4, 13, 38.6f}, baseZ, baseZ, theta, false},
      // The knife accelerates harder on Tamsel-class machines; the other groups keep
      // the template.
      {"tamsel knife", nm::TAMSEL_MT, 1, {18, 18, 300, 300}, {18, 18, 300, 300}, tamselZ, tamselZ, {0, 0, 0, 0}, false},
      {"tamsel pen", nm::TAMSEL_MT, 3, tamselXY, tamselXY, tamselZ, tamselZ, {0, 0, 0, 0}, false},
      {"zubrin matless knife", nm::ZUBRIN_MT, 2, {18, 18, 300, 300}, {18, 18, 300, 300}, tamselZ, tamselZ, {0, 0, 0, 0},
       // clang-format on
       false},
  };
  for (const Case& c : cases) {
    const nb::PBSpeedSettingsZTS settings = Defaults(c.machineType);
    // An assertion and not an expectation, because reading a repeated field past its end is
    // undefined in a release build. A table that is too short must stop the test here.
    ASSERT_LT(c.row, settings.known_speed_groups_size()) << c.name;
    const nb::PBSpeedGroup& group = settings.known_speed_groups(c.row);
    EXPECT_EQ(Values(group.x_axis()), c.x) << c.name;
    EXPECT_EQ(Values(group.y_axis()), c.y) << c.name;
    EXPECT_EQ(Values(group.za_axis()), c.za) << c.name;
    EXPECT_EQ(Values(group.zb_axis()), c.zb) << c.name;
    // An empty set and a set of zeros mean different things: the fine pen must have no theta axis
    // at all, while the Tamsel groups must have one whose four values are 0. Reading the values
    // alone would give zeros for both.
    EXPECT_EQ(group.has_t_axis(), !c.t.empty()) << c.name;
    if (!c.t.empty()) {
      EXPECT_EQ(Values(group.t_axis()), c.t) << c.name;
    }
    EXPECT_EQ(group.draft_mode(), c.draft) << c.name;
    EXPECT_EQ(group.default_pressure_gram(), 0) << c.name;
  }
}

TEST(DefaultSpeedGroups, TamselKnifeGroupsAllAccelerateAtThreeHundred) {
  for (const int machineType : {nm::TAMSEL_MT, nm::ZUBRIN_MT}) {
    // Counted so that a table without knife rows cannot pass by skipping the whole loop body. The
    // three are the normal, draft and matless rows of the template.
    int knifeGroups = 0;
    const nb::PBSpeedSettingsZTS settings = Defaults(machineType);
    for (const nb::PBSpeedGroup& group : settings.known_speed_groups()) {
      if (group.tool_type() != nm::DRAG_KNIFE_TT) continue;
      ++knifeGroups;
      EXPECT_EQ(group.x_axis().cut_accel(), 300.0f) << machineType;
      EXPECT_EQ(group.y_axis().cut_accel(), 300.0f) << machineType;
      EXPECT_EQ(group.x_axis().cut_vel(), 18.0f) << machineType;
    }
    EXPECT_EQ(knifeGroups, 3) << machineType;
  }
}

TEST(DefaultSpeedGroups, CurrentGroupOfEachTable) {
  const nb::PBSpeedSettingsZTS orvida = Defaults(nm::ORVIDA_MT);
  EXPECT_TRUE(orvida.current_speed_group().draft_mode());
  EXPECT_EQ(orvida.current_speed_group().mat_mode(), nb::MAT_MODE_NORMAL_MAT_DRAFT);
  EXPECT_EQ(orvida.current_speed_group().tool_type(), nm::DRAG_KNIFE_TT);
  // 4.1 is the cut velocity of the draft knife in row 1; the normal knife in row 0 has 2.1, so the
  // current group is not simply the first row.
  EXPECT_EQ(orvida.current_speed_group().x_axis().cut_vel(), 4.1f);
  // A template clears the current group; the machine's first group choice sets it.
  nb::PBSpeedSettingsZTS lirret = orvida;
  // Starts from a copy of the Orvida table, which has a current group. Its absence afterwards
  // therefore proves that the fill cleared it, and not that it was never set.
  FillDefaultSpeedGroups(lirret, nm::LIRRET_MT);
  EXPECT_FALSE(lirret.has_current_speed_group());
}

TEST(DefaultSpeedGroups, TemplateWithoutAUsableXAxisChangesNothing) {
  const nb::PBSpeedSettingsZTS before = Defaults(nm::QUORVIN_MT);
  nb::PBSpeedGroup absent;
  // Only the y axis is given, so a template cannot make up for a missing x axis with another one.
  absent.mutable_y_axis()->set_cut_vel(5);
  nb::PBSpeedGroup zeroAcceleration;
  *zeroAcceleration.mutable_x_axis() = Defaults(nm::ORVIDA_MT).known_speed_groups(0).x_axis();
  // The other three x values stay those of a working Orvida row, so the move acceleration alone
  // makes this template unusable.
  zeroAcceleration.mutable_x_axis()->set_move_accel(0);
  nb::PBSpeedGroup negative = zeroAcceleration;
  negative.mutable_x_axis()->set_move_accel(-1);
  for (const nb::PBSpeedGroup& group : {absent, zeroAcceleration, negative}) {
    nb::PBSpeedSettingsZTS settings = before;
    // Called directly, without the clearing that FillDefaultSpeedGroups does first. The bytes are
    // compared because a refused template must leave the current group as it was, along with the
    // rows.
    AddSpeedGroupsFromTemplate(settings, group);
    EXPECT_EQ(settings.SerializeAsString(), before.SerializeAsString());
  }
}

TEST(DefaultSpeedGroups, LookupsFindTheFirstRowOfToolAndMode) {
  nb::PBSpeedSettingsZTS settings = Defaults(nm::BRELLOC_MT);
  nb::PBSpeedGroup found;
  // The Brelloc knife has 4.1 in its normal row 0 and 8 in its matless row 3, so the value shows
  // that the mode was matched along with the tool.
  FindSpeedGroup(found, settings, nm::DRAG_KNIFE_TT, nb::MAT_MODE_MAT_LESS);
  EXPECT_EQ(found.x_axis().cut_vel(), 8.0f);
  // This pen stands in the Brelloc table twice, once among the pens and once at the end of the
  // tools; the lookup stops at the earlier row.
  FindSpeedGroup(found, settings, nm::CORVEL_BOLD_TOOL_TT, nb::MAT_MODE_NORMAL_MAT);
  EXPECT_EQ(found.x_axis().cut_vel(), 1.0f);
  // With no matless row for this blade, the lookup falls back to the normal one and returns its
  // 3.5 instead of an empty group.
  FindSpeedGroup(found, settings, nm::TANGENTIAL_BLADE_TT, nb::MAT_MODE_MAT_LESS);  // only its normal row
  EXPECT_EQ(found.x_axis().cut_vel(), 3.5f);
  EXPECT_EQ(Rows(settings), Rows(Defaults(nm::BRELLOC_MT)));  // a hit adds nothing
}

struct ExpectedSetting {
  nm::PBToolType tool;
  bool rocThreshold;
  bool tBias;
  bool tanTheta;
  // Unset is held as NaN in both offsets, not as a missing field or as 0, which would be a real
  // offset.
  bool offsetsUnset;
  float liftThreshold;
};

TEST(DefaultToolSettings, OneEntryPerToolInOrder) {
  const std::vector<ExpectedSetting> expected = {
      {nm::DRAG_KNIFE_TT, false, false, false, false, 0},
      {nm::DEEP_CUT_TT, false, false, false, false, 0},
      {nm::AUTO_CUTOFF_TOOL_TT, false, false, false, false, 0},
      {nm::DEBOSSING_TOOL_TT, false, false, false, false, 0},
      {nm::ENGRAVE_TOOL_TT, false, false, false, false, 0},
      {nm::CORVEL_FINE_TOOL_TT, false, false, false, false, 0},
      {nm::CORVEL_REGULAR_TOOL_TT, false, false, false, false, 0},
      {nm::CORVEL_BOLD_TOOL_TT, false, false, false, false, 0},
      {nm::ROLLING_BLADE_TT, false, true, true, true, 0.19198599f},
      {nm::SCORING_WHEEL_TT, true, false, true, true, 0.035f},
      {nm::DOUBLE_SCORING_WHEEL_TT, true, false, true, true, 0.035f},
      {nm::WAVE_TOOL_TT, true, true, true, true, 0.03f},
      {nm::PERFORATION_WHEEL_TT, true, true, true, true, 0.03f},
      {nm::TANGENTIAL_BLADE_TT, true, false, true, true, 0.035f},
  };
  nb::PBToolSettingsZTS settings;
  AddDefaultToolSettings(settings);
  // A family constructor asking again after its base leaves one copy.
  AddDefaultToolSettings(settings);
  // Two calls leave 14 entries, one for each tool; a second call that appended would give 28. The
  // assertion also keeps the indexing below within range.
  ASSERT_EQ(settings.known_settings_size(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const ExpectedSetting& e = expected[i];
    const nb::PBToolSetting& s = settings.known_settings(static_cast<int>(i));
    EXPECT_EQ(s.tool(), e.tool) << i;
    EXPECT_FALSE(s.p_bias_enabled()) << i;
    EXPECT_EQ(s.roc_threshold_enabled(), e.rocThreshold) << i;
    EXPECT_EQ(s.t_bias_enabled(), e.tBias) << i;
    EXPECT_FALSE(s.use_calc_offsets()) << i;
    EXPECT_TRUE(s.centered_bl()) << i;
    EXPECT_EQ(s.tan_theta(), e.tanTheta) << i;
    // NaN is unequal even to itself, so it has to be looked for with isnan; an equality check
    // makes sense only for the tools whose offset is set.
    EXPECT_EQ(std::isnan(s.parallel_offset()), e.offsetsUnset) << i;
    EXPECT_EQ(std::isnan(s.lagging_offset()), e.offsetsUnset) << i;
    if (!e.offsetsUnset) {
      EXPECT_EQ(s.parallel_offset(), 0.0f) << i;
    }
    EXPECT_EQ(s.lift_threshold(), e.liftThreshold) << i;
    // Or-ing the five values gives 0 only if each of them is 0.
    EXPECT_EQ(s.node_1() | s.node_2() | s.node_3() | s.node_4() | s.node_5(), 0) << i;
  }
  // The current setting is a full copy of the first entry, here the drag knife.
  EXPECT_EQ(settings.current_setting().SerializeAsString(), settings.known_settings(0).SerializeAsString());
}

TEST(DefaultToolSettings, HostSettingsHeldBeforeTheDefaultsWin) {
  nb::PBToolSettingsZTS settings;
  nb::PBToolSetting& mine = *settings.add_known_settings();
  mine.set_tool(nm::DRAG_KNIFE_TT);
  mine.set_parallel_offset(0.25f);
  // The default drag knife has a parallel offset of 0, so finding 0.25 afterwards shows that the
  // host's entry was kept. It is still the first one and so becomes the current setting too.
  AddDefaultToolSettings(settings);
  EXPECT_EQ(settings.known_settings(0).parallel_offset(), 0.25f);
  EXPECT_EQ(settings.current_setting().parallel_offset(), 0.25f);
  int knives = 0;
  // Each comparison adds 0 or 1. A default appended behind the host's entry would make the count
  // 2, which a lookup of the first match would not reveal.
  for (const nb::PBToolSetting& s : settings.known_settings()) knives += s.tool() == nm::DRAG_KNIFE_TT;
  EXPECT_EQ(knives, 1);

  // FindToolSetting takes no tool as an argument and goes by the loaded one. The wave tool was not
  // among the host's settings, so 0.03 shows that the defaults fill in the tools the host left
  // out.
  settings.set_loaded_tool(nm::WAVE_TOOL_TT);
  nb::PBToolSetting found;
  EXPECT_EQ(FindToolSetting(found, settings).lift_threshold(), 0.03f);
}

template <typename Device>
std::unique_ptr<BrivexDevice> Make() {
  // Returned as the base type, so that one function pointer type in the table below fits all five
  // device classes.
  return std::make_unique<Device>();
}

// Each class's constructor replaces its base's table with its own type's, so a derived
// machine never keeps the Orvida rows; the tool settings stay one per tool.
TEST(DefaultToolTables, EachTangentialDeviceCarriesItsTypesTablesFromConstruction) {
  struct Case {
    const char* name;
    std::unique_ptr<BrivexDevice> (*make)();
    int machineType;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {"Orvida", &Make<OrvidaDevice>, nm::ORVIDA_MT},     {"Lirret", &Make<LirretDevice>, nm::LIRRET_MT},
      {"LirretXl", &Make<LirretXlDevice>, nm::LIRRETXL_MT}, {"Tamsel", &Make<TamselDevice>, nm::TAMSEL_MT},
      {"Zubrin", &Make<ZubrinDevice>, nm::ZUBRIN_MT},
      // clang-format on
  };
  for (const Case& c : cases) {
    // Nothing is called between construction and the checks, so whatever the tables hold was put
    // there by the constructors.
    const std::unique_ptr<BrivexDevice> device = c.make();
    const nb::PBSpeedSettingsZTS expected = Defaults(c.machineType);
    // The row string comes first because a failure in it can be read; the byte comparison after it
    // also covers the axis values and the current group.
    EXPECT_EQ(Rows(device->SpeedSettings()), Rows(expected)) << c.name;
    EXPECT_EQ(device->SpeedSettings().SerializeAsString(), expected.SerializeAsString()) << c.name;
    // Each constructor in a chain may ask for the default settings again, and the count must still
    // be one entry per tool.
    EXPECT_EQ(device->ToolSettings().known_settings_size(), 14) << c.name;
    EXPECT_EQ(device->ToolSettings().current_setting().tool(), nm::DRAG_KNIFE_TT) << c.name;
  }
  // The tables of the single-clamp and large-format machines differ from the Orvida's.
  for (const int machineType : {nm::LIRRET_MT, nm::LIRRETXL_MT, nm::TAMSEL_MT, nm::ZUBRIN_MT}) {
    EXPECT_NE(Defaults(machineType).SerializeAsString(), Defaults(nm::ORVIDA_MT).SerializeAsString()) << machineType;
  }
  // These two have the same rows in the same order, so it is the x axis values, 3 for one and 4
  // for the other, that keep the bytes apart.
  EXPECT_NE(Defaults(nm::LIRRETXL_MT).SerializeAsString(), Defaults(nm::LIRRET_MT).SerializeAsString());
}

}  // namespace
