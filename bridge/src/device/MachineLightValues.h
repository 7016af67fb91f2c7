// What a set-machine-state command asks of each panel light.
#pragma once

namespace machine_lights {

inline constexpr int kOff = 0;
inline constexpr int kOn = 1;
inline constexpr int kFlashing = 2;
// Leaves the light as it is.
inline constexpr int kKeep = 255;

}  // namespace machine_lights
