// Parallel straight lines at the request's angle, one spacing apart, cut to the
// outline shrunk by the tool; at density 100 neighbouring pieces are chained into
// zigzags so that the tool need not lift between lines.
#pragma once

#include <functional>

#include "BaseFill.h"

namespace pathops::fills {

class LineFill : public BaseFill {
 public:
  LineFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);

  std::string GetFillPath() override;
  // By (Z of the first point AND Z of the second), then x, then y of the first point.
  bool IsPathBefore(const IntPath& a, const IntPath& b) const override;
  // Sorted, each line's pieces reversed when the line runs toward -x (odd index).
  IntPaths OrderFillPaths(const IntPaths& paths) const override;
  // Chains pieces of neighbouring lines whose ends are closer than 5 W / density.
  IntPaths LinkFillPaths(const IntPaths& paths) const override;

  // Pairs of lines over the rectangle widened by two spacings: even lines toward +x,
  // odd ones back toward -x.
  IntPaths CreateLines(const _RECTDOUBLE& r) const;

 protected:
  // The fill with `generate` making the lines or waves over the rotated outline's
  // bounds; everything but the generator is common to lines and waves.
  std::string FillWith(const std::function<IntPaths(const _RECTDOUBLE&)>& generate);

  double mLineAngle;  // degrees
};

}  // namespace pathops::fills
