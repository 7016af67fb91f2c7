// Which program family this copy of the util library was compiled for.
//
// Each program carries its own build of the library. The builds share one code base
// and differ in a handful of behaviours that their programs (or their stored files)
// rely on; code that differs asks `util_build::kFamily` or the macro directly.
#pragma once

namespace util_build {

enum class Family {
  Plugin,    // path operations, local data, system fonts
  Bridge,    // the device bridge
  Canvas,    // the canvas and system-printer plugins
  Renderer,  // the image renderer's older build
};

#if defined(BRIVEX_UTIL_BRIDGE)
inline constexpr Family kFamily = Family::Bridge;
#elif defined(BRIVEX_UTIL_CANVAS)
inline constexpr Family kFamily = Family::Canvas;
#elif defined(BRIVEX_UTIL_RENDERER)
inline constexpr Family kFamily = Family::Renderer;
#else
#define BRIVEX_UTIL_PLUGIN 1
inline constexpr Family kFamily = Family::Plugin;
#endif

}  // namespace util_build
