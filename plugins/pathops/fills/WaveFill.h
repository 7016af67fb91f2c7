// Sine waves instead of straight lines: the line fill's placement, clipping, order and
// linking, with every line replaced by a wave of the requested amplitude and number of
// half waves, optionally shifted from line to line by a phase.
#pragma once

#include "LineFill.h"

namespace pathops::fills {

class WaveFill : public LineFill {
 public:
  WaveFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings);

  std::string GetFillPath() override;

  // Waves of the wave type over the rectangle; only sine waves exist.
  IntPaths CreateWaves(const _RECTDOUBLE& r) const;
  IntPaths CreateSineWaves(const _RECTDOUBLE& r) const;
  // One wave as path text in path units: a move to (x0, y0), then four cubic segments
  // per half wave, alternating sides.
  std::string SineWavePathText(double x0, double x1, double y0) const;

 private:
  int mWaveType;
  double mWavePhase;         // percent of a half-wave width per line
  double mWaveAmplitude;     // path units
  long long mHalfWaveCount;  // the request's number plus 4
};

// "x y", each with exactly six decimals.
std::string PointText(double x, double y);

}  // namespace pathops::fills
