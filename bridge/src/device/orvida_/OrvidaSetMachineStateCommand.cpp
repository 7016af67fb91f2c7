/*
 * Packs the stored head, size, pressure table and encoder counts into the 0x30 request and
 * describes the state for the traffic log. The setters store without sending, so they have to run
 * before BuildRequest; a size that was not set goes out as the 12 by 12 default.
 */
#include "device/orvida_/OrvidaSetMachineStateCommand.h"

#include <iomanip>

#include "device/RequestBytes.h"

namespace {

constexpr uint8_t kHeadMarker = 0x08;
constexpr uint8_t kOverrideBit = 0x80;

}  // namespace

std::vector<uint8_t> OrvidaSetMachineStateCommand::BuildRequest() {
  // Head 1 gives 0x09, or 0x89 with the override flag.
  uint8_t mode = static_cast<uint8_t>(mHead | kHeadMarker);
  if (override) mode |= kOverrideBit;
  std::vector<uint8_t> payload{
      0x30, mode, 0x00, 0x00,          CeilingInchesByte(mWidth), CeilingInchesByte(mHeight), 0x00,
      0x00, 0x00, 0x00, mPressureTable};
  // The mask keeps the low 16 bits: 70000 (0x11170) goes as 0x1170, and -1 as 0xFFFF.
  AppendBigEndian16(payload, static_cast<uint16_t>(mEncoderCounts & 0xFFFF));
  return FrameRequest(payload);
}

void OrvidaSetMachineStateCommand::DescribeRequest(std::ostream& out) const {
  uint8_t packed = static_cast<uint8_t>((mFlagByte << 4) | (mPressureSelect << 2) | mHead);
  if (override) packed |= kOverrideBit;
  out << "\nSET MACHINE STATE\n"
      << (override ? "(true << 7 | " : "(") << (mFlagByte != 0) << " << 4 | " << static_cast<char>(mPressureSelect)
      << " << 2 | " << static_cast<char>(mHead) << ") & 0xFF"
      << "\n"
      << static_cast<char>(packed) << "\n"
      << "max speed:" << static_cast<char>(mMaxSpeed) << "\n"
      << "width:" << mWidth << "\n"
      << "height:" << mHeight << "\n"
      << "pressure table:" << static_cast<int>(mPressureTable) << "\n"
      << "encoder counts:" << mEncoderCounts << "\n"
      << "grams:" << mGrams << "\n";
  // Fixed notation and precision stay set on a stream, so both are saved here and put back for
  // whatever is logged next.
  const auto flags = out.flags();
  const auto precision = out.precision();
  out << "posmm:" << std::fixed << std::setprecision(6) << positionMillimeters << "\n";
  out.flags(flags);
  out.precision(precision);
  out << "\n\n";
}
