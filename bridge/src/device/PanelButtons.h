// The machine panel's buttons: their numbers in the statuses and the simulated presses,
// and the mask that clears every button's state at once.
#pragma once

#include <cstdint>

inline constexpr int kLoadButton = 1;
inline constexpr int kGoButton = 2;
inline constexpr int kPauseButton = 3;
inline constexpr uint8_t kAllButtons = 15;
