// The current search: eight edge points, four from outside the frame and four more
// measured twice, so that every final measurement travels towards increasing x or y
// and the sensor's lag along its travel is the same on opposite sides.
#include "interaction/RegistrationMarkSearch.h"

#include <cmath>

#include "interaction/PointMessages.h"

namespace {

// How far beyond the frame line each scan starts.
constexpr double kScanReach = 0.75;
// Edge points are taken this far in from the mark's corners.
constexpr double kCornerInset = 0.5;
// Lanes of the grid pattern are this far apart.
constexpr float kLaneOffset = 0.5f;
// The second measurement of an edge starts this share of the border inside the first hit.
constexpr double kReturnShare = 0.75;

_POINTDOUBLE Plus(const _POINTDOUBLE& p, double dx, double dy) { return {p.x + dx, p.y + dy}; }

_POINTDOUBLE UnitFrom(const _POINTDOUBLE& from, const _POINTDOUBLE& to) {
  return _POINTDOUBLE{to.x - from.x, to.y - from.y}.Normalized();
}

class CurrentSearch {
 public:
  CurrentSearch(const RegistrationMark& mark, IInteraction* interaction, int repeatCount, RegistrationResult& result,
                const EdgePointProbeFn& probe)
      : mMark(mark), mInteraction(interaction), mRepeatCount(repeatCount), mResult(result), mProbe(probe) {}

  bool Run() {
    const double X = mMark.x;
    const double Y = mMark.y;
    const double W = mMark.OuterWidth();
    const double H = mMark.OuterHeight();
    const double m = mMark.Border();
    const double d = Travel();
    mResult.clientRect = _RECTDOUBLE(_POINTDOUBLE{X, Y}, _SIZEDOUBLE{W, H});

    _POINTDOUBLE to{X + kCornerInset, Y + m};
    if (!FromOutside(1, Plus(to, 0, -d), to, {X + kCornerInset, Y})) return false;
    to = {X + m, Y + kCornerInset};
    if (!FromOutside(2, Plus(to, -d, 0), to, {X, Y + kCornerInset})) return false;
    to = {X + W - kCornerInset, Found(1).y + m};
    if (!FromOutside(3, Plus(to, 0, -d), to, to)) return false;
    to = {Found(2).x + m, Y + H - kCornerInset};
    if (!FromOutside(4, Plus(to, -d, 0), to, to)) return false;

    // Where the right and bottom sides should be, from the top and left lines.
    const _POINTDOUBLE corner = IntersectLines({Found(1), Found(3)}, {Found(2), Found(4)});
    const _POINTDOUBLE along = UnitFrom(Found(1), Found(3));
    const _POINTDOUBLE down = UnitFrom(Found(2), Found(4));
    const _POINTDOUBLE topRight = Plus(corner, W * along.x, W * along.y);
    const _POINTDOUBLE bottomLeft = Plus(corner, H * down.x, H * down.y);
    // Lines that meet nowhere leave nowhere to send the head.
    if (!IsFinite(topRight) || !IsFinite(bottomLeft)) return false;

    to = {topRight.x - m, topRight.y + kCornerInset};
    if (!Twice(5, to, Plus(to, d, 0), true, {topRight.x, topRight.y + kCornerInset})) return false;
    to = {bottomLeft.x + kCornerInset, bottomLeft.y - m};
    if (!Twice(6, to, Plus(to, 0, d), false, {bottomLeft.x + kCornerInset, bottomLeft.y})) return false;
    to = {Found(5).x - kCornerInset, Found(6).y - m};
    if (!Twice(7, to, Plus(to, 0, d), false, {Found(5).x - kCornerInset, Found(6).y})) return false;
    to = {Found(5).x - m, Found(6).y - kCornerInset};
    if (!Twice(8, to, Plus(to, d, 0), true, {Found(5).x, Found(6).y - kCornerInset})) return false;

    _POINTDOUBLE tl, tr, bl, br;
    ComputeRegistrationTransform(mMark.lineWidth, mMark.padding, _SIZEDOUBLE{W, H}, {Found(1), Found(3)},
                                 {Found(2), Found(4)}, {Found(5), Found(8)}, {Found(6), Found(7)}, tl, tr, bl, br,
                                 mResult);
    return true;
  }

 private:
  _POINTDOUBLE& Found(int edge) { return mResult.foundPoints[edge - 1]; }

  bool Probe(int edge, const _POINTDOUBLE& from, const _POINTDOUBLE& to) {
    return mProbe(from, to, edge, mRepeatCount, Found(edge), mInteraction, kLaneOffset);
  }

  // Edges 1 to 4: one measurement from outside the frame, towards increasing y or x.
  bool FromOutside(int edge, const _POINTDOUBLE& from, const _POINTDOUBLE& to, const _POINTDOUBLE& ideal) {
    mResult.idealPoints[edge - 1] = ideal;
    return Probe(edge, from, to);
  }

  // Edges 5 to 8: first from outside inwards (`from` beyond the frame, travelling
  // towards `to`), then from just inside the hit outwards again.
  bool Twice(int edge, const _POINTDOUBLE& to, const _POINTDOUBLE& from, bool travelsInX, const _POINTDOUBLE& ideal) {
    mResult.idealPoints[edge - 1] = ideal;
    if (!Probe(edge, from, to)) return false;
    const double back = kReturnShare * mMark.Border();
    const _POINTDOUBLE hit = Found(edge);
    const _POINTDOUBLE inside = travelsInX ? Plus(hit, -back, 0) : Plus(hit, 0, -back);
    return Probe(edge, inside, travelsInX ? Plus(inside, Travel(), 0) : Plus(inside, 0, Travel()));
  }

  // Each scan line's length: from beyond the frame line to inside its padding.
  double Travel() const { return 2.0 * mMark.lineWidth + mMark.padding + kScanReach; }

  const RegistrationMark& mMark;
  IInteraction* mInteraction;
  int mRepeatCount;
  RegistrationResult& mResult;
  const EdgePointProbeFn& mProbe;
};

}  // namespace

RegistrationMark RegistrationMark::Of(const NativeModel::Bridge::PBMatFiducialData& data) {
  RegistrationMark mark;
  mark.x = data.location().x();
  mark.y = data.location().y();
  mark.imageWidth = data.image_size().width();
  mark.imageHeight = data.image_size().height();
  mark.lineWidth = data.line_width();
  mark.padding = data.fiducial_padding();
  return mark;
}

bool ScanRegistrationMark(const RegistrationMark& mark, IInteraction* interaction, int repeatCount,
                          RegistrationResult& result, const EdgePointProbeFn& probe) {
  return CurrentSearch(mark, interaction, repeatCount, result, probe).Run();
}
