// The tangential-tool family's commands byte for byte: the request each builds and the
// replies it takes or refuses.
#include <gtest/gtest.h>

#include <vector>

#include "TestDevices.h"
#include "device/CommandError.h"
#include "device/orvida_/OrvidaAbortCuttingCommand.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(OrvidaCommands, AbortCuttingSendsItsCodeAndTakesOnlyAnEchoOfItsOpcode) {
  LongFrameUlmarDevice device;
  OrvidaAbortCuttingCommand command(&device);
  EXPECT_EQ(command.AbortCode(), 255u);
  EXPECT_EQ(command.CommandId(), 104);
  EXPECT_NE(dynamic_cast<IAbortCutting*>(&command), nullptr);
  EXPECT_EQ(command.TimeoutSeconds(), 15);
  EXPECT_EQ(command.BuildRequest(), (Bytes{0x00, 0x02, 0x68, 0xFF}));

  struct Case {
    Bytes reply;  // two-byte header, then the payload
    bool taken;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {{0x00, 0x05, 0x00, 0x68, 0x20, 0x00, 0x10}, true},              // acknowledgement
      {{0x00, 0x07, 0x01, 0x68, 0x00, 0x00, 0x10, 60, 0x00}, true},    // refusal, first byte not examined
      {{0x00, 0x08, 0x09, 0x68, 0x00, 0x00, 0x10, 60, 0x00, 0x00}, true},
      {{0x00, 0x06, 0x00, 0x68, 0x20, 0x00, 0x10, 0x00}, false},       // a length no reply of it has
      {{0x00, 0x05, 0x00, 0x21, 0x20, 0x00, 0x10}, false},             // echoes another opcode
      {{0x00, 0x01, 0x00}, false},
      {{}, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    bool taken = true;
    try {
      command.ProcessResponse(c.reply);
    } catch (const CommandError& error) {
      taken = false;
      EXPECT_STREQ(error.what(), "OrvidaAbortCuttingCommand - Unexpected response received from device!");
    }
    EXPECT_EQ(taken, c.taken) << "reply of " << c.reply.size() << " bytes";
  }
}

}  // namespace
