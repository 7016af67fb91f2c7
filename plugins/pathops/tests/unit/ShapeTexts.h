// SVG path data the in-process tests share.
#pragma once

#include <string>

namespace pathops_unit_test {

// 100 by 100 at the origin.
inline const std::string kSquare = "M 0 0 L 100 0 L 100 100 L 0 100 Z";

}  // namespace pathops_unit_test
