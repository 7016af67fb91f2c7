/*
 * Packs the stored settings into one payload of fixed order.
 */
#include "device/ulmar_/UlmarSetMachineStateCommand.h"

#include "device/RequestBytes.h"

std::vector<uint8_t> UlmarSetMachineStateCommand::BuildRequest() {
  // Head 0 and select 1, the defaults, give 0x04 | 0x20 = 0x24, or 0xA4 with the override flag.
  uint8_t mode = static_cast<uint8_t>((mHead & 0x03) | (mPressureSelect << 2) | 0x20);
  if (override) mode |= 0x80;
  std::vector<uint8_t> payload{0x30, mode, 0x00, mStateByte, CeilingInchesByte(mWidth), CeilingInchesByte(mHeight)};
  AppendBigEndian16(payload, mFirstWord);
  AppendBigEndian16(payload, mSecondWord);
  payload.push_back(mPressureTable);
  return FrameRequest(payload);
}
