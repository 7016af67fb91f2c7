// The speed groups and tool settings that a tangential-tool machine (types 11 to 16 and
// 19) carries from construction on, before the host has sent any of its own. Groups
// are picked later by tool type and mat mode (FindSpeedGroup), settings by tool type
// (FindToolSetting); both lookups take the first match, so the order built here is the
// order that wins.
#pragma once

#include "NativeModel.Bridge.pb.h"

// Clears the known groups and appends the defaults of the machine type; a type without
// defaults (17, 18, 20 and above, and every type below 11) is left with none.
void FillDefaultSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings, int machineType);

// Appends the default tool settings and makes the drag-knife entry the current one.
// Settings already held for a tool are kept and not appended again: constructors of a
// family and of its base both ask for the defaults, and the host should see each tool
// once.
void AddDefaultToolSettings(NativeModel::Bridge::PBToolSettingsZTS& settings);

// The builders the machine types combine; each appends to the known groups.
void AddDragKnifeSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings);
// The three Corvel pens, which have no theta axis.
void AddCorvelPenSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings);
// The wheel, blade, engrave and deboss tools, then the Corvel pens.
void AddToolSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings);
// Replaces every group by copies of `group` for the knife, pen and stylus in the three
// mat modes, then adds the pens and tools. A template whose x axis holds a value of 0 or
// less (an absent axis counts as zeros) changes nothing.
void AddSpeedGroupsFromTemplate(NativeModel::Bridge::PBSpeedSettingsZTS& settings,
                                const NativeModel::Bridge::PBSpeedGroup& group);
// Knife, pen and stylus in normal and draft mode, then the tools; the draft knife group
// becomes the current one.
void AddOrvidaSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings);
void AddLirretSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings, bool xl);
void AddTamselSpeedGroups(NativeModel::Bridge::PBSpeedSettingsZTS& settings);
