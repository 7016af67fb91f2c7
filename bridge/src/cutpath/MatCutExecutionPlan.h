// The execution plan of a mat: its paths prepared (when asked), ordered, converted into
// draw vectors with the settings of the tool that serves each path's line type, the
// vectors numbered across the mat, vector counts per path, per line and for the mat
// entered into the job's progress, and measures of the paths for the host. The plan
// does not group the paths (grouped_executions stays empty).
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "cutpath/MatPathPreparation.h"
#include "cutpath/ToolMaps.h"

// 1; -33 (kInvalidMaterialSetting) when a path's line type has no tool, before anything
// changes; or the preparation's -21. Without a map one is built from the selected tools
// (the first tool of a line type wins). `bladeAngle` receives the forced blade angle
// when the tools force one. Quadrants are counted in stretches of `segmentLength`
// inches of material. With `prepare` the mat is first checked and split
// (ValidateMatPathGroups; encrypted paths without a key stay whole and unconverted).
int GenerateMatCutExecutionPlan(const PathKey& key, const NativeModel::Bridge::PBBridgeSelectedTools& tools,
                                bool restart, int machineType, const LineToolMap* lineTools,
                                NativeModel::Bridge::PBMatPathData& mat, double& bladeAngle,
                                NativeModel::Bridge::PBProgress& progress,
                                NativeModel::Bridge::PBMatCutExecutionPlan& plan, bool prepare, bool keepPathText,
                                int segmentLength);

// Every contour's vectors, each path converted with its line type's tool.
void ConvertMatPathsToDrawVectors(const NativeModel::Bridge::PBBridgeSelectedTools& tools, int machineType,
                                  NativeModel::Bridge::PBMatPathData& mat, double& bladeAngle, bool keepPathText);

// Tools, pass counts and vector totals of the plan's paths, and the progress's
// per-line entries and mat totals. With `restart` and a tangential blade among the
// tools, only that blade's lines are left to cut.
void CollectExecutionPlanTools(NativeModel::Bridge::PBMatCutExecutionPlan& plan, const LineToolMap& lineTools,
                               NativeModel::Bridge::PBProgress& progress, bool restart);

// Width, height, area, length and the summed x and y travel of a path's vectors.
void ComputePathMetrics(NativeModel::Bridge::PBMatPathData& path);
// The move from each path's start to its end, their total, and the mat's summed metrics.
void ComputeSortingDistances(NativeModel::Bridge::PBMatCutExecutionPlan& plan);
