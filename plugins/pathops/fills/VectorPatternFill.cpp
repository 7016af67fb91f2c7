// Pattern fill: shifted copies of the outline cut to the outline.
#include "VectorPatternFill.h"

#include <algorithm>

#include "FillPathText.h"
#include "WideClip.h"

namespace pathops::fills {
namespace {

constexpr int kCopyCount = 24;
constexpr int kCopyStep = 3600;  // 36 path units

// Test lines for an outline without text: 45-degree lines 864 path units long in x,
// 36 path units apart.
constexpr int kTestLineCount = 48;
constexpr int kTestLineLength = 86400;
constexpr int kTestLineStep = 3600;

}  // namespace

PatternFill::PatternFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings)
    : BaseFill(path, settings) {}

std::string PatternFill::GetFillPath() {
  return GuardedFill("PatternFill: Unknown error", [this] {
    const IntPaths region = FlattenPath(mPath);
    // The outline is held to the range of every other fill; only the copies, which
    // the clip brings back inside the outline, may leave it.
    RequireClipperRange(region);
    const IntPaths source = CreatePatternSource();
    // The test lines of an outline without text have no outline to come back into:
    // they would only ever be cut to nothing, so they stay held to the range and the
    // fill fails rather than answer an empty fill as a result.
    if (mPath.empty()) RequireClipperRange(source);
    return WriteFillPaths(LinkFillPaths(ClipOpenPathsWide(region, source)));
  });
}

IntPaths PatternFill::CreatePatternSource() const {
  IntPaths source;
  if (mPath.empty()) {
    for (int k = 0; k < kTestLineCount; ++k) {
      source.push_back({IntPoint(0, kTestLineLength - kTestLineStep * k, 0),
                        IntPoint(kTestLineLength, 2 * kTestLineLength - kTestLineStep * k, 0)});
    }
    return source;
  }
  source = FlattenPath(mPath);
  const size_t n = source.front().size();
  if (n == 0) {
    source.resize(source.size() + kCopyCount);
    return source;
  }
  // The source grows while it is copied: an outline of several contours has its
  // contours copied in turn, then the earlier copies. A contour with fewer points than
  // the first is copied whole.
  for (size_t k = 0; k < kCopyCount; ++k) {
    const IntPath& original = source[k];
    IntPath copy(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(std::min(n, original.size())));
    for (IntPoint& p : copy) {
      p.X += kCopyStep;
      p.Z = 0;
    }
    source.push_back(std::move(copy));
  }
  return source;
}

bool PatternFill::IsPathBefore(const IntPath&, const IntPath&) const { return true; }

IntPaths PatternFill::OrderFillPaths(const IntPaths& paths) const { return paths; }

IntPaths PatternFill::LinkFillPaths(const IntPaths& paths) const { return paths; }

}  // namespace pathops::fills
