#include "cutpath/ThetaBiasWriters.h"

#include <bit>
#include <numbers>

#include "device/operations/CurrentPersistentValues.h"

namespace {

constexpr uint16_t kTBias1Index = 180;
constexpr uint16_t kTBias2Index = 182;
constexpr uint16_t kTBias3Index = 187;
constexpr uint16_t kCcwScaleFactorIndex = 198;

// The single-precision value nearest to pi/180 (pattern 3C8EFA35). The product is
// formed in single precision: a double product narrowed afterwards differs in the last
// bit for some angles (27 degrees gives 3EF1463A instead of 3EF14639).
constexpr float kRadiansPerDegree = static_cast<float>(std::numbers::pi / 180.0);

int32_t WriteRadians(uint16_t index, float degrees) {
  const float radians = degrees * kRadiansPerDegree;
  return WriteCurrentPersistentValue(index, std::bit_cast<uint32_t>(radians));
}

}  // namespace

int32_t WriteTBias1Degrees(float degrees) { return WriteRadians(kTBias1Index, degrees); }
int32_t WriteTBias2Degrees(float degrees) { return WriteRadians(kTBias2Index, degrees); }
int32_t WriteTBias3Degrees(float degrees) { return WriteRadians(kTBias3Index, degrees); }

int32_t WriteCcwThetaBiasScaleFactor(float scale) {
  return WriteCurrentPersistentValue(kCcwScaleFactorIndex, std::bit_cast<uint32_t>(scale));
}
