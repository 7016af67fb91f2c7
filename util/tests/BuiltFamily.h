// Which family's build of the library a variant test runs against, for expectations that
// differ by family.
#pragma once

#include "util/UtilBuild.h"

namespace util_test {

inline constexpr bool kBridge = util_build::kFamily == util_build::Family::Bridge;
inline constexpr bool kCanvas = util_build::kFamily == util_build::Family::Canvas;
inline constexpr bool kRenderer = util_build::kFamily == util_build::Family::Renderer;

}  // namespace util_test
