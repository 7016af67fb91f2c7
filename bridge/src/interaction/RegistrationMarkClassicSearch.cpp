// The classic search: ten measurements. The top and left edges are crossed forward and
// backwards first; half the difference (the shim) is half the frame line as the sensor
// sees it, and every later point is moved by it onto the middle of the line before
// the lines are fitted.
#include <algorithm>
#include <cmath>

#include "base/BridgeRunning.h"
#include "interaction/PointMessages.h"
#include "interaction/RegistrationMarkSearch.h"

namespace nb = NativeModel::Bridge;
namespace math = brivex::util::math;

namespace {

// Every scan line is this long.
constexpr double kTravel = 0.75;
// Degrees per radian as the provisional corner's angle uses it (single precision).
constexpr double kDiagonalDegreesPerRadian = 57.29578;
// From this machine type on, the shims correct the bottom and right points across their
// lines; older machines correct them along.
constexpr int kFirstAcrossShimMachineType = 12;

// State of one search, used for a single Run. It keeps references to the mark, the offset message
// and the measuring function, so all three must outlive it.
class ClassicSearch {
 public:
  ClassicSearch(const RegistrationMark& mark, IInteraction* interaction, int repeatCount, nb::PBFiducialOffset& offset,
                const EdgeMeasurementFn& measure)
      : mMark(mark), mInteraction(interaction), mRepeatCount(repeatCount), mOffset(offset), mMeasure(measure) {}

  // Each step aims with the points found before it, so the measurements cannot be reordered. On
  // false the message keeps what was stored up to the failing measurement, and no fit is made.
  bool Run(int machineType) {
    const double X = mMark.x;
    const double Y = mMark.y;
    const double W = mMark.OuterWidth();
    const double H = mMark.OuterHeight();
    const double pad = mMark.padding;
    // A quarter of the shorter side is the distance of the first scan lines from the corner: a 4
    // by 3 mark gives q = 0.75.
    const float q = 0.25f * static_cast<float>(std::min(W, H));
    // How far a scan reaches inside the outer edge: across the frame line and three quarters of
    // the padding, short of the image. Padding 0.1 and line width 0.05 give 0.125.
    const float e = 0.75f * static_cast<float>(pad) + static_cast<float>(mMark.lineWidth);
    // Has to be set before the first measurement, because Measure hands it on as the lane offset.
    mLane = q;
    auto* client = mOffset.mutable_fiducial_reported_by_client();
    SetPoint(client->mutable_point(), {X, Y});
    client->mutable_size()->set_width(W);
    client->mutable_size()->set_height(H);

    _POINTDOUBLE f1, f1b, f2, f2b, f3, f4, f5, f6, f7, f8;
    _POINTDOUBLE to{X + q, Y + e};
    if (!Measure(1, false, {to.x, to.y - kTravel}, to, {X + q, Y}, &nb::PBFiducialOffset::mutable_ideal_point_1,
                 &nb::PBFiducialOffset::mutable_sensor_found_point_1, f1)) {
      return false;
    }
    // The way back starts inside the frame and crosses the same line outwards, placed by the y
    // just found rather than by the printed one.
    to = {f1.x, f1.y + e - kTravel};
    if (!Measure(1, true, {f1.x, f1.y + e}, to, to, &nb::PBFiducialOffset::mutable_ideal_point_1b,
                 &nb::PBFiducialOffset::mutable_sensor_found_point_1b, f1b)) {
      return false;
    }
    to = {X + e, Y + q};
    if (!Measure(2, false, {to.x - kTravel, to.y}, to, {X, Y + q}, &nb::PBFiducialOffset::mutable_ideal_point_2,
                 &nb::PBFiducialOffset::mutable_sensor_found_point_2, f2)) {
      return false;
    }
    to = {f2.x + e - kTravel, f2.y};
    if (!Measure(2, true, {f2.x + e, f2.y}, to, to, &nb::PBFiducialOffset::mutable_ideal_point_2b,
                 &nb::PBFiducialOffset::mutable_sensor_found_point_2b, f2b)) {
      return false;
    }

    // With the top edge found at y = 2.00 forwards and 2.06 backwards, yShim is 0.03 and f1.y
    // moves to 2.03. The backward points serve only this difference and the message; the fit does
    // not take them.
    const float xShim = static_cast<float>((f2b.x - f2.x) / 2.0);
    const float yShim = static_cast<float>((f1b.y - f1.y) / 2.0);
    mOffset.set_x_shim(xShim);
    mOffset.set_y_shim(yShim);
    // Moved before edges 3 and 4 are aimed, since their scan lines are laid out from these
    // corrected points.
    f1.y += yShim;
    f2.x += xShim;

    // Half of what is left up to the right side, but at most q, keeps the second point on the top
    // edge. With X = 1, q = 0.75 and f1.x = 1.75 on a 4 by 3 mark, 1.625 is capped to 0.75 and the
    // scan runs at x = 2.5.
    const double s3 = std::min(((X + W) - f1.x) / 2.0, static_cast<double>(q));
    to = {f1.x + s3, f1.y + pad};
    if (!Measure(3, false, {to.x, to.y - kTravel}, to, to, &nb::PBFiducialOffset::mutable_ideal_point_3,
                 &nb::PBFiducialOffset::mutable_sensor_found_point_3, f3)) {
      return false;
    }
    const double s4 = std::min(((Y + H) - f2.y) / 2.0, static_cast<double>(q));
    to = {f2.x + pad, f2.y + s4};
    if (!Measure(4, false, {to.x - kTravel, to.y}, to, to, &nb::PBFiducialOffset::mutable_ideal_point_4,
                 &nb::PBFiducialOffset::mutable_sensor_found_point_4, f4)) {
      return false;
    }
    // Both points of a line get the same shim, so the line moves sideways without turning. This
    // has to come before the corner and the angle are taken from them.
    f3.y += yShim;
    f4.x += xShim;

    // Where the other three corners should be, from the top-left corner and the top
    // edge's direction.
    _POINTDOUBLE topLeft;
    math::PointIntersection(f1, f3, f2, f4, topLeft);
    const float a = static_cast<float>(math::LineAngle(f3, f1, false));
    const _POINTDOUBLE topRight = math::PointOnCircle(W, a, topLeft, false);
    const _POINTDOUBLE bottomLeft = math::PointOnCircle(H, a + 90.0f, topLeft, false);
    // The diagonal's own angle plus the mark's tilt. For a 4 by 3 mark it is about 36.87 degrees
    // plus a, at a distance of 5 from the top-left corner.
    const float diagonalAngle = static_cast<float>(std::atan(H / W) * kDiagonalDegreesPerRadian + a);
    const _POINTDOUBLE bottomRight = math::PointOnCircle(std::sqrt(W * W + H * H), diagonalAngle, topLeft, false);

    // The right and bottom sides are approached from outside as well, so these four scans travel
    // towards decreasing x or y, and the ideal point lies on the expected edge, not at the end of
    // the scan.
    to = {topRight.x - e, topRight.y + q};
    if (!Measure(5, false, {to.x + kTravel, to.y}, to, {topRight.x, topRight.y + q},
                 &nb::PBFiducialOffset::mutable_ideal_point_5, &nb::PBFiducialOffset::mutable_sensor_found_point_5,
                 f5)) {
      return false;
    }
    to = {bottomLeft.x + q, bottomLeft.y - e};
    if (!Measure(6, false, {to.x, to.y + kTravel}, to, {bottomLeft.x + q, bottomLeft.y},
                 &nb::PBFiducialOffset::mutable_ideal_point_6, &nb::PBFiducialOffset::mutable_sensor_found_point_6,
                 f6)) {
      return false;
    }
    to = {bottomRight.x - q, bottomRight.y - e};
    if (!Measure(7, false, {to.x, to.y + kTravel}, to, {bottomRight.x - q, bottomRight.y},
                 &nb::PBFiducialOffset::mutable_ideal_point_7, &nb::PBFiducialOffset::mutable_sensor_found_point_7,
                 f7)) {
      return false;
    }
    to = {bottomRight.x - e, bottomRight.y - q};
    if (!Measure(8, false, {to.x + kTravel, to.y}, to, {bottomRight.x, bottomRight.y - q},
                 &nb::PBFiducialOffset::mutable_ideal_point_8, &nb::PBFiducialOffset::mutable_sensor_found_point_8,
                 f8)) {
      return false;
    }

    // Subtracted here, where the top and left points had it added: these sides were met from the
    // opposite direction, so the middle of the line lies towards smaller coordinates.
    f5.x -= xShim;
    f7.y -= yShim;
    // With shims of 0.03, type 12 moves f8.x from 5.00 to 4.97 and leaves f8.y alone; type 11 does
    // the reverse. f5 and f7 are corrected the same way for both.
    if (machineType >= kFirstAcrossShimMachineType) {
      f6.y -= yShim;
      f8.x -= xShim;
    } else {
      f6.x -= xShim;
      f8.y -= yShim;
    }
    _POINTDOUBLE topRightFound, bottomLeftFound, bottomRightFound;
    // Each pair runs left to right or top to bottom, which is why the right side is f5, f8 and the
    // bottom f6, f7.
    ComputeFiducialOffset(_SIZEDOUBLE{W, H}, {f1, f3}, {f2, f4}, {f5, f8}, {f6, f7}, topLeft, mMark.lineWidth, pad,
                          topRightFound, bottomLeftFound, bottomRightFound, mOffset);
    return true;
  }

