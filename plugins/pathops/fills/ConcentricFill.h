// Rings that follow the outline inward: ring k is the outline offset inward by the
// offset margin plus k spacings, until nothing is left. At density 100 the rings are
// chained into one path, the tool moving from each ring to the nearest point of the
// next one inside.
#pragma once

#include "BaseFill.h"

namespace pathops::fills {

class ConcentricFill : public BaseFill {
 public:
  ConcentricFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);

  std::string GetFillPath() override;
  // By ring index (Z of the first point), inner rings later.
  bool IsPathBefore(const IntPath& a, const IntPath& b) const override;
  IntPaths OrderFillPaths(const IntPaths& paths) const override;
  // Closes every ring and chains rings of neighbouring indices whose nearest points
  // are closer than 3 W / density.
  IntPaths LinkFillPaths(const IntPaths& rings) const override;
};

}  // namespace pathops::fills
