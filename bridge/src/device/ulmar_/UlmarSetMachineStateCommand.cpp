#include "device/ulmar_/UlmarSetMachineStateCommand.h"

#include <climits>
#include <algorithm>
#include <cmath>

#include "device/RequestBytes.h"

namespace {

// The whole inches a size starts into, as one byte; a size that is no number goes as 0.
uint8_t CeilingByte(double inches) {
  if (!std::isfinite(inches)) return 0;
  const double whole = std::clamp(std::ceil(inches), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
  return static_cast<uint8_t>(static_cast<int>(whole) & 0xFF);
}

}  // namespace

std::vector<uint8_t> UlmarSetMachineStateCommand::BuildRequest() {
  uint8_t mode = static_cast<uint8_t>((mHead & 0x03) | (mPressureSelect << 2) | 0x20);
  if (override) mode |= 0x80;
  std::vector<uint8_t> payload{0x30, mode, 0x00, mStateByte, CeilingByte(mWidth), CeilingByte(mHeight)};
  AppendBigEndian16(payload, mFirstWord);
  AppendBigEndian16(payload, mSecondWord);
  payload.push_back(mPressureTable);
  return FrameRequest(payload);
}
