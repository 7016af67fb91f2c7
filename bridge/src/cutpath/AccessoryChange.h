// Whether the user must swap a tool between two paths of a grouped execution: a
// different tool (CompareExecutionGroups), or a change into, out of or within the
// pen-tip line types (CompareGroupsByToolFamily). Either stops the cut for an accessory
// change.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "cutpath/ToolMaps.h"

bool CompareExecutionGroups(const NativeModel::Bridge::PBMatPathData& next,
                            const NativeModel::Bridge::PBMatPathData& previous, const LineToolMap& lineTools,
                            const MountedToolMap& mountedTools, int machineType);

bool CompareGroupsByToolFamily(const NativeModel::Bridge::PBMatPathData& next,
                               const NativeModel::Bridge::PBMatPathData& previous);
