// Small shared rules about tools and speeds: which tools a machine detects and treats
// as blades, the pressure table a tool uses, and the tool setting and speed group a
// device's known ones give.
#pragma once

#include "NativeModel.Bridge.pb.h"

// True on machine types 11 and above for the tools a machine can recognise (blades,
// wheels and the wave, engrave and debossing tools).
bool IsDetectableToolType(int toolType, int machineType);
// Whether blade handling applies: never on the Lirret and Dastro kinds (9, 12, 19);
// otherwise for every tool but pen, stylus and automatic cut-off.
bool IsBladeToolForMachine(int toolType, int machineType);
// The row kind of the stored pressure table a tool uses.
int PressureTableToolType(int toolType, int machineType);

// The known setting of the loaded tool, else the first known one. Throws the text
// "No tool settings detected" when none is known.
NativeModel::Bridge::PBToolSetting& FindToolSetting(NativeModel::Bridge::PBToolSetting& out,
                                                    const NativeModel::Bridge::PBToolSettingsZTS& settings);
// The known group of the tool and mat mode, else of the tool, else the first one. With
// none known, a default group for the tool and mat mode is added and returned.
NativeModel::Bridge::PBSpeedGroup& FindSpeedGroup(NativeModel::Bridge::PBSpeedGroup& out,
                                                  NativeModel::Bridge::PBSpeedSettingsZTS& settings, int toolType,
                                                  int matMode);
