// Particle fill: grid placement, random displacement, rotation and scale, clipping.
#include "ParticleFill.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "FillClipping.h"
#include "FillPathText.h"
#include "ParticleRandom.h"

namespace pathops::fills {
namespace {

// The request gives scales as factors above 0, as -1/factor below 0 (-2 is one half),
// and 0 for no scaling.
double NormalisedScale(double value) {
  // Testing zero before dividing keeps -1 / value finite for ordinary factors: 3 stays 3, 0
  // becomes 1 and -4 becomes 0.25.
  if (value > 0) return value;
  if (value == 0) return 1;
  return -1 / value;
}

}  // namespace

ParticleFill::ParticleFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings)
    : BaseFill(path, settings),
      mParticlePath(settings.particle_fill_path()),
      mMaxRandomSpacing(settings.particle_max_random_spacing()),
      mRandomRotation(settings.particle_random_rotation() != 0),
      mMinScale(NormalisedScale(settings.particle_min_scale())),
      mMaxScale(NormalisedScale(settings.particle_max_scale())),
      mPhase(settings.particle_phase()) {}

// Unlike the line fill, this works in the outline's own frame, so there is no rotation to undo.
// Positions are chosen first, then shapes are built on them, clipped and sorted by particle
// number.
std::string ParticleFill::GetFillPath() {
  return GuardedFill("ParticleFill: Unknown error", [this] {
    const IntPaths outline = FlattenPath(mPath);
    // Without a point there are no bounds to place particles over.
    if (!HasPoints(outline)) return std::string();
    RequireClipperRange(outline);
    RequireUsableSpacing();

    const IntPaths particles = CreateParticlePaths(PlaceParticles(GetPathsBounds(outline)));
    const IntPaths region = InsetRegion(outline, -(kInsetToolWidths + mOffset) * mScaledToolWidth);
    ClipperLibV2::PolyTree tree;
    ClipToRegion(region, particles, tree);
    IntPaths pieces;
    // Takes closed pieces as well as open ones, where the line fill takes open ones only.
    ClipperLibV2::PolyTreeToPaths(tree, pieces);
    // The sort has to happen here because LinkFillPaths returns its input unchanged.
    std::sort(pieces.begin(), pieces.end(), [this](const IntPath& a, const IntPath& b) { return IsPathBefore(a, b); });
    return WriteFillPaths(LinkFillPaths(pieces));
  });
}

bool ParticleFill::IsPathBefore(const IntPath& a, const IntPath& b) const { return LineOrderBefore(a, b); }

IntPaths ParticleFill::OrderFillPaths(const IntPaths& paths) const { return paths; }

IntPaths ParticleFill::LinkFillPaths(const IntPaths& paths) const { return paths; }

std::vector<IntPoint> ParticleFill::PlaceParticles(const _RECTDOUBLE& r) const {
  ParticleRandom random;
  const double s = mSpacing;
  const double d = 2 * s;
  const int xStart = TruncateToInt(r.origin.x - d);
  const int xEnd = TruncateToInt((r.size.width + r.origin.x) + d);
  const int yEnd = TruncateToInt((r.size.height + r.origin.y) + d);
  int rowY = TruncateToInt(r.origin.y - d);
  std::vector<IntPoint> positions;
  if (rowY > yEnd) return positions;

  // Counts the grid before building it, so an excessive one fails before its positions are stored.
  // From -200 to 450 at spacing 100, floor(6.5) + 1 gives 7 columns, -200 to 400.
  const double columns = std::floor((xEnd - xStart) / s) + 1;
  const double rows = std::floor((yEnd - rowY) / s) + 1;
  RequireGeneratedPointsWithinLimit(columns * rows);

  const double phaseStep = mPhase / 100 * s;
  int n = 0;
  for (int row = 0; rowY <= yEnd; ++row) {
    // fmod keeps the row's shift below one spacing, inside the two-spacing margin. At spacing 100
    // and phase 25, row 5 has moved 125 and so starts 25 after xStart.
    int x = TruncateToInt(std::fmod(row * phaseStep, s) + xStart);
    while (x <= xEnd) {
      IntPoint position(x, rowY, n);
      if (mMaxRandomSpacing != 0) {
        // The limit is in spacings: 0.5 at spacing 100 moves a particle by up to 50 units, in a
        // direction drawn separately.
        const double distance = s * random.Uniform(0, mMaxRandomSpacing);
        const double angle = random.Uniform(0, 360);
        const _POINTDOUBLE p =
            brivex::util::math::PointOnCircle(distance, angle, _POINTDOUBLE{double(x), double(rowY)}, false);
        position.X = TruncateToInt(p.x);
        position.Y = TruncateToInt(p.y);
      }
      positions.push_back(position);
      ++n;
      // x is an int, so the fraction is dropped at every step: with spacing 33.7, 0 goes to 33 and
      // then 66.
      x = TruncateToInt(x + s);
    }
    rowY = TruncateToInt(rowY + s);
  }
  return positions;
}

IntPaths ParticleFill::CreateParticlePaths(const std::vector<IntPoint>& positions) const {
  ParticleRandom random;
  _POINTDOUBLE low, high;
  SVGPathUtil::GetPathBounds(mParticlePath, low, high);
  _MATRIXDOUBLE centred;
  // Moves the middle of the shape's box to the origin, so that turning and scaling happen about
  // its centre. A box from x 2 to 10 moves by -6.
  centred.Translate((low.x + high.x) * -0.5, (low.y + high.y) * -0.5);

  IntPaths particles;
  double pointCount = 0;
  for (const IntPoint& position : positions) {
    _MATRIXDOUBLE m = centred;
    if (mRandomRotation) {
      const double angle = random.Uniform(0, 360);
      m.Rotate(angle * kPi / 180);
    }
    // Equal limits draw no random number and use the fixed scale.
    double scale = mMinScale != mMaxScale ? random.Uniform(mMinScale, mMaxScale) : mMinScale;
    if (scale == 0) scale = 1;
    m.Scale(scale, scale);

    _MATRIXDOUBLE place;
    place.Translate(position.X, position.Y);
    // Rotation and scale act on the path text, so curves are flattened at their final size. The
    // position is in fill units and can only be applied after flattening.
    IntPaths shape = TransformIntPaths(FlattenPath(SVGPathUtil::TransformPath(mParticlePath, m)), place);
    // Gives every contour of one copy the same number, which the later sort uses to keep copies in
    // placement order.
    SetAllZ(shape, position.Z);
    for (IntPath& path : shape) {
      pointCount += static_cast<double>(path.size());
      particles.push_back(std::move(path));
    }
    // Checked after each copy, so a particle with many points stops the fill early instead of
    // after all copies are built.
    RequireGeneratedPointsWithinLimit(pointCount);
  }
  return particles;
}

}  // namespace pathops::fills
