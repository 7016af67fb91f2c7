// The time-outs an exchange hands the transport: the command's own times the host's
// multiplier for the write, the multiplier once more for each read, and a fixed 4 s
// while a cut opcode is among the last five.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChannelFixture.h"
#include "device/RawCommand.h"
#include "device/channel/CommandChannel.h"

namespace {

bool AllEqual(const std::vector<int>& values, int expected) {
  return !values.empty() && std::all_of(values.begin(), values.end(), [expected](int v) { return v == expected; });
}

TEST_F(ChannelFixture, MultiplierScalesWritesOnceAndReadsTwice) {
  SetCommandTimeoutMultiplier(2);
  TestBeginDrawCommand command(&device);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(transport.WriteTimeouts(), std::vector<int>{30});
  EXPECT_TRUE(AllEqual(transport.ReadTimeouts(), 60));
}

TEST_F(ChannelFixture, CutOpcodeShortensTheNextFiveExchanges) {
  SetCommandTimeoutMultiplier(2);
  RawCommand drawVector(&device);
  drawVector.Message().set_request_command(66);
  ASSERT_TRUE(ExecuteCommand(&drawVector, false, &device));
  for (int i = 0; i < 5; ++i) {
    TestBeginDrawCommand command(&device);
    command.SetTimeoutSeconds(3);
    ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  }
  EXPECT_EQ(transport.WriteTimeouts(), (std::vector<int>{4, 4, 4, 4, 4, 6}));
}

TEST_F(ChannelFixture, RawCommandTimeoutIsAtLeastFifteenSeconds) {
  for (auto [asked, used] : {std::pair{5, 15}, std::pair{30, 30}}) {
    transport.ClearRecords();
    RawCommand raw(&device);
    raw.Message().set_request_command(0x33);
    raw.Message().set_timeout(asked);
    ASSERT_TRUE(ExecuteCommand(&raw, false, &device));
    EXPECT_EQ(transport.WriteTimeouts(), std::vector<int>{used}) << "asked " << asked;
  }
}

}  // namespace
