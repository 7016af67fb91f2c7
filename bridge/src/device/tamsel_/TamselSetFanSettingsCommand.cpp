/*
 * Builds the fan request from three optional values. The presence flags let the machine tell a
 * value left out from one set to zero.
 */
#include "device/tamsel_/TamselSetFanSettingsCommand.h"

#include <algorithm>
#include <cmath>

#include "device/tamsel_/TamselRequestFields.h"

namespace {

// NaN is caught first because the clamp lets it through and converting it to an integer is
// undefined. The fraction of a percent is cut off: 0.755 gives 75.
uint8_t SpeedByte(float speed) {
  if (std::isnan(speed)) return 0;
  return static_cast<uint8_t>(std::clamp(speed, 0.0f, 1.0f) * 100.0f);
}

}  // namespace

std::vector<uint8_t> TamselSetFanSettingsCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x89, static_cast<uint8_t>(speed.has_value()),
                               static_cast<uint8_t>(materialAbsentSeconds.has_value()),
                               static_cast<uint8_t>(inactivitySeconds.has_value()), SpeedByte(speed.value_or(0.0f))};
  AppendDuration(payload, materialAbsentSeconds.value_or(0));
  AppendDuration(payload, inactivitySeconds.value_or(0));
  // 5 bytes, two durations of 3 and 51 zeros make 62.
  AppendZeros(payload, 51);
  return FrameRequest(payload);
}
