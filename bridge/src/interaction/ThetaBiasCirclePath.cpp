/*
 * Builds the outline of one calibration circle around the origin, places it with a single matrix
 * and writes it as path text. Working around the origin lets the turns and the mirroring act about
 * the circle's own middle.
 */
#include "interaction/ThetaBiasCirclePath.h"

#include <array>

#include "base/PointsPerInch.h"
#include "interaction/StreamNumberText.h"
#include "util/GeometryValues.h"

namespace {

// 4/3 · tan(π/8): the control distance that makes a quarter cubic hug its circle.
constexpr double kFourThirds = 1.3333333333333333;
constexpr double kTanEighthTurn = 0.41421356237309515;
constexpr int kDigits = 7;

}  // namespace

std::string BuildCirclePath(bool ccw, bool turnedOver, float radius, float x, float y, float startAngleRadians) {
  const float r = static_cast<float>(radius * kPointsPerInch);
  // For a radius of 36 points the control distance is 36 · 0.5523, about 19.88.
  const double k = r * kFourThirds * kTanEighthTurn;
  // A start point and four groups of two controls and an end point. The last point repeats the
  // first, which closes the circle.
  const std::array<_POINTDOUBLE, 13> points = {{{0, -r},
                                                {k, -r},
                                                {r, -k},
                                                {r, 0},
                                                {r, k},
                                                {k, r},
                                                {0, r},
                                                {-k, r},
                                                {-r, k},
                                                {-r, 0},
                                                {-r, -k},
                                                {-k, -r},
                                                {0, -r}}};
  _MATRIXDOUBLE placement;
  placement.Rotate(startAngleRadians);
  // Mirroring x reverses the direction in which the circle is travelled; its shape stays the same.
  if (ccw) placement.Scale(-1.0, 1.0);
  if (turnedOver) placement.RotateDegrees(180.0);
  // Comes last, since an earlier move would be turned and mirrored too.
  placement.Translate(static_cast<double>(x) * kPointsPerInch, static_cast<double>(y) * kPointsPerInch);

  std::string path;
  for (size_t i = 0; i < points.size(); ++i) {
    const _POINTDOUBLE placed = points[i].ApplyTransform(placement);
    path += i == 0 ? " M " : " ";
    path += StreamNumberText(placed.x, kDigits) + " " + StreamNumberText(placed.y, kDigits);
    if (i == 0) path += " C";
  }
  return path;
}
