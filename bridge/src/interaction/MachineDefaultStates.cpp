// The machine default states table, family by family.
#include "interaction/MachineDefaultStates.h"

#include <initializer_list>
#include <string>

#include "base/BridgeVersion.h"

namespace {

using NativeModel::PBArtType;
using NativeModel::PBHeadType;
using NativeModel::PBToolType;

// One tool of a machine's table, written out by AddTools. The texts are literals, so rows can be
// copied freely. In every table at most one row per art type is the default; for scoring, the
// Dastro and family tables have none.
struct ToolRow {
  const char* id;
  PBToolType toolType;
  PBHeadType head;
  PBArtType artType;
  const char* api2Name;
  bool isDefault;
};

// Appends a machine without tools and returns a reference into states, which the callers hand on
// to AddTools in the same statement. The art types are copied in the given order, repeats
// included.
NativeModel::PBMachineDefaultState& AddMachine(NativeModel::PBMachineDefaultStates& states, const std::string& id,
                                               NativeModel::PBMachineType type, NativeModel::PBAvailableHeadType heads,
                                               std::initializer_list<PBArtType> artTypes) {
  NativeModel::PBMachineDefaultState& machine = *states.add_available_machines();
  machine.set_id(id);
  machine.set_machine_type(type);
  machine.set_available_heads(heads);
  for (const PBArtType artType : artTypes) machine.add_available_art_types(artType);
  return machine;
}

// Appends the rows to the tools the machine already has. The prefix is put in front of each row's
// id, so "FENRIK2" and "_DRAG" give "FENRIK2_DRAG"; tables with full ids leave it empty. fastMode
// applies to every row of the call.
void AddTools(NativeModel::PBMachineDefaultState& machine, std::initializer_list<ToolRow> rows,
              const std::string& idPrefix = "", bool fastMode = false) {
  for (const ToolRow& row : rows) {
    NativeModel::PBToolTypeState& tool = *machine.add_available_tools();
    tool.set_id(idPrefix + row.id);
    tool.set_tool_type(row.toolType);
    tool.set_head_type(row.head);
    tool.set_art_type(row.artType);
    tool.set_api2_name(row.api2Name);
    tool.set_is_default_for_art_type(row.isDefault);
    tool.set_fast_mode_capable(fastMode);
  }
}

// Short names that keep each table row on one line.
constexpr PBHeadType A = NativeModel::CLAMP_A_HT;
constexpr PBHeadType B = NativeModel::CLAMP_B_HT;
constexpr PBArtType CUT = NativeModel::CUT_ART_TYPE;
constexpr PBArtType DRAW = NativeModel::DRAW_ART_TYPE;
constexpr PBArtType SCORE = NativeModel::SCORE_ART_TYPE;

// Both Lirret machines use this table without a prefix, so their tool ids are identical. The rows
// live as long as the program, because the array behind a namespace-scope initializer_list lasts
// as long as the list itself.
const std::initializer_list<ToolRow> kLirretTools = {
    {"LIRRET_DRAG", NativeModel::DRAG_KNIFE_TT, A, CUT, "dragKnife", true},
    {"LIRRET_DEEP", NativeModel::DEEP_CUT_TT, A, CUT, "deepCut", false},
    {"LIRRET_FELT_PEN", NativeModel::PEN_DT_TT, A, DRAW, "feltPen", true},
};

// Two rows share the id "ORVIDA_ROLLING" (rolling and tangential blade); hosts
// match them by tool type.
const std::initializer_list<ToolRow> kOrvidaTools = {
    {"ORVIDA_DRAG", NativeModel::DRAG_KNIFE_TT, B, CUT, "dragKnife", true},
    {"ORVIDA_DEEP", NativeModel::DEEP_CUT_TT, B, CUT, "deepCut", false},
    {"ORVIDA_ROLLING", NativeModel::ROLLING_BLADE_TT, B, CUT, "rollingBlade", false},
    {"ORVIDA_ROLLING", NativeModel::TANGENTIAL_BLADE_TT, B, CUT, "tangentialBlade", false},
    {"ORVIDA_SCORING_WHEEL", NativeModel::SCORING_WHEEL_TT, B, SCORE, "scoringWheel", true},
    {"ORVIDA_DOUBLE_SCORING_WHEEL", NativeModel::DOUBLE_SCORING_WHEEL_TT, B, SCORE, "doubleScoringWheel", false},
    {"ORVIDA_STYLUS", NativeModel::STYLUS_TT, A, SCORE, "score", false},
    {"ORVIDA_PEN", NativeModel::PEN_DT_TT, A, DRAW, "feltPen", true},
    {"ORVIDA_PERF", NativeModel::PERFORATION_WHEEL_TT, B, NativeModel::PERFORATE_ART_TYPE, "perfTool", true},
    {"ORVIDA_DEBOSSING", NativeModel::DEBOSSING_TOOL_TT, B, NativeModel::DEBOSS_ART_TYPE, "debossingTool", true},
    {"ORVIDA_ETCH", NativeModel::ENGRAVE_TOOL_TT, B, NativeModel::ENGRAVE_ART_TYPE, "etchTool", true},
    {"ORVIDA_WAVE", NativeModel::WAVE_TOOL_TT, B, NativeModel::WAVE_ART_TYPE, "waveTool", true},
};

// The same four tools as in kFamilyTools, but all in clamp A, since this machine is listed with
// that clamp alone. The family table puts both knives in clamp B, so the two cannot be merged.
const std::initializer_list<ToolRow> kDastroTools = {
    {"DASTRO_DRAG", NativeModel::DRAG_KNIFE_TT, A, CUT, "dragKnife", true},
    {"DASTRO_DEEP", NativeModel::DEEP_CUT_TT, A, CUT, "deepCut", false},
    {"DASTRO_STYLUS", NativeModel::STYLUS_TT, A, SCORE, "score", false},
    {"DASTRO_PEN", NativeModel::PEN_DT_TT, A, DRAW, "feltPen", true},
};

// The older families share one tool set; their ids carry the family's prefix.
const std::initializer_list<ToolRow> kFamilyTools = {
    {"_DRAG", NativeModel::DRAG_KNIFE_TT, B, CUT, "dragKnife", true},
    {"_DEEP", NativeModel::DEEP_CUT_TT, B, CUT, "deepCut", false},
    {"_STYLUS", NativeModel::STYLUS_TT, A, SCORE, "score", false},
    {"_PEN", NativeModel::PEN_DT_TT, A, DRAW, "feltPen", true},
};

// Three art types, each named twice; a machine filled from this list therefore carries six
// entries. The order is passed on as written.
const std::initializer_list<PBArtType> kSixArtTypes = {CUT, DRAW, SCORE, SCORE, DRAW, CUT};

}  // namespace

