/*
 * Collects draw vectors, scaled to inches as they are added, and writes them all into one request.
 * The same stored list feeds the frame and the text description, which scales the points back.
 * Building checks the batch size for short-frame machines first and then each point, and throws
 * before anything is framed.
 */
#include "device/ulmar_/UlmarMultiDrawVectorCommand.h"

#include <cmath>

#include "base/PointsPerInch.h"
#include "device/BrivexDevice.h"
#include "device/CommandError.h"
#include "device/RequestBytes.h"

namespace {

constexpr int kFirstLongFrameMachineType = 11;

const char* TypeText(int type) {
  switch (type) {
    case NativeModel::Bridge::DVT_LINE_TO: return " L ";
    case NativeModel::Bridge::DVT_CURVE_TO: return " C ";
    case NativeModel::Bridge::DVT_MOVE_TO: return " M ";
    default: return "";
  }
}

}  // namespace

UlmarMultiDrawVectorCommand::UlmarMultiDrawVectorCommand(BrivexDevice* device)
    : ICommand(device), ACKCommand(device), IMultiDrawVector(device) {
  SetExpectedCommand(0x43);
}

void UlmarMultiDrawVectorCommand::AddVector(const NativeModel::Bridge::PBDrawVector& vector) {
  NativeModel::Bridge::PBDrawVector* kept = mVectors.add_vectors();
  *kept = vector;
  // Only the kept copy is scaled; the caller's vector stays in points.
  kept->mutable_point()->set_x(vector.point().x() / kPointsPerInch);
  kept->mutable_point()->set_y(vector.point().y() / kPointsPerInch);
}

std::vector<uint8_t> UlmarMultiDrawVectorCommand::BuildRequest() {
  const bool shortFrame = Device() != nullptr && Device()->MachineType() < kFirstLongFrameMachineType;
  // 28 vectors make 1 + 28 * 9 = 253 payload bytes; a 29th would make 262, more than a length byte
  // can hold. Without a device the limit is not checked.
  if (shortFrame && static_cast<size_t>(mVectors.vectors_size()) > kShortFrameVectorLimit) {
    throw CommandError(kTooManyVectorsText);
  }
  std::vector<uint8_t> payload{0x43};
  payload.reserve(1 + kBytesPerVector * static_cast<size_t>(mVectors.vectors_size()));
  for (const auto& vector : mVectors.vectors()) {
    const float x = static_cast<float>(vector.point().x());
    const float y = static_cast<float>(vector.point().y());
    // Tested after the narrowing to float, because a finite double too large for float32 can
    // become infinite there.
    if (!std::isfinite(x) || !std::isfinite(y)) throw CommandError(kNonFinitePointText);
    payload.push_back(static_cast<uint8_t>(vector.cut_type() & 0xFF));
    AppendLittleEndianFloat(payload, x);
    AppendLittleEndianFloat(payload, y);
  }
  return FrameRequest(payload);
}

void UlmarMultiDrawVectorCommand::DescribeRequest(std::ostream& out) const {
  for (const auto& vector : mVectors.vectors()) {
    out << TypeText(vector.cut_type()) << ' ' << vector.point().x() * kPointsPerInch << ' '
        << vector.point().y() * kPointsPerInch;
  }
}
