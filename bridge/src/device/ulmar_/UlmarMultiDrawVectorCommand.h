// Several draw vectors in one exchange (command 31): opcode 0x43, then 9 bytes per
// vector (the low byte of its type, x and y in inches as little-endian float32), with no
// count: the frame length tells it. The one-byte frame of machine types 7 to 10 holds
// at most 28 vectors; a fuller batch fails instead of wrapping its length.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarMultiDrawVectorCommand : public IMultiDrawVector {
 public:
  static constexpr size_t kBytesPerVector = 9;
  // What a one-byte length can carry after the opcode.
  static constexpr size_t kShortFrameVectorLimit = 28;
  static constexpr const char* kTooManyVectorsText = "Multi Draw Vector - too many vectors for one frame!";
  static constexpr const char* kNonFinitePointText = "Multi Draw Vector - point is not a finite number!";

  explicit UlmarMultiDrawVectorCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x43; }
  CommandType AckedCommandId() const override { return 0x43; }
  void DescribeRequest(std::ostream& out) const override;
  // Takes a vector in points and keeps it in inches.
  void AddVector(const NativeModel::Bridge::PBDrawVector& vector) override;
  const NativeModel::Bridge::PBDrawVectors& Vectors() const { return mVectors; }

 private:
  NativeModel::Bridge::PBDrawVectors mVectors;
};