// Adds seven machines to states and never clears it, so it expects an empty message: a second call
// on the same one would list each machine twice. The bridge version as id ties the table to the
// build that wrote it.
void FillMachineDefaultStates(NativeModel::PBMachineDefaultStates& states) {
  states.set_id(kBridgeVersion);

  // The two Lirret models share the id "LIRRET" as well as their tools, so only the machine type
  // tells the entries apart.
  AddTools(AddMachine(states, "LIRRET", NativeModel::LIRRET_MT, NativeModel::CLAMP_A_AHT, {DRAW, CUT}), kLirretTools);
  AddTools(AddMachine(states, "LIRRET", NativeModel::LIRRETXL_MT, NativeModel::CLAMP_A_AHT, {DRAW, CUT}), kLirretTools);
  AddTools(AddMachine(states, "ORVIDA", NativeModel::ORVIDA_MT, NativeModel::CLAMP_A_B_AHT,
                      {SCORE, DRAW, NativeModel::DEBOSS_ART_TYPE, NativeModel::ENGRAVE_ART_TYPE,
                       NativeModel::WAVE_ART_TYPE, NativeModel::PERFORATE_ART_TYPE, CUT}),
           kOrvidaTools);
  AddTools(AddMachine(states, "DASTRO", NativeModel::DASTRO_MT, NativeModel::CLAMP_A_AHT, kSixArtTypes), kDastroTools);

  // The prefix serves twice, as the machine's id and as the start of its tool ids, which keeps the
  // two in step.
  struct Family {
    const char* prefix;
    NativeModel::PBMachineType type;
    bool fastMode;
  };
  // Of all the machines only the last of these three gets tools marked as capable of fast mode;
  // the others pass false or leave it at the default.
  for (const Family& family :
       {Family{"ULMAR", NativeModel::ULMAR_MT, false}, Family{"FENRIK", NativeModel::FENRIK_MT, false},
        Family{"FENRIK2", NativeModel::FENRIK2_MT, true}}) {
    AddTools(AddMachine(states, family.prefix, family.type, NativeModel::CLAMP_A_B_AHT, kSixArtTypes), kFamilyTools,
             family.prefix, family.fastMode);
  }
}
