// Points of the measurements as the host's messages carry them.
#pragma once

#include <cmath>

#include "NativeModel.Bridge.pb.h"
#include "util/GeometryValues.h"

inline bool IsFinite(const _POINTDOUBLE& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline void SetPoint(NativeModel::PBPoint* out, const _POINTDOUBLE& p) {
  out->set_x(p.x);
  out->set_y(p.y);
}
