/*
 * Builds the speed groups and tool settings a machine starts with, from constant tables of axis
 * speeds. FillDefaultSpeedGroups clears the known groups and picks builders by machine type; these
 * append through AddGroup or, for Lirret, Tamsel and Zubrin, first copy one template over nine
 * knife, pen and stylus combinations. The builders share no state but the settings message they
 * are handed, so the order of calls alone fixes the order of groups, and a repeated tool and mat
 * mode lands behind its first entry. AddDefaultToolSettings works apart from them, on a message of
 * its own.
 */
#include "device/DefaultToolTables.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "NativeModel.Machines.pb.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Filled by position in the tables below, so the order counts: in {2.1, 4.0, 13.0, 38.6} the cut
// velocity is 2.1, the move velocity 4.0, and the accelerations are 13.0 for cutting and 38.6 for
// moving.
struct Axis {
  float cutVelocity;
  float moveVelocity;
  float cutAcceleration;
  float moveAcceleration;
};

// One xy entry serves both x and y; a machine whose x and y differ goes through TemplateGroup
// instead. An empty theta means the group gets no t axis at all, not one of zeros.
struct Axes {
  Axis xy;
  Axis za;
  Axis zb;
  std::optional<Axis> theta;
};

// Values in inches per second and inches per second squared, as the firmware takes them.
constexpr Axis kBaseXY{2.1f, 4.0f, 13.0f, 38.6f};
constexpr Axis kBaseZ{4.0f, 4.0f, 20.0f, 38.6f};
constexpr Axis kBaseTheta{10.0f, 10.0f, 25.0f, 250.0f};
constexpr Axes kBase{kBaseXY, kBaseZ, kBaseZ, kBaseTheta};
constexpr Axis kDraftZ{4.0f, 4.0f, 30.0f, 38.6f};
// Against kBase, draft raises cutting values only: xy velocity from 2.1 to 4.1 and acceleration
// from 13 to 20, Z acceleration from 20 to 30. Moves and theta stay the same.
constexpr Axes kDraftAxes{{4.1f, 4.0f, 20.0f, 38.6f}, kDraftZ, kDraftZ, kBaseTheta};
// The pressing tools move their Z axis slowly and their theta axis gently.
constexpr Axes kPressingTool{kBaseXY, kBaseZ, {4.0f, 4.0f, 10.0f, 19.3f}, Axis{9.2f, 9.2f, 25.0f, 45.0f}};

// Tamsel-class machines accelerate the knife harder than the template gives.
constexpr float kTamselKnifeCutAcceleration = 300.0f;

void SetAxis(nb::PBSpeedValues& out, const Axis& axis) {
  out.set_cut_vel(axis.cutVelocity);
  out.set_move_vel(axis.moveVelocity);
  out.set_cut_accel(axis.cutAcceleration);
  out.set_move_accel(axis.moveAcceleration);
}

// The returned reference points into settings, so a caller that wants to keep the group must copy
// it. draft_mode comes from its own argument and is not derived from matMode; a draft group needs
// both.
nb::PBSpeedGroup& AddGroup(nb::PBSpeedSettingsZTS& settings, nm::PBToolType tool, nb::PBMatMode matMode,
                           const Axes& axes, bool draft = false) {
  nb::PBSpeedGroup& group = *settings.add_known_speed_groups();
  SetAxis(*group.mutable_x_axis(), axes.xy);
  SetAxis(*group.mutable_y_axis(), axes.xy);
  SetAxis(*group.mutable_za_axis(), axes.za);
  SetAxis(*group.mutable_zb_axis(), axes.zb);
  if (axes.theta) SetAxis(*group.mutable_t_axis(), *axes.theta);
  group.set_draft_mode(draft);
  group.set_tool_type(tool);
  group.set_mat_mode(matMode);
  return group;
}

Axes WithXY(const Axes& axes, const Axis& xy) {
  Axes changed = axes;
  changed.xy = xy;
  return changed;
}

nb::PBSpeedGroup TemplateGroup(const Axis& x, const Axis& y, const Axis& z, const Axis& theta) {
  nb::PBSpeedGroup group;
  SetAxis(*group.mutable_x_axis(), x);
  SetAxis(*group.mutable_y_axis(), y);
  SetAxis(*group.mutable_za_axis(), z);
  SetAxis(*group.mutable_zb_axis(), z);
  SetAxis(*group.mutable_t_axis(), theta);
  return group;
}