 private:
  // One measurement: its ideal point first, the found point stored as soon as it is in.
  using PointField = NativeModel::PBPoint* (nb::PBFiducialOffset::*)();
  // The two member pointers pick the message fields, so one body serves all ten measurements.
  // After a failure the ideal point is already in the message while the found one is not.
  bool Measure(int edge, bool backwards, const _POINTDOUBLE& from, const _POINTDOUBLE& to, const _POINTDOUBLE& ideal,
               PointField idealField, PointField foundField, _POINTDOUBLE& found) {
    SetPoint((mOffset.*idealField)(), ideal);
    const int result = mMeasure(from, to, mInteraction, edge, backwards, mRepeatCount, mLane, found);
    // A bridge that stopped during a successful measurement also ends the search, and that point
    // is not stored.
    if (result != nb::kSuccess || !IsBridgeRunning()) return false;
    SetPoint((mOffset.*foundField)(), found);
    return true;
  }

  const RegistrationMark& mMark;
  IInteraction* mInteraction;
  int mRepeatCount;
  nb::PBFiducialOffset& mOffset;
  const EdgeMeasurementFn& mMeasure;
  float mLane = 0.0f;
};

}  // namespace

bool ScanRegistrationMarkClassic(const RegistrationMark& mark, IInteraction* interaction, int repeatCount,
                                 nb::PBFiducialOffset& offset, int machineType, const EdgeMeasurementFn& measure) {
  return ClassicSearch(mark, interaction, repeatCount, offset, measure).Run(machineType);
}
