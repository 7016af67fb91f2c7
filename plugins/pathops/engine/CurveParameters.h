// The parameters on their cubics of the vertices a curve piece of an answer starts and
// ends at. A vertex carries the parameter its flattening gave it, which places it on the
// cubic only where it is a point the subdivision found on it: a crossing on a chord of
// the flattening carries a parameter interpolated along the chord (far from its place
// where the cubic's parameter runs unevenly), and a vertex the subdivision emitted for an
// inner control point of a flat piece carries the parameter of that piece's end. Such a
// vertex is placed on its chord of the cubic's flattening, made again as the reader made
// it, and its parameter found on the cubic between the ends of the chord.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "PathEngineRecords.h"

class CurveSubdivider;

class CurveParameters {
 public:
  explicit CurveParameters(const std::vector<CurveRecord>& curves);
  ~CurveParameters();
  CurveParameters(const CurveParameters&) = delete;
  CurveParameters& operator=(const CurveParameters&) = delete;

  // The parameter of the point of cubic `curveIndex` (1-based) that stands for the vertex
  // at (x, y) carrying `tag`: the tag itself where the cubic's point there lies within
  // the cubic's flattening distance of the vertex (as near as the flattening keeps the
  // vertex to the cubic), else the parameter where the cubic crosses the normal of the
  // vertex's chord through the vertex.
  double Of(int32_t curveIndex, double x, double y, double tag);

 private:
  struct Tagged {
    double x, y, t;
  };
  // The cubic's start, its flattening's points and its end, in the order of their tags.
  const std::vector<Tagged>& FlatteningOf(int32_t curveIndex);

  const std::vector<CurveRecord>& mCurves;
  std::unique_ptr<CurveSubdivider> mSubdivider;
  std::unordered_map<int32_t, std::vector<Tagged>> mFlattenings;
};
