// Length and step conversions with the Z gear ratios.
#include "device/UnitConversions.h"

#include <cmath>

namespace {

constexpr float kMillimetersPerInchF = 25.4f;
constexpr double kMillimetersPerInch = 25.4;
constexpr int kLastStepCountingMachineType = 10;

// Accessory kinds 2 and 5 (the accessory clamp) run on the first ratio.
float RatioForKind(int accessoryKind, float firstRatio, float secondRatio) {
  return (accessoryKind == 2 || accessoryKind == 5) ? firstRatio : secondRatio;
}

}  // namespace

// Adding a half before cutting rounds lengths from zero up to the nearest step: 25.4 mm at 400
// steps per inch returns 400.5 and sets `steps` to 400.
float MillimetersToSteps(float millimeters, float stepsPerInch, int& steps) {
  const float value = millimeters / kMillimetersPerInchF * stepsPerInch + 0.5f;
  steps = static_cast<int>(std::trunc(value));
  return value;
}

int LengthToSteps(int accessoryKind, float firstRatio, float secondRatio, double millimeters, int machineType) {
  // For these types the argument already counts steps, so 7.9 becomes 7 and the ratios are
  // ignored.
  if (machineType <= kLastStepCountingMachineType) return static_cast<int>(std::trunc(millimeters));
  const float ratio = RatioForKind(accessoryKind, firstRatio, secondRatio);
  const float steps = static_cast<float>(millimeters) / kMillimetersPerInchF * ratio + 0.5f;
  return static_cast<int>(std::trunc(steps));
}

// The ratio must not be zero. 50 steps at a ratio of 2540 give 0.5 mm; no machine type is
// considered here.
double StepsToLength(int accessoryKind, float firstRatio, float secondRatio, double steps) {
  return steps / RatioForKind(accessoryKind, firstRatio, secondRatio) * kMillimetersPerInch;
}
