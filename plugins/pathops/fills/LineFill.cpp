// Line fill: generation, ordering and zigzag linking of parallel lines.
#include "LineFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "FillClipping.h"
#include "FillPathText.h"

namespace pathops::fills {
namespace {

// A one-point path yields its only point. The path must not be empty: size() - 1 would wrap and
// index 1 would be read out of bounds. The reference lives only as long as the path.
const IntPoint& SecondPoint(const IntPath& path) { return path[std::min<size_t>(1, path.size() - 1)]; }

}  // namespace

LineFill::LineFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings)
    : BaseFill(path, settings), mLineAngle(settings.line_angle()) {}

std::string LineFill::GetFillPath() {
  return GuardedFill("LineFill: Unknown error",
                     [this] { return FillWith([this](const _RECTDOUBLE& r) { return CreateLines(r); }); });
}

// Works in a frame turned by the line angle, so the generator only has to lay horizontal lines.
// Clipping happens in that frame too, and the pieces are turned back before linking.
std::string LineFill::FillWith(const std::function<IntPaths(const _RECTDOUBLE&)>& generate) {
  const IntPaths outline = FlattenPath(mPath);
  // Without a point there are no bounds to lay lines over.
  if (!HasPoints(outline)) return std::string();
  RequireClipperRange(outline);
  // Multiplies the member itself, so this is meant to run once per object. It comes before the
  // spacing check so that the check sees the final value.
  if (mDensity == 1.0) mSpacing *= kFullDensitySpacingFactor;
  RequireUsableSpacing();

  _MATRIXDOUBLE toCentre;
  toCentre.Translate(-mCentreX, -mCentreY);
  toCentre.Rotate(mLineAngle * kPi / 180);
  const IntPaths rotated = TransformIntPaths(outline, toCentre);

  // The bounds are those of the rotated outline, since the lines are laid in the same frame.
  const IntPaths generated = generate(GetPathsBounds(rotated));
  const IntPaths region = InsetRegion(rotated, -(kInsetToolWidths + mOffset) * mScaledToolWidth);
  ClipperLibV2::PolyTree tree;
  ClipToRegion(region, generated, tree);
  IntPaths pieces;
  ClipperLibV2::OpenPathsFromPolyTree(tree, pieces);

  // Undoes toCentre with the opposite steps in reverse order: first the rotation, then the move.
  _MATRIXDOUBLE back;
  back.Rotate(mLineAngle * (-kPi) / 180);
  back.Translate(mCentreX, mCentreY);
  return WriteFillPaths(LinkFillPaths(TransformIntPaths(pieces, back)));
}

// With spacing 100, top 0 and height 250, y starts at -200 and yEnd is 450. The loop runs for y =
// -200, 0, 200 and 400 and makes eight lines, Z 0 to 7, at -200 to 500.
IntPaths LineFill::CreateLines(const _RECTDOUBLE& r) const {
  const double s = mSpacing;
  const double d = 2 * s;
  double y = r.origin.y - d;
  const double yEnd = (r.size.height + r.origin.y) + d;
  const int left = TruncateToInt(r.origin.x - d);
  const int right = TruncateToInt((r.size.width + r.origin.x) + d);
  IntPaths lines;
  for (int k = 1; y < yEnd; k += 2) {
    // Only the line's coordinate is truncated; y stays a double, so a fractional spacing does not
    // drift from pair to pair.
    const int forward = TruncateToInt(y);
    const int backward = TruncateToInt(s + y);
    lines.push_back({IntPoint(left, forward, k - 1), IntPoint(right, forward, k - 1)});
    lines.push_back({IntPoint(right, backward, k), IntPoint(left, backward, k)});
    y = (s + s) + y;
  }
  return lines;
}

bool LineFill::IsPathBefore(const IntPath& a, const IntPath& b) const { return LineOrderBefore(a, b); }

IntPaths LineFill::OrderFillPaths(const IntPaths& paths) const {
  if (paths.empty()) return {};
  IntPaths sorted = paths;
  std::sort(sorted.begin(), sorted.end(), [this](const IntPath& a, const IntPath& b) { return IsPathBefore(a, b); });

  const auto firstZ = [](const IntPath& path) { return path.empty() ? kOutlineZ : path.front().Z; };
  IntPaths ordered;
  ordered.reserve(sorted.size());
  size_t groupStart = 0;
  // Runs one step past the last piece so that the final group is closed by the same code as the
  // others.
  for (size_t i = 1; i <= sorted.size(); ++i) {
    if (i < sorted.size() && firstZ(sorted[i]) == firstZ(sorted[groupStart])) continue;
    // Odd lines run toward -x, so their pieces are drawn from the right. The
    // remainder keeps the sign of Z: an outline index is never odd.
    if (firstZ(sorted[groupStart]) % 2 == 1) {
      for (size_t j = i; j > groupStart; --j) ordered.push_back(std::move(sorted[j - 1]));
    } else {
      for (size_t j = groupStart; j < i; ++j) ordered.push_back(std::move(sorted[j]));
    }
    groupStart = i;
  }
  return ordered;
}

// Builds chains greedily: from each unused piece it scans forward once, taking every piece that
// continues the chain's latest end. Pieces passed over stay unused and start or join a later
// chain. Empty pieces are dropped.
IntPaths LineFill::LinkFillPaths(const IntPaths& paths) const {
  if (paths.empty()) return {};
  const IntPaths ordered = OrderFillPaths(paths);
  const int limit = TruncateToInt(5 * mScaledToolWidth / mDensity);

  std::vector<bool> used(ordered.size(), false);
  IntPaths result;
  IntPath current;
  for (size_t i = 0; i < ordered.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    current = ordered[i];
    size_t last = i;
    for (size_t o = i + 1; o < ordered.size(); ++o) {
      // Below full density the chain is written out piece by piece, so the matching still decides
      // the order but the pieces stay separate paths. The clear() puts the moved-from path back
      // into a known state.
      if (mDensity != 1.0 && !current.empty()) {
        result.push_back(std::move(current));
        current.clear();
      }
      // Guards front() and SecondPoint, which both need a point.
      if (used[o] || ordered[o].empty() || ordered[last].empty()) continue;
      const IntPoint& lastEnd = SecondPoint(ordered[last]);
      const IntPoint& next = ordered[o].front();
      if (std::abs(static_cast<long long>(next.Z) - lastEnd.Z) == 1 && PointDistance(lastEnd, next) < limit) {
        used[o] = true;
        current.insert(current.end(), ordered[o].begin(), ordered[o].end());
        last = o;
      }
    }
    if (!current.empty()) result.push_back(std::move(current));
    current.clear();
  }
  return result;
}

}  // namespace pathops::fills
