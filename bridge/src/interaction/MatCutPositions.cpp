// Where the carriage ends after a matless cut, and the material the paths need.
#include "interaction/MatCutPositions.h"

#include <algorithm>

#include "base/PointsPerInch.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// The paths' boxes are measured to their strokes' centres: half a blade's reach more.
constexpr double kMaterialMarginPoints = 26.0;
// The distance from the material's end to where the user reaches it, per machine.
constexpr double kBrellocFinishOffset = -2.9;
constexpr double kQuorvinFinishOffset = -2.3;
constexpr double kFinishOffset = -6.5;

}  // namespace

double MatlessFinishY(int machineType, int matMode, double materialHeight, double customDelta) {
  if (matMode != nb::MAT_MODE_MAT_LESS || machineType == nm::LIRRET_MT) return 0.0;
  double y = 0.0;
  if (customDelta > 0) {
    y = materialHeight - customDelta;
  } else {
    double offset = kFinishOffset;
    if (machineType == nm::BRELLOC_MT) offset = kBrellocFinishOffset;
    if (machineType == nm::QUORVIN_MT) offset = kQuorvinFinishOffset;
    y = materialHeight + offset;
  }
  // The move command carries single precision.
  return static_cast<float>(y);
}

nm::PBSize MaterialSizeForPaths(const nb::PBMatPathData& mat) {
  double maxX = 0.0;
  double maxY = 0.0;
  for (const nb::PBMatPathData& path : mat.image_data()) {
    const nm::PBRect& box = path.bounding_box();
    maxX = std::max(maxX, box.point().x() + box.size().width());
    maxY = std::max(maxY, box.point().y() + box.size().height());
  }
  nm::PBSize size;
  size.set_width((maxX + kMaterialMarginPoints) / kPointsPerInch);
  size.set_height((maxY + kMaterialMarginPoints) / kPointsPerInch);
  return size;
}
