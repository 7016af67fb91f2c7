// The theta-bias value writers on the fake machine: the index and the exact 32-bit
// pattern each stores, one write and no commit.
#include <gtest/gtest.h>

#include <vector>

#include "DeviceFixture.h"
#include "cutpath/ThetaBiasWriters.h"

namespace nb = NativeModel::Bridge;

TEST_F(UlmarFixture, ThetaBiasWritersStoreTheirPatterns) {
  ASSERT_EQ(device->Open(), nb::kSuccess);
  struct Case {
    ThetaBiasValueWriter writer;
    float value;
    uint16_t index;
    uint32_t pattern;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {&WriteTBias1Degrees, 90.0f, 180, 0x3FC90FDB},
      {&WriteTBias2Degrees, 1.0f, 182, 0x3C8EFA35},  // the conversion factor itself
      {&WriteTBias3Degrees, -2.5f, 187, 0xBD32B8C2},  // the sign bit stays in the word
      {&WriteCcwThetaBiasScaleFactor, 1.25f, 198, 0x3FA00000},  // no conversion
      // A double product narrowed afterwards would give 3EF1463A.
      {&WriteTBias1Degrees, 27.0f, 180, 0x3EF14639},
      // clang-format on
  };
  for (const Case& c : cases) {
    ClearObservations();
    EXPECT_EQ(c.writer(c.value), nb::kSuccess) << c.value;
    EXPECT_EQ(machine.Model().StoredValue(c.index), c.pattern) << c.value;
    EXPECT_NE(machine.Model().CommittedValue(c.index), c.pattern) << "never committed";
    ASSERT_EQ(Requests().size(), 1u) << "one write, nothing else";
    EXPECT_EQ(Requests()[0][0], 0xA1);
  }
}

TEST_F(UlmarFixture, ThetaBiasWritersNeedARealDevice) {
  for (const ThetaBiasValueWriter writer :
       {&WriteTBias1Degrees, &WriteTBias2Degrees, &WriteTBias3Degrees, &WriteCcwThetaBiasScaleFactor}) {
    device->SetUnitDevice(true);
    EXPECT_EQ(writer(3.0f), nb::kSuccess);
    device->SetUnitDevice(false);
    SetCurrentDevice(nullptr);
    EXPECT_EQ(writer(3.0f), nb::kDeviceNotOpen);
    SetCurrentDevice(device);
  }
  EXPECT_TRUE(Requests().empty());
}
