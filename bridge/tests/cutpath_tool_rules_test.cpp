// The tool rules: what a selected tool means for the machine and the conversion, and
// whether a job measures its material first.
#include <gtest/gtest.h>

#include <vector>

#include "cutpath/ToolSettingsRules.h"

namespace nb = NativeModel::Bridge;

// Each row fills a PBToolInfo, runs ComputeToolMotionSettings for one machine type and compares
// both the returned offset and the fields of the output struct. The rows are positional, inputs
// first and then the expected values in member order, so a member inserted in the middle shifts
// the meaning of the columns after it.
TEST(ToolSettingsRules, ByLineTypeToolAndAlgorithm) {
  constexpr double kEngraving = kEngravingBladeOffset;
  constexpr double kDefault = kDefaultBladeOffset;
  struct Case {
    int line, tool, algorithm, machine;
    // The flag decides, not the number beside it: with false the 0 is ignored and a constant
    // offset is expected, with true even 0.0 is taken as the offset.
    bool customOffset;
    double custom;
    // head selector, pressure table, head, force accessory type, algorithm, offset
    int headSelector, pressureTable, head, force, outAlgorithm;
    double offset;
  };
  // Algorithm 0 leaves the choice to the rules, which turn it into 2 in the first row. A custom
  // offset outranks even an explicit algorithm: the first DRAW row asks for 1 and gets 2. The
  // engraving tool gets kEngraving on an engraving line with algorithm 0, but kDefault on a CUT
  // line with algorithm 4.
  const std::vector<Case> cases = {
      {NativeModel::CUT_ART_TYPE, NativeModel::DRAG_KNIFE_TT, 0, 11, false, 0, 0, 0, 1, 0, 2, kDefault},
      {NativeModel::PERFORATE_ART_TYPE, NativeModel::DEEP_CUT_TT, 0, 11, false, 0, 0, 0, 1, 0, 2, kDefault},
      // An explicit algorithm is kept, with the default offset.
      {NativeModel::CUT_ART_TYPE, NativeModel::DRAG_KNIFE_TT, 3, 11, false, 0, 0, 0, 1, 0, 3, kDefault},
      // A custom offset forces the drag knife whatever the line type.
      {NativeModel::DRAW_ART_TYPE, NativeModel::PEN_DT_TT, 1, 11, true, 0.0, 1, 2, 0, 2, 2, 0.0},
      {NativeModel::CUT_ART_TYPE, NativeModel::ENGRAVE_TOOL_TT, 0, 11, true, 2.5, 0, 0, 1, 1, 2, 2.5},
      {NativeModel::ENGRAVE_ART_TYPE, NativeModel::ENGRAVE_TOOL_TT, 0, 11, false, 0, 0, 0, 1, 1, 2, kEngraving},
      {NativeModel::CUT_ART_TYPE, NativeModel::ENGRAVE_TOOL_TT, 4, 11, false, 0, 0, 0, 1, 1, 4, kDefault},
      {NativeModel::WAVE_ART_TYPE, NativeModel::TANGENTIAL_BLADE_TT, 0, 11, false, 0, 0, 0, 1, 1, 5, kDefault},
      {NativeModel::DRAW_ART_TYPE, NativeModel::PEN_DT_TT, 0, 12, false, 0, 1, 2, 0, 2, 1, kDefault},
      {NativeModel::SCORE_ART_TYPE, NativeModel::SCORING_WHEEL_TT, 0, 11, false, 0, 0, 3, 1, 1, 1, kDefault},
      {NativeModel::SCORE_ART_TYPE, NativeModel::DOUBLE_SCORING_WHEEL_TT, 0, 11, false, 0, 0, 3, 1, 1, 1, kDefault},
      {NativeModel::SCORE_ART_TYPE, NativeModel::STYLUS_TT, 0, 11, false, 0, 1, 3, 0, 2, 1, kDefault},
      {NativeModel::CORVEL_FINE_ART_TYPE, NativeModel::DRAG_KNIFE_TT, 0, 14, false, 0, 0, 0, 1, 1, 5, kDefault},
      {NativeModel::CORVEL_BOLD_ART_TYPE, NativeModel::DRAG_KNIFE_TT, 0, 13, false, 0, 0, 0, 1, 0, 5, kDefault},
      {NativeModel::AUTO_CUTOFF_TYPE, NativeModel::AUTO_CUTOFF_TOOL_TT, 0, 16, false, 0, 1, 3, 0, 2, 1, kDefault},
      {NativeModel::PRINT_ART_TYPE, NativeModel::DRAG_KNIFE_TT, 0, 11, false, 0, 0, 0, 1, 0, 5, kDefault},
      {NativeModel::NONE_ART_TYPE, NativeModel::NONE_TT, 3, 11, false, 0, 0, 0, 1, 0, 3, kDefault},
  };
  for (const Case& c : cases) {
    nb::PBToolInfo info;
    info.set_line(static_cast<NativeModel::PBArtType>(c.line));
    info.set_tool(static_cast<NativeModel::PBToolType>(c.tool));
    info.set_path_to_points_algorithm(static_cast<nb::PBPathToPointsExportAlgorithm>(c.algorithm));
    info.set_use_custom_offset(c.customOffset);
    info.set_custom_offset(c.custom);
    ToolMotionValues out;
    const double offset = ComputeToolMotionSettings(c.machine, info, out);
    // Some rows share line and tool and differ in algorithm or custom offset, so on a failure the
    // printed values are needed to tell them apart.
    const std::string which = "line " + std::to_string(c.line) + " tool " + std::to_string(c.tool);
    // The comparison of doubles is exact, so the offset has to pass through without any rounding.
    EXPECT_EQ(offset, c.offset) << which;
    EXPECT_EQ(out.bladeOffset, c.offset) << which;
    EXPECT_EQ(out.headSelector, c.headSelector) << which;
    EXPECT_EQ(out.pressureTable, c.pressureTable) << which;
    EXPECT_EQ(out.head, c.head) << which;
    EXPECT_EQ(out.forceAccessoryType, c.force) << which;
    EXPECT_EQ(out.algorithm, c.outAlgorithm) << which;
    EXPECT_EQ(out.tool, c.tool) << which;
    EXPECT_EQ(out.lineType, c.line) << which;
  }
}

TEST(ToolSettingsRules, MaterialIsMeasuredOnlyWhereItIsNeeded) {
  struct Case {
    int mode, machine;
    bool marks, measured;
  };
  // In mode 0 the machine type alone decides: 13 and 16 measure, 12, 14, 15 and 19 do not. The
  // other modes override that from type 12 up: mode 1 turns measuring off on type 13, while modes
  // 2 and 3 turn it on for types 14 and 12.
  const std::vector<Case> cases = {
      // clang-format off
      {0, 11, false, false}, {2, 11, false, false}, {3, 11, false, false},  // below type 12 never
      {0, 13, false, true},  {0, 16, false, true},
      {0, 12, false, false}, {0, 14, false, false}, {0, 15, false, false}, {0, 19, false, false},
      {1, 13, false, false}, {2, 14, false, true},  {3, 12, false, true},
      {2, 13, true, false},  // registration marks place the job instead
      // clang-format on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMaterialMeasureRequired(c.mode, c.machine, c.marks), c.measured)
        << "mode " << c.mode << " machine " << c.machine << " marks " << c.marks;
  }
}
