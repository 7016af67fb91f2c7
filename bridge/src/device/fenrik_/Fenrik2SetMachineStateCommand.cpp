/*
 * Packs the head, pressure and material size set by the caller into the machine-state request.
 * Setters only store values; BuildRequest reads them when the frame is made.
 */
#include "device/fenrik_/Fenrik2SetMachineStateCommand.h"

#include "device/RequestBytes.h"

namespace {

constexpr uint8_t kOverrideBit = 0x80;
constexpr uint8_t kAlwaysSetBit = 0x20;
constexpr uint8_t kHeadMask = 0x03;

}  // namespace

std::vector<uint8_t> Fenrik2SetMachineStateCommand::BuildRequest() {
  // With the default pressure select 2 and head 1 this is 0x20 | 0x08 | 0x01 = 0x29, or 0xA9 with
  // the override bit.
  uint8_t flags = static_cast<uint8_t>(kAlwaysSetBit | (mPressureSelect << 2) | (mHead & kHeadMask));
  if (override) flags |= kOverrideBit;
  std::vector<uint8_t> payload{0x30, flags, 0x00, 0x00, CeilingInchesByte(mWidth), CeilingInchesByte(mHeight)};
  AppendBigEndian16(payload, mFirstWord);
  AppendBigEndian16(payload, mSecondWord);
  payload.push_back(mPressureTable);
  AppendBigEndian16(payload, static_cast<uint16_t>(mPressure & 0xFFFF));
  return FrameRequest(payload);
}
