// The three ways into the path conversion: the host's preview of one path (method
// action 32), one path of a calibration or of a head move, and one path of a mat cut,
// which carries the blade angle over from the path before it.
//
// PBPathToPointsExportAlgorithm chooses the conversion: 2 drag-knife compensation with
// the blade offset, 5 the same with offset 0, 3 curves flattened, anything else curves
// kept (DrawVectorEmission.h, DragKnifeCompensation.h).
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"
#include "cutpath/PathPoint.h"

// Fills the envelope's draw_vectors (replacing them) and its message with their path
// text; the tool is the stylus (every move touches down), the blade angle unknown.
void PathToDrawVectors(const std::string& path, double bladeOffset, int algorithm,
                       NativeModel::Bridge::PBCommonBridge& envelope, double tolerance);

// Replaces the vectors of `vectors` with those of `path`. `bladeAngle` comes in as the
// blade's travel angle before the path and goes out as the angle after it;
// `bladeAngleKnown` is set by the drag-knife conversion. Long pieces are split while
// flattening for the drag knife from machine type 11 on.
void AppendDrawVectors(const std::string& path, bool honourStart, double& bladeAngle, bool& bladeAngleKnown,
                       int algorithm, int tool, double bladeOffset, double tolerance,
                       NativeModel::Bridge::PBDrawVectors& vectors, int machineType);

// As AppendDrawVectors, the blade standing where the previous path's vectors left it;
// before the first path of a mat it stands at 0 degrees on the machines that start
// so (types 12, 14, 15, 19) and is unknown on the others.
void AppendDrawVectorsAfter(const std::string& path, bool honourStart, int algorithm, int tool,
                            NativeModel::Bridge::PBDrawVectors& vectors,
                            const NativeModel::Bridge::PBDrawVectors& previousVectors, double bladeOffset,
                            double tolerance, int machineType);

// (x + 0.125 cos a, y + 0.125 sin a) for a in degrees, without flipping the y axis.
PathPoint OffsetPointAlongAngle(const PathPoint& point, double degrees);