struct DefaultToolSetting {
  nm::PBToolType tool;
  bool rocThreshold;
  bool tBias;
  bool tanTheta;
  bool offsetsUnset;
  float liftThreshold;
};

// Every entry centres the blade; the wheel and blade tools leave their offsets to the
// machine's stored values (NaN), the knife-like tools have none.
constexpr DefaultToolSetting kDefaultToolSettings[] = {
    {nm::DRAG_KNIFE_TT, false, false, false, false, 0.0f},
    {nm::DEEP_CUT_TT, false, false, false, false, 0.0f},
    {nm::AUTO_CUTOFF_TOOL_TT, false, false, false, false, 0.0f},
    {nm::DEBOSSING_TOOL_TT, false, false, false, false, 0.0f},
    {nm::ENGRAVE_TOOL_TT, false, false, false, false, 0.0f},
    {nm::CORVEL_FINE_TOOL_TT, false, false, false, false, 0.0f},
    {nm::CORVEL_REGULAR_TOOL_TT, false, false, false, false, 0.0f},
    {nm::CORVEL_BOLD_TOOL_TT, false, false, false, false, 0.0f},
    {nm::ROLLING_BLADE_TT, false, true, true, true, 0.19198599f},
    {nm::SCORING_WHEEL_TT, true, false, true, true, 0.035f},
    {nm::DOUBLE_SCORING_WHEEL_TT, true, false, true, true, 0.035f},
    {nm::WAVE_TOOL_TT, true, true, true, true, 0.03f},
    {nm::PERFORATION_WHEEL_TT, true, true, true, true, 0.03f},
    {nm::TANGENTIAL_BLADE_TT, true, false, true, true, 0.035f},
};

bool HoldsTool(const nb::PBToolSettingsZTS& settings, nm::PBToolType tool) {
  return std::any_of(settings.known_settings().begin(), settings.known_settings().end(),
                     [tool](const nb::PBToolSetting& setting) { return setting.tool() == tool; });
}

}  // namespace

void AddDragKnifeSpeedGroups(nb::PBSpeedSettingsZTS& settings) {
  const Axes normal = WithXY(kBase, {4.1f, 12.0f, 20.0f, 200.0f});
  AddGroup(settings, nm::DRAG_KNIFE_TT, nb::MAT_MODE_NORMAL_MAT, normal);
  AddGroup(settings, nm::PEN_DT_TT, nb::MAT_MODE_NORMAL_MAT, normal);
  AddGroup(settings, nm::STYLUS_TT, nb::MAT_MODE_NORMAL_MAT, normal);
  // Cutting without a mat runs faster than with one: the knife goes from 4.1 to 8.0 in velocity
  // and from 20 to 100 in acceleration, pen and stylus only to 6.0 and 50.
  AddGroup(settings, nm::DRAG_KNIFE_TT, nb::MAT_MODE_MAT_LESS, WithXY(kBase, {8.0f, 12.0f, 100.0f, 200.0f}));
  const Axes matlessDrawing = WithXY(kBase, {6.0f, 12.0f, 50.0f, 200.0f});
  AddGroup(settings, nm::PEN_DT_TT, nb::MAT_MODE_MAT_LESS, matlessDrawing);
  AddGroup(settings, nm::STYLUS_TT, nb::MAT_MODE_MAT_LESS, matlessDrawing);
}

// Z has zeros for its move values, and the bold pen runs at half the cut velocity of the other
// two: 1.0 against 2.0 in xy and 2.0 against 4.0 in Z.
void AddCorvelPenSpeedGroups(nb::PBSpeedSettingsZTS& settings) {
  constexpr Axis kPenXY{2.0f, 4.0f, 13.0f, 38.6f};
  constexpr Axis kPenZ{4.0f, 0.0f, 20.0f, 0.0f};
  constexpr Axes kPen{kPenXY, kPenZ, kPenZ, std::nullopt};
  constexpr Axis kBoldXY{1.0f, 4.0f, 13.0f, 38.6f};
  constexpr Axis kBoldZ{2.0f, 0.0f, 20.0f, 0.0f};
  constexpr Axes kBoldPen{kBoldXY, kBoldZ, kBoldZ, std::nullopt};
  AddGroup(settings, nm::CORVEL_FINE_TOOL_TT, nb::MAT_MODE_NORMAL_MAT, kPen);
  AddGroup(settings, nm::CORVEL_REGULAR_TOOL_TT, nb::MAT_MODE_NORMAL_MAT, kPen);
  AddGroup(settings, nm::CORVEL_BOLD_TOOL_TT, nb::MAT_MODE_NORMAL_MAT, kBoldPen);
}

