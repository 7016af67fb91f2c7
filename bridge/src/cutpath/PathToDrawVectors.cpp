/*
 * Converts one path text into a message of draw vectors, by drag-knife compensation for two of the
 * algorithms and by a plain reading of the points for the others. The preview entry starts with an
 * unknown blade angle and also returns the vectors as text. The cutting entries hand the blade
 * angle on: AppendDrawVectorsAfter takes it from the previous message, and AppendDrawVectors
 * stores it as the entry angle, converts, has the angles set and reads back the exit angle.
 */
#include "cutpath/PathToDrawVectors.h"

#include <cmath>
#include <numbers>

#include "cutpath/DragKnifeCompensation.h"
#include "cutpath/DrawVectorEmission.h"
#include "cutpath/PathTextReaders.h"

namespace nb = NativeModel::Bridge;

namespace {

// How far OffsetPointAlongAngle moves a point.
constexpr double kOrientationReach = 0.125;
// From this machine type on, long pieces are split while flattening for the drag knife.
constexpr int kFirstLongPieceSplittingMachineType = NativeModel::ORVIDA_MT;

bool UsesDragKnife(int algorithm) {
  return algorithm == nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET || algorithm == nb::PTP_FORCE_USE_DRAGKNIFE_ZERO_OFFSET;
}

double DragKnifeOffset(int algorithm, double bladeOffset) {
  return algorithm == nb::PTP_FORCE_USE_DRAGKNIFE_ZERO_OFFSET ? 0.0 : bladeOffset;
}

// The conversions that are not drag-knife ones.
void EmitPlainConversion(const std::string& path, int algorithm, int tool, double tolerance,
                         nb::PBDrawVectors& vectors) {
  const PathPointList points =
      algorithm == nb::PTP_FORCE_NO_OFFSET_NO_CURVES ? ReadFlattenedPathPoints(path, tolerance) : ReadPathPoints(path);
  EmitDrawVectors(points, vectors, tool);
}

// The machines whose blade stands at 0 degrees before a mat's first path.
bool StartsBladeAtZero(int machineType) {
  return machineType == NativeModel::LIRRET_MT || machineType == NativeModel::LIRRETXL_MT ||
         machineType == NativeModel::BRELLOC_MT || machineType == NativeModel::QUORVIN_MT;
}

}  // namespace

void PathToDrawVectors(const std::string& path, double bladeOffset, int algorithm, nb::PBCommonBridge& envelope,
                       double tolerance) {
  nb::PBDrawVectors vectors;
  if (UsesDragKnife(algorithm)) {
    bool bladeAngleKnown = false;
    ConvertPathWithDragKnifeOffset(path, bladeAngleKnown, DragKnifeOffset(algorithm, bladeOffset), vectors,
                                   NativeModel::DRAG_KNIFE_TT, false, tolerance, 0.0, true);
  } else {
    EmitPlainConversion(path, algorithm, NativeModel::STYLUS_TT, tolerance, vectors);
  }
  // The text has to be made before the move on the next line, after which the contents of vectors
  // can't be relied on.
  envelope.set_message(DrawVectorsToPathText(vectors));
  *envelope.mutable_draw_vectors() = std::move(vectors);
}

void AppendDrawVectors(const std::string& path, bool honourStart, double& bladeAngle, bool& bladeAngleKnown,
                       int algorithm, int tool, double bladeOffset, double tolerance, nb::PBDrawVectors& vectors,
                       int machineType) {
  // Clears the repeated field alone; other fields already set in the message are not reset here.
  vectors.clear_vectors();
  vectors.set_blade_angle(bladeAngle);
  vectors.set_in_blade_angle(bladeAngle);
  // Saved first because the drag-knife conversion may change bladeAngleKnown, while the angle step
  // below needs its value from before the path.
  const bool knownOnEntry = bladeAngleKnown;
  if (UsesDragKnife(algorithm)) {
    ConvertPathWithDragKnifeOffset(path, bladeAngleKnown, DragKnifeOffset(algorithm, bladeOffset), vectors, tool,
                                   honourStart, tolerance, bladeAngle,
                                   machineType >= kFirstLongPieceSplittingMachineType);
  } else {
    EmitPlainConversion(path, algorithm, tool, tolerance, vectors);
  }
  SetDrawVectorBladeAngles(vectors, !knownOnEntry);
  bladeAngle = vectors.out_blade_angle();
}

void AppendDrawVectorsAfter(const std::string& path, bool honourStart, int algorithm, int tool,
                            nb::PBDrawVectors& vectors, const nb::PBDrawVectors& previousVectors, double bladeOffset,
                            double tolerance, int machineType) {
  // When the angle is unknown, this 0 is still stored as the entry angle; only the flag tells it
  // from a real 0 degrees.
  double bladeAngle = 0.0;
  bool bladeAngleKnown = false;
  // The test is on the vector count, so a message without vectors counts as no previous path.
  if (previousVectors.vectors_size() > 0) {
    bladeAngle = previousVectors.out_blade_angle();
    bladeAngleKnown = true;
  } else if (StartsBladeAtZero(machineType)) {
    bladeAngleKnown = true;
  }
  AppendDrawVectors(path, honourStart, bladeAngle, bladeAngleKnown, algorithm, tool, bladeOffset, tolerance, vectors,
                    machineType);
}

// At 90 degrees (1, 1) becomes (1, 1.125) up to rounding, which is down the mat because y grows
// downward; travel angles turn the other way.
PathPoint OffsetPointAlongAngle(const PathPoint& point, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  return {point.kind, point.x + kOrientationReach * std::cos(radians), point.y + kOrientationReach * std::sin(radians)};
}
