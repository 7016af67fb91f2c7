// A crossing of two parametric shapes, as the pair of parameters at which it is met:
// t on the shape asked, u on the other one.
#pragma once

namespace bvx {

struct Intersection {
  double t = 0;
  double u = 0;

  friend bool operator==(const Intersection&, const Intersection&) = default;
};

}  // namespace bvx