void AddToolSpeedGroups(nb::PBSpeedSettingsZTS& settings) {
  constexpr Axes kTangentialBlade{{3.5f, 4.0f, 11.0f, 38.6f}, kBaseZ, {2.5f, 4.0f, 13.0f, 38.6f}, kBaseTheta};
  AddGroup(settings, nm::ROLLING_BLADE_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  AddGroup(settings, nm::SCORING_WHEEL_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  AddGroup(settings, nm::TANGENTIAL_BLADE_TT, nb::MAT_MODE_NORMAL_MAT, kTangentialBlade);
  AddGroup(settings, nm::PERFORATION_WHEEL_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  AddGroup(settings, nm::WAVE_TOOL_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  AddGroup(settings, nm::DEBOSSING_TOOL_TT, nb::MAT_MODE_NORMAL_MAT, kPressingTool);
  AddGroup(settings, nm::ENGRAVE_TOOL_TT, nb::MAT_MODE_NORMAL_MAT, kPressingTool);
  AddCorvelPenSpeedGroups(settings);
}

void AddSpeedGroupsFromTemplate(nb::PBSpeedSettingsZTS& settings, const nb::PBSpeedGroup& group) {
  const nb::PBSpeedValues& x = group.x_axis();
  // Checked before anything is cleared, so a rejected template leaves the settings as they were.
  // Only x is looked at, which is why the Tamsel template passes with a theta of zeros.
  if (x.cut_vel() <= 0.0f || x.move_vel() <= 0.0f || x.cut_accel() <= 0.0f || x.move_accel() <= 0.0f) return;
  // Both clears run before the template is copied, so `group` must not be a part of `settings`.
  settings.clear_current_speed_group();
  settings.clear_known_speed_groups();
  for (const nm::PBToolType tool : {nm::DRAG_KNIFE_TT, nm::PEN_DT_TT, nm::STYLUS_TT}) {
    for (const nb::PBMatMode matMode :
         {nb::MAT_MODE_NORMAL_MAT, nb::MAT_MODE_NORMAL_MAT_DRAFT, nb::MAT_MODE_MAT_LESS}) {
      nb::PBSpeedGroup& copy = *settings.add_known_speed_groups();
      // The copy replaces the whole group, so tool type and mat mode have to be set after it.
      // Three tools times three mat modes give nine groups.
      copy = group;
      copy.set_tool_type(tool);
      copy.set_mat_mode(matMode);
    }
  }
  AddCorvelPenSpeedGroups(settings);
  AddToolSpeedGroups(settings);
}

void AddOrvidaSpeedGroups(nb::PBSpeedSettingsZTS& settings) {
  constexpr bool kDraftMode = true;
  AddGroup(settings, nm::DRAG_KNIFE_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  const nb::PBSpeedGroup draftKnife =
      AddGroup(settings, nm::DRAG_KNIFE_TT, nb::MAT_MODE_NORMAL_MAT_DRAFT, kDraftAxes, kDraftMode);
  AddGroup(settings, nm::PEN_DT_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  // The pen lifts its second Z axis at normal speed even in draft.
  Axes draftPen = kDraftAxes;
  draftPen.zb = kBaseZ;
  AddGroup(settings, nm::PEN_DT_TT, nb::MAT_MODE_NORMAL_MAT_DRAFT, draftPen, kDraftMode);
  AddGroup(settings, nm::STYLUS_TT, nb::MAT_MODE_NORMAL_MAT, kBase);
  AddGroup(settings, nm::STYLUS_TT, nb::MAT_MODE_NORMAL_MAT_DRAFT, kDraftAxes, kDraftMode);
  AddToolSpeedGroups(settings);
  *settings.mutable_current_speed_group() = draftKnife;
}

void AddLirretSpeedGroups(nb::PBSpeedSettingsZTS& settings, bool xl) {
  // The XL machine's longer X axis takes a faster cut.
  const float xVelocity = xl ? 4.0f : 3.0f;
  AddSpeedGroupsFromTemplate(
      settings, TemplateGroup({xVelocity, xVelocity, 13.0f, 38.6f}, {4.0f, 4.0f, 13.0f, 38.6f}, kBaseZ, kBaseTheta));
}

void AddTamselSpeedGroups(nb::PBSpeedSettingsZTS& settings) {
  constexpr Axis kXY{18.0f, 18.0f, 200.0f, 300.0f};
  AddSpeedGroupsFromTemplate(settings,
                             TemplateGroup(kXY, kXY, {11.0f, 11.0f, 225.0f, 225.0f}, {0.0f, 0.0f, 0.0f, 0.0f}));
  // Has to run after the template has been copied out: it raises the knife's x and y cut
  // acceleration from 200 to 300 in its three mat modes and leaves pen and stylus at 200.
  for (nb::PBSpeedGroup& group : *settings.mutable_known_speed_groups()) {
    if (group.tool_type() != nm::DRAG_KNIFE_TT) continue;
    group.mutable_x_axis()->set_cut_accel(kTamselKnifeCutAcceleration);
    group.mutable_y_axis()->set_cut_accel(kTamselKnifeCutAcceleration);
  }
  AddCorvelPenSpeedGroups(settings);
}

void FillDefaultSpeedGroups(nb::PBSpeedSettingsZTS& settings, int machineType) {
  // Clears the known groups only. The current group is then set by the Orvida builder, cleared by
  // the template builder behind Lirret, Tamsel and Zubrin, and left alone for other types.
  settings.clear_known_speed_groups();
  switch (machineType) {
    case nm::ORVIDA_MT: AddOrvidaSpeedGroups(settings); break;
    case nm::LIRRET_MT: AddLirretSpeedGroups(settings, false); break;
    case nm::TAMSEL_MT: AddTamselSpeedGroups(settings); break;
    case nm::BRELLOC_MT:
      AddDragKnifeSpeedGroups(settings);
      AddCorvelPenSpeedGroups(settings);
      AddToolSpeedGroups(settings);
      break;
    case nm::QUORVIN_MT:
      AddDragKnifeSpeedGroups(settings);
      AddCorvelPenSpeedGroups(settings);
      break;
    case nm::ZUBRIN_MT:
      // This builder goes first, because the template step inside it clears the known groups and
      // would drop anything added before it.
      AddTamselSpeedGroups(settings);
      AddCorvelPenSpeedGroups(settings);
      AddToolSpeedGroups(settings);
      break;
    case nm::LIRRETXL_MT: AddLirretSpeedGroups(settings, true); break;
    default: break;
  }
}

void AddDefaultToolSettings(nb::PBToolSettingsZTS& settings) {
  for (const DefaultToolSetting& entry : kDefaultToolSettings) {
    // An entry the settings already hold wins over the table, whatever its values. Starting empty,
    // all 14 are added; a second call adds none.
    if (HoldsTool(settings, entry.tool)) continue;
    nb::PBToolSetting& setting = *settings.add_known_settings();
    setting.set_tool(entry.tool);
    setting.set_roc_threshold_enabled(entry.rocThreshold);
    setting.set_t_bias_enabled(entry.tBias);
    setting.set_centered_bl(true);
    setting.set_tan_theta(entry.tanTheta);
    const float offset = entry.offsetsUnset ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
    setting.set_parallel_offset(offset);
    setting.set_lagging_offset(offset);
    setting.set_lift_threshold(entry.liftThreshold);
  }
  // Runs on every call, so a repeated call makes the first knife entry current again, even one
  // that was held before and has other values than the table.
  for (const nb::PBToolSetting& setting : settings.known_settings()) {
    if (setting.tool() == nm::DRAG_KNIFE_TT) {
      *settings.mutable_current_setting() = setting;
      break;
    }
  }
}
