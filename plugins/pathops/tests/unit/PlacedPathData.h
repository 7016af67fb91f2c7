// An input as the host sends it: a path text and the transform that places it.
#pragma once

#include <string>

#include "PlacedInputs.h"

namespace pathops_unit_test {

inline NativePathOperation::PathData PlacedPathData(const std::string& text, const _MATRIXDOUBLE& m) {
  NativePathOperation::PathData data;
  data.set_path(text);
  auto* t = data.mutable_transform();
  t->set_a(m.a), t->set_b(m.b), t->set_c(m.c), t->set_d(m.d), t->set_e(m.e), t->set_f(m.f);
  return data;
}

}  // namespace pathops_unit_test
