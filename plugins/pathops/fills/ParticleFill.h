// Copies of a small particle shape on a grid over the outline, one spacing apart,
// each row shifted by a phase and each copy displaced, turned and scaled at random
// within the request's limits, then cut to the outline shrunk by the tool.
#pragma once

#include <vector>

#include "BaseFill.h"

namespace pathops::fills {

class ParticleFill : public BaseFill {
 public:
  ParticleFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);

  std::string GetFillPath() override;
  // The line fill's rule: (Z of the first point AND Z of the second), then x, then y.
  bool IsPathBefore(const IntPath& a, const IntPath& b) const override;
  IntPaths OrderFillPaths(const IntPaths& paths) const override;
  IntPaths LinkFillPaths(const IntPaths& paths) const override;

  // Grid positions over the rectangle widened by two spacings; Z numbers them.
  std::vector<IntPoint> PlaceParticles(const _RECTDOUBLE& r) const;
  // One copy of the particle per position, centred on it, all its points numbered
  // with the position's Z.
  IntPaths CreateParticlePaths(const std::vector<IntPoint>& positions) const;

 private:
  std::string mParticlePath;
  double mMaxRandomSpacing;  // in spacings
  bool mRandomRotation;
  double mMinScale;
  double mMaxScale;
  double mPhase;  // percent of a spacing per row
};

}  // namespace pathops::fills
