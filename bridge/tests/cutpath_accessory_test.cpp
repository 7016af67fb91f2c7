// Accessory changes between two paths of a grouped execution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArtTypes.h"
#include "cutpath/AccessoryChange.h"

namespace nb = NativeModel::Bridge;

namespace {

// Takes plain ints and casts them, so the tables can use bare numbers such as 10 or 11 beside
// named constants. A tool of 0 plays the unset tool.
nb::PBMatPathData Path(int type, int tool, const std::string& colour = "", int feature = 0) {
  nb::PBMatPathData path;
  path.set_actual_path_type(static_cast<NativeModel::PBArtType>(type));
  path.set_art_tool(static_cast<NativeModel::PBToolType>(tool));
  path.set_path_color(colour);
  path.set_distinguishing_feature(feature);
  return path;
}

constexpr int kFine = NativeModel::CORVEL_FINE_ART_TYPE;
constexpr int kBold = NativeModel::CORVEL_BOLD_ART_TYPE;
constexpr int kKnife = NativeModel::DRAG_KNIFE_TT;
constexpr int kPen = NativeModel::PEN_DT_TT;
constexpr int kDeep = NativeModel::DEEP_CUT_TT;

}  // namespace

TEST(AccessoryChange, ToolChangeBetweenPaths) {
  // WAVE_ART_TYPE is left out on purpose: the "unmapped line" row needs a line type this map
  // doesn't hold.
  const LineToolMap lines = {{kCut, kKnife}, {kDraw, kPen}, {kScore, NativeModel::SCORING_WHEEL_TT}};
  struct Case {
    const char* what;
    // The path about to run comes first, as in the call below. Swapping the two would turn "one
    // clamp on Lirret" into a pen following a knife with the pen already mounted.
    nb::PBMatPathData next, previous;
    // Clamp number to the tool sitting in it: 0 is the accessory clamp, 1 the blade clamp. An
    // empty map means no mounted tool is reported.
    MountedToolMap mounted;
    int machine;
    bool change;
  };
  // With nothing mounted, a new line type counts as a change only when the tool stays the same:
  // kScore after kCut, both with kKnife, gives true, while kDraw with kPen after kCut with kKnife
  // gives false. On the same line type, tool and colour are compared, and the distinguishing
  // feature decides when the next tool is unset.
  const std::vector<Case> cases = {
      {"other line, same tool", Path(kScore, kKnife), Path(kCut, kKnife), {}, 11, true},
      {"other line, other tool", Path(kDraw, kPen), Path(kCut, kKnife), {}, 11, false},
      // The pen sits in the accessory clamp, which holds the stylus.
      {"mounted tool differs", Path(kDraw, kPen), Path(kCut, kKnife), {{0, NativeModel::STYLUS_TT}}, 11, true},
      {"mounted tool is the path's", Path(kDraw, kPen), Path(kCut, kKnife), {{0, kPen}}, 11, false},
      // Lirret machines have one clamp, counted as the accessory clamp even for a knife.
      {"one clamp on Lirret", Path(kCut, kKnife), Path(kDraw, kPen), {{0, kPen}}, 12, true},
      {"two clamps elsewhere", Path(kCut, kKnife), Path(kDraw, kPen), {{0, kPen}}, 11, false},
      // A line type without a tool counts as the blade clamp.
      {"unmapped line", Path(NativeModel::WAVE_ART_TYPE, 11), Path(kCut, kKnife), {{1, kKnife}}, 11, true},
      {"same cut line, other tool", Path(kCut, kDeep), Path(kCut, kKnife), {}, 11, true},
      {"same cut line, same tool", Path(kCut, kKnife), Path(kCut, kKnife), {}, 11, false},
      {"tool unset, features differ", Path(kCut, 0, "", 1), Path(kCut, kKnife, "", 2), {}, 11, true},
      {"tool unset, features equal", Path(kCut, 0, "", 2), Path(kCut, 0, "", 2), {}, 11, false},
      {"pen of another colour", Path(kDraw, kPen, "#F00"), Path(kDraw, kPen, "#00F"), {}, 11, true},
      {"pen of the same colour", Path(kDraw, kPen, "#F00"), Path(kDraw, kPen, "#F00"), {}, 11, false},
      {"colour texts compared whole", Path(kDraw, kPen, "#F00"), Path(kDraw, kPen, "#F00 "), {}, 11, true},
  };
  // EXPECT carries on after a failing row, and the row's text tells which one it was.
  for (const Case& c : cases) {
    EXPECT_EQ(CompareExecutionGroups(c.next, c.previous, lines, c.mounted, c.machine), c.change) << c.what;
  }
}

// An unload is due when just one of the two paths is a fine or bold pen tip, or when both are and
// their colour or tool differs. Fine against bold alone is no reason, and without pen tips even a
// knife after a pen gives false.
TEST(AccessoryChange, PartialUnloadAroundPenTips) {
  struct Case {
    const char* what;
    nb::PBMatPathData next, previous;
    bool unload;
  };
  const std::vector<Case> cases = {
      {"no pen tips", Path(kCut, kKnife), Path(kDraw, kPen), false},
      {"into pen tips", Path(kFine, kKnife), Path(kCut, kKnife), true},
      {"out of pen tips", Path(kCut, 0), Path(kBold, 0), true},
      {"same colour and tool", Path(kFine, 10, "#F00"), Path(kBold, 10, "#F00"), false},
      {"other colour", Path(kFine, 10, "#F00"), Path(kFine, 10, "#0F0"), true},
      {"other tool", Path(kFine, 10, "#F00"), Path(kFine, 11, "#F00"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareGroupsByToolFamily(c.next, c.previous), c.unload) << c.what;
  // A line type missing from the map yields 0, the same number the tables use for an unset tool.
  EXPECT_EQ(LookupToolLocationValue(kCut, {}), 0);
  EXPECT_EQ(LookupToolLocationValue(kCut, {{kCut, kDeep}}), kDeep);
}
