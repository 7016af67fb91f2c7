/*
 * Builds a theta turn as a four-axis move whose other three axes stay at zero.
 */
#include "device/orvida_/OrvidaMove4DCommand.h"

#include "device/RequestBytes.h"

namespace {

constexpr uint8_t kFourAxisMove = 0x17;
constexpr long double kRadiansPerDegree = 0.017453292519943295769L;

}  // namespace

float OrvidaMove4DCommand::ThetaRadians(float degrees) {
  // The default 10 degrees becomes about 0.174533 radians; the sign is kept, so negative angles
  // turn the other way.
  return static_cast<float>(static_cast<long double>(degrees) * kRadiansPerDegree);
}

std::vector<uint8_t> OrvidaMove4DCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xF1, kFourAxisMove};
  for (int axis = 0; axis < 3; ++axis) AppendBigEndianFloat(payload, 0.0f);
  AppendBigEndianFloat(payload, ThetaRadians(mThetaDegrees));
  return FrameRequest(payload);
}
