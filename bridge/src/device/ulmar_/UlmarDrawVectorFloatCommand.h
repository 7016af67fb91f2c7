// One draw vector (command 29): its kind as a little-endian 32-bit value, then x and y
// in inches as little-endian float32 (the object holds points, 1/72 inch).
#pragma once

#include "device/AckCommand.h"
#include "device/CapabilityInterfaces.h"

class UlmarDrawVectorFloatCommand : public IDrawVector, public ACKCommand {
 public:
  static constexpr const char* kNonFinitePointText = "Draw Vector - point is not a finite number!";

  explicit UlmarDrawVectorFloatCommand(BrivexDevice* device);
  // Throws CommandError for a point that is not finite: it must never reach a blade.
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x42; }
  CommandType AckedCommandId() const override { return 0x42; }
  void SetKind(int32_t kind) override { mKind = kind; }
  double GetX() const override { return mX; }
  void SetX(double x) override { mX = x; }
  double GetY() const override { return mY; }
  void SetY(double y) override { mY = y; }

 private:
  int32_t mKind = NativeModel::Bridge::DVT_MOVE_TO;
  double mX = 0.0;
  double mY = 0.0;
};
