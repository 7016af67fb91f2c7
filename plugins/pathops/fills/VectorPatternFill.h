// PatternFill, the vector fill that repeats the outline 24 times, 36 path units further
// to the right each time, and cuts the copies to the outline itself. Not the geometry
// kernel's pattern fill (BvxPath/PatternFill.h), which tiles a region with cut lines.
#pragma once

#include "BaseFill.h"

namespace pathops::fills {

class PatternFill : public BaseFill {
 public:
  PatternFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);

  std::string GetFillPath() override;
  // Never consulted: the pieces keep the order the clipping gives them.
  bool IsPathBefore(const IntPath& a, const IntPath& b) const override;
  IntPaths OrderFillPaths(const IntPaths& paths) const override;
  IntPaths LinkFillPaths(const IntPaths& paths) const override;

  // The open paths to cut: test lines for an empty outline text, else the outline's
  // contours followed by their shifted copies.
  IntPaths CreatePatternSource() const;
};

}  // namespace pathops::fills
