/*
 * Turns the stored angle into a vector 0.125 inch long and sends its two components behind the
 * opcode. The request and its description use the same calculation, so both follow the angle last
 * set.
 */
#include "device/ulmar_/UlmarOrientBladeCommand.h"

#include <cmath>

#include "device/RequestBytes.h"

namespace {

constexpr double kOffsetInches = 0.125;
constexpr double kPi = 3.141592653589793;

struct BladeOffset {
  float first;
  float second;  // before negation
};

// 0 degrees gives (0.125, 0); 90 degrees gives about (0, 0.125), which the request sends as about
// (0, -0.125).
BladeOffset OffsetAlong(double degrees) {
  const double radians = degrees * kPi / 180.0;
  return {static_cast<float>(kOffsetInches * std::cos(radians)), static_cast<float>(kOffsetInches * std::sin(radians))};
}

}  // namespace

std::vector<uint8_t> UlmarOrientBladeCommand::BuildRequest() {
  const BladeOffset offset = OffsetAlong(mDegrees);
  std::vector<uint8_t> payload{0x76};
  AppendLittleEndianFloat(payload, offset.first);
  AppendLittleEndianFloat(payload, -offset.second);
  return FrameRequest(payload);
}

void UlmarOrientBladeCommand::DescribeRequest(std::ostream& out) const {
  const BladeOffset offset = OffsetAlong(mDegrees);
  out << "FIRMWARE BLADE ORIENTATION: " << mDegrees << " (" << offset.first << ",-" << offset.second << ")";
}
