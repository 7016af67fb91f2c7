// Concentric fill: inward offsets of the outline and their chaining.
#include "ConcentricFill.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FillClipping.h"
#include "FillPathText.h"

namespace pathops::fills {
namespace {

// Builds the rings by offsetting the outline further inward until an offset comes back empty, then
// hands them to LinkFillPaths and writes the result as text. Each ring carries its level in Z, and
// sorting and chaining rely on that alone to know which rings are neighbours. An empty ring counts
// as level -1, so it sorts first and is passed over when chaining.
int RingIndex(const IntPath& ring) { return ring.empty() ? kOutlineZ : ring.front().Z; }

// Repeating the first point brings the tool back to where it entered the ring, so the next ring is
// measured from there.
void AppendClosedRing(IntPath& to, const IntPath& ring) {
  to.insert(to.end(), ring.begin(), ring.end());
  if (!ring.empty()) to.push_back(ring.front());
}

}  // namespace

ConcentricFill::ConcentricFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings)
    : BaseFill(path, settings) {}

std::string ConcentricFill::GetFillPath() {
  return GuardedFill("ConcentricFill: Unknown error", [this] {
    const IntPaths outline = FlattenPath(mPath);
    RequireClipperRange(outline);
    // This scales the member itself, so the body must run once per object; it comes before the
    // check so that the spacing tested is the one used. A 1 mm tool has W = 283.5, giving rings
    // 212.625 units apart.
    if (mDensity == 1.0) mSpacing *= kFullDensitySpacingFactor;
    RequireUsableSpacing();

    ClipperLibV2::ClipperOffset offsetter(kMiterLimit, kArcTolerance);
    ClipperLibV2::PolyTree tree;
    IntPaths current = outline;
    IntPaths rings;
    // Every level is offset from the outline itself, not from the ring before, so
    // rounding does not accumulate from ring to ring.
    for (int i = 0; !current.empty();) {
      // The offsetter keeps the paths added to it, so without this the outline would pile up with
      // every level.
      offsetter.Clear();
      tree.Clear();
      // On the first pass current is the outline itself, which only starts the loop and is not a
      // ring.
      if (i != 0) {
        for (IntPath& ring : current) {
          for (IntPoint& p : ring) p.Z = i;
          rings.push_back(std::move(ring));
        }
      }
      current.clear();
      offsetter.AddPaths(outline, ClipperLibV2::jtRound, ClipperLibV2::etClosedPolygon);
      ++i;
      offsetter.Execute(tree, (-mScaledToolWidth) * mOffset - i * mSpacing);
      ClipperLibV2::PolyTreeToPaths(tree, current);
    }
    return WriteFillPaths(LinkFillPaths(rings));
  });
}

bool ConcentricFill::IsPathBefore(const IntPath& a, const IntPath& b) const { return RingIndex(a) < RingIndex(b); }

IntPaths ConcentricFill::OrderFillPaths(const IntPaths& paths) const { return paths; }

IntPaths ConcentricFill::LinkFillPaths(const IntPaths& rings) const {
  if (rings.empty()) return {};
  IntPaths sorted = rings;
  std::sort(sorted.begin(), sorted.end(), [this](const IntPath& a, const IntPath& b) { return IsPathBefore(a, b); });
  // Measured from W, not from the spacing: for W = 283.5 at full density the limit is 850, about
  // four ring spacings.
  const int limit = TruncateToInt(3 * mScaledToolWidth / mDensity);

  std::vector<bool> used(sorted.size(), false);
  IntPaths result;
  IntPath current;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    AppendClosedRing(current, sorted[i]);
    size_t last = i;
    for (size_t o = i + 1; o < sorted.size(); ++o) {
      // Below or above full density the chain is flushed before each candidate, so every ring
      // becomes its own path, though still started at the point nearest the ring before.
      if (mDensity != 1.0 && !current.empty()) {
        result.push_back(std::move(current));
        current.clear();
      }
      if (used[o] || sorted[o].empty() || sorted[last].empty()) continue;
      // Compared with the last ring joined, not the first. With levels 1, 2, 2, 3, once one 2 has
      // joined, the other differs by 0 and is left to start a later chain.
      if (std::abs(static_cast<long long>(RingIndex(sorted[o])) - RingIndex(sorted[last])) != 1) continue;

      const IntPoint& from = sorted[last].front();
      IntPath& ring = sorted[o];
      size_t nearest = 0;
      double nearestDistance = PointDistance(ring.front(), from);
      for (size_t p = 1; p < ring.size(); ++p) {
        const double distance = PointDistance(ring[p], from);
        if (distance < nearestDistance) {
          nearest = p;
          nearestDistance = distance;
        }
      }
      // The ring starts at its nearest point from now on, whether or not it joins
      // this chain.
      if (nearest != 0) std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(nearest), ring.end());
      if (nearestDistance < limit) {
        used[o] = true;
        AppendClosedRing(current, ring);
        last = o;
      }
    }
    if (!current.empty()) result.push_back(std::move(current));
    current.clear();
  }
  return result;
}

}  // namespace pathops::fills
