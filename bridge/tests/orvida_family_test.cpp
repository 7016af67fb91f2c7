// The tangential-tool family's own commands byte for byte: the requests they build and
// what they read from, or refuse in, the machine's replies.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "TangentialFamilyTests.h"
#include "TestDevices.h"
#include "device/CommandError.h"
#include "device/orvida_/OrvidaBluetoothAlertCommand.h"
#include "device/orvida_/OrvidaCPRToggleCommand.h"
#include "device/orvida_/OrvidaCalcThetaBacklashCommand.h"
#include "device/orvida_/OrvidaClearErrorCommand.h"
#include "device/orvida_/OrvidaGetInterfaceStateCommand.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "device/orvida_/OrvidaGetPersistentValueCountCommand.h"
#include "device/orvida_/OrvidaHomeThetaCommand.h"
#include "device/orvida_/OrvidaMove4DCommand.h"
#include "device/orvida_/OrvidaMoveZCommand.h"
#include "device/orvida_/OrvidaNewAESCommand.h"
#include "device/orvida_/OrvidaReadErrorSeverityCommand.h"
#include "device/orvida_/OrvidaReadPosition4dCommand.h"
#include "device/orvida_/OrvidaScanForEdgeFloatCommand.h"
#include "device/orvida_/OrvidaSendZerosCommand.h"
#include "device/orvida_/OrvidaSetMachineStateCommand.h"
#include "device/orvida_/OrvidaSetSpeedStateCommand.h"
#include "device/orvida_/OrvidaToolDetectCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

// Tests command objects on their own, with no transport: a request is compared byte for byte, and
// a reply is a hand-made frame passed to ProcessResponse, after which the getters are read. Concat
// joins the pieces of an expected payload, and Frame puts the length in front. Many commands
// refuse a bad reply by throwing, but some pass over it quietly. Where a command object is reused
// between replies, the test is about what it keeps or clears, so the order of those calls matters.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(OrvidaFamily, RequestsCarryTheFamilysFieldsInTwoByteFrames) {
  LongFrameUlmarDevice device;
  struct Case {
    const char* name;
    std::function<Bytes()> build;
    Bytes payload;
  };
  const Bytes twelveZeros(12, 0x00);
  // Angles go in as degrees and out as radians, high byte first: 10 becomes 0.17453292, or
  // 0x3E32B8C2, and 360 becomes 0x40C90FDB. Move z differs, with 1.0 sent low byte first as 00 00
  // 80 3F. The backlash argument keeps its low byte, so 0x105 goes out as 05.
  const std::vector<Case> cases = {
      {"move 4d, default ten degrees", [&] { return OrvidaMove4DCommand(&device).BuildRequest(); },
       Concat({{0xF1, 0x17}, twelveZeros, {0x3E, 0x32, 0xB8, 0xC2}})},
      {"move 4d, a whole turn", [&] { return OrvidaMove4DCommand(&device, 360.0f).BuildRequest(); },
       Concat({{0xF1, 0x17}, twelveZeros, {0x40, 0xC9, 0x0F, 0xDB}})},
      {"move z, little-endian floats",
       [&] { return OrvidaMoveZCommand(&device, 1.0f, 2.0f).BuildRequest(); },
       {0x70, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}},
      {"home theta, mode 0", [&] { return OrvidaHomeThetaCommand(&device, 0).BuildRequest(); }, {0xF0, 0x02}},
      {"home theta, mode 1", [&] { return OrvidaHomeThetaCommand(&device, 1).BuildRequest(); }, {0xF0, 0x20}},
      {"home theta, any other mode", [&] { return OrvidaHomeThetaCommand(&device, 7).BuildRequest(); }, {0xF0, 0x08}},
      {"set machine state",
       [&] {
         OrvidaSetMachineStateCommand state(&device);
         state.SetHead(1);
         state.override = true;
         // Sizes are rounded up to whole units: 23.2 is sent as 24, or 0x18, while 12.0 stays
         // 0x0C.
         state.SetMaterialSize(12.0, 23.2);
         state.SetPressureTable(2);
         // Cut to sixteen bits, high byte first: 0x12345 leaves as 23 45 and the leading 1 is
         // dropped.
         state.SetEncoderCounts(0x12345);
         state.SetPressureSelect(2);   // kept for the log only
         state.SetAuxiliaryWord(400);  // likewise
         return state.BuildRequest();
       },
       {0x30, 0x89, 0x00, 0x00, 0x0C, 0x18, 0x00, 0x00, 0x00, 0x00, 0x02, 0x23, 0x45}},
      {"clear error", [&] { return OrvidaClearErrorCommand(&device).BuildRequest(); }, {0x0A}},
      {"tangential mode on", [&] { return OrvidaCPRToggleCommand(&device, true).BuildRequest(); }, {0x3F, 0x01}},
      {"theta backlash", [&] { return OrvidaCalcThetaBacklashCommand(&device, 0x105).BuildRequest(); }, {0xE7, 0x05}},
      {"machine status", [&] { return OrvidaGetMachineStatusCommand(&device).BuildRequest(); }, {0x60, 0, 0, 0}},
      {"interface state", [&] { return OrvidaGetInterfaceStateCommand(&device).BuildRequest(); }, {0x73}},
      {"value count", [&] { return OrvidaGetPersistentValueCountCommand(&device).BuildRequest(); }, {0xA4}},
      {"error severity", [&] { return OrvidaReadErrorSeverityCommand(&device).BuildRequest(); }, {0x0B}},
      {"tool detection", [&] { return OrvidaToolDetectCommand(&device).BuildRequest(); }, {0xEA}},
      {"edge scan",
       [&] {
         OrvidaScanForEdgeFloatCommand scan(&device);
         scan.SetFirstValue(1.0);
         scan.SetSecondValue(-2.0);
         return scan.BuildRequest();
       },
       {0xE2, 0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.build(), Frame(c.payload)) << c.name;
}

TEST(OrvidaFamily, SendZerosIsBareFillerNeverAnswered) {
  LongFrameUlmarDevice device;
  OrvidaSendZerosCommand zeros(&device);
  EXPECT_FALSE(zeros.ExpectsReply());
  for (const int count : {0, 1, 5, -3}) {
    zeros.SetCount(count);
    // No length header stands in front, so the filler is exactly as long as the count. A negative
    // count means none; cast to size_t without the max, -3 would become a huge length.
    EXPECT_EQ(zeros.BuildRequest(), Bytes(static_cast<size_t>(std::max(count, 0)), 0x40)) << count;
  }
}

TEST(OrvidaFamily, SpeedWordsAreHundredthsKeptToSixteenBits) {
  struct Case {
    float value;
    uint16_t word;
  };
  // The value is multiplied by 100 and the low sixteen bits are kept: 700 gives 70000, which less
  // 65536 is 4464, or 0x1170, and -1 gives -100, or 0xFF9C.
  for (const Case& c : std::vector<Case>{{2.1f, 0x00D2}, {700.0f, 0x1170}, {0.0f, 0}, {-1.0f, 0xFF9C}}) {
    EXPECT_EQ(OrvidaSetSpeedStateCommand::SpeedWord(c.value), c.word) << c.value;
  }
  // Converting a NaN or an infinity to an integer is undefined in C++, so these need a path of
  // their own, which gives zero.
  EXPECT_EQ(OrvidaSetSpeedStateCommand::SpeedWord(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(OrvidaSetSpeedStateCommand::SpeedWord(std::numeric_limits<float>::infinity()), 0);

  // Without speeds every word is zero, behind the mask of all four axes.
  LongFrameUlmarDevice device;
  Bytes payload{0x31, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
  payload.resize(payload.size() + 40, 0x00);
  EXPECT_EQ(OrvidaSetSpeedStateCommand(&device).BuildRequest(), Frame(payload));
}

TEST(OrvidaFamily, ToolDetectionByCodeOrMeasuredSignature) {
  LongFrameUlmarDevice device;
  struct Case {
    Bytes payload;
    nm::PBToolType tool;
  };
  // A second byte of 0xFF means that measured values follow, and a lone value matches a tool when
  // it lies within three of the tool's signature after 72 is added. Any other second byte is a
  // tool code; an unknown code or a missing measurement gives NONE_TT.
  const std::vector<Case> cases = {
      // clang-format off
      {{0xEA, 0xFF, 0x6C}, nm::TANGENTIAL_BLADE_TT},        // 108 + 72 = 180
      {{0xEA, 0xFF, 0x6E}, nm::TANGENTIAL_BLADE_TT},        // within three of it
      {{0xEA, 0xFF, 0x70}, nm::NONE_TT},                    // four off
      {{0xEA, 0xFF, 0x6C, 0x40}, nm::NONE_TT},              // two values match no tool
      {{0xEA, 0xFF, 0xB2}, nm::ENGRAVE_TOOL_TT},            // 178 + 72 = 250
      {{0xEA, 0x05}, nm::PERFORATION_WHEEL_TT},
      {{0xEA, 0x03, 0x11, 0x22}, nm::TANGENTIAL_BLADE_TT},  // a code wins over bytes
      {{0xEA, 0x09}, nm::NONE_TT},
      {{0xEA, 0xFF}, nm::NONE_TT},
      // clang-format on
  };
  for (const Case& c : cases) {
    OrvidaToolDetectCommand detect(&device);
    detect.ProcessResponse(Frame(c.payload));
    EXPECT_EQ(detect.DetectedTool(), c.tool) << testing::PrintToString(c.payload);
  }

  OrvidaToolDetectCommand detect(&device);
  detect.ProcessResponse(Frame({0xEA, 0xFF, 0x6C, 0x00, 0x40}));
  // Measured bytes are kept with 72 added, except a zero, which stays zero: 0x6C becomes 180 and
  // 0x40 becomes 136. The code 255 is kept as it came, and one more zero stands at the end.
  EXPECT_EQ(detect.KeptReply(), (std::vector<int32_t>{255, 180, 0, 136, 0}));
  EXPECT_EQ(detect.Signatures(), (std::vector<int32_t>{180, 136}));
  EXPECT_THROW(detect.ProcessResponse(Frame({0x21, 0xFF, 0x6C})), CommandError);
}

TEST(OrvidaFamily, StatusKeepsTheMatLengthOnlyOnMeasuringMachines) {
  const Bytes reply = Frame({0x60, 0x05, 0x21, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x35});
  for (const int type : {11, 12, 19}) {
    LongFrameUlmarDevice device(type);
    OrvidaGetMachineStatusCommand status(&device);
    status.ProcessResponse(reply);
    EXPECT_EQ(status.GetMatLength(), type >= 12 ? 500u : 0u) << type;
    EXPECT_EQ(status.GetStatus1(), 0x05);
    EXPECT_EQ(status.GetStatus2(), 0x21);
    EXPECT_EQ(status.GetErrorWord(), 0x35);
    EXPECT_TRUE(status.IsTimpError());
    EXPECT_TRUE(status.IsPaused());
    EXPECT_FALSE(status.IsCutInProgress());
    EXPECT_FALSE(status.IsInitialized());
    EXPECT_TRUE(status.IsMatLoaded());
    EXPECT_FALSE(status.IsBladeDown());
    EXPECT_EQ(status.GetStatusExtra(), 1);
  }

  // A reply too short or of another command is refused and leaves nothing of the
  // reply before.
  LongFrameUlmarDevice device(14);
  OrvidaGetMachineStatusCommand status(&device);
  status.ProcessResponse(reply);
  Bytes claimsMore = Frame({0x60, 0x05, 0x21, 0x01, 0xF4, 0x00, 0x00, 0x00});
  // The stated length alone would pass here, so the command has to compare it with the bytes that
  // really came before it reads the last error byte.
  claimsMore[1] = 9;  // a header that states the whole length over a body one byte short
  for (const Bytes& bad : {Frame({0x60, 0x05, 0x21, 0x01, 0xF4, 0x00, 0x00, 0x00}),
                           Frame({0x61, 0x05, 0x21, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x35}),
                           Frame({0x00, 0x60, 0x00, 0x00, 0x10}), claimsMore, Bytes{}}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_THROW(status.ProcessResponse(bad), CommandError);
    EXPECT_EQ(status.GetStatus1(), 0);
    EXPECT_FALSE(status.IsMatLoaded());
    EXPECT_EQ(status.GetMatLength(), 0u);
    EXPECT_EQ(status.GetErrorWord(), 0);
    // Fills the fields again before the next bad reply, as the call above the loop did for the
    // first; otherwise the zeros checked would be leftovers and would not show a reset.
    status.ProcessResponse(reply);
  }
}

TEST(OrvidaFamily, InterfaceStateSplitsLightsAndButtons) {
  LongFrameUlmarDevice device;
  OrvidaGetInterfaceStateCommand panel(&device);
  // 0xA6 is 10 10 01 10 in pairs from the high end, read as power 2, mat 2, go 1 and pause 2. The
  // buttons agree with the low four bits of 0x05, 0101, in the same order: mat and pause are
  // pressed, power and go are not.
  panel.ProcessResponse(Frame({0x73, 0xA6, 0x07, 0x05, 0x02, 0x09}));
  EXPECT_EQ(panel.GetPowerLight(), 2);
  EXPECT_EQ(panel.GetMatLight(), 2);
  EXPECT_EQ(panel.GetGoLight(), 1);
  EXPECT_EQ(panel.GetPauseLight(), 2);
  EXPECT_FALSE(panel.GetPowerButton());
  EXPECT_TRUE(panel.GetMatButton());
  EXPECT_FALSE(panel.GetGoButton());
  EXPECT_TRUE(panel.GetPauseButton());
  EXPECT_EQ(panel.GetThirdByte(), 2);
  EXPECT_EQ(panel.GetCommandsInBuffer(), 9);
  EXPECT_EQ(panel.GetDialPosition(), 1);

  for (const Bytes& bad : {Frame({0x73, 0xA6, 0x07, 0x05, 0x02}), Frame({0x74, 0xA6, 0x07, 0x05, 0x02, 0x09})}) {
    EXPECT_THROW(panel.ProcessResponse(bad), CommandError);
  }
}

TEST(OrvidaFamily, ValueCountIsLittleEndianAndSeverityAboveCriticalIsBenign) {
  LongFrameUlmarDevice device;
  OrvidaGetPersistentValueCountCommand count(&device);
  // Low byte first, unlike the error word in a status reply: 0x10 plus 2 times 256 is 528.
  count.ProcessResponse(Frame({0xA4, 0x10, 0x02, 0x00, 0x00}));
  EXPECT_EQ(count.Count(), 528);
  for (const Bytes& bad : {Frame({0xA4, 0x10, 0x02, 0x00}), Frame({0xA5, 0x10, 0x02, 0x00, 0x00})}) {
    try {
      count.ProcessResponse(bad);
      ADD_FAILURE() << "taken: " << testing::PrintToString(bad);
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Get Persistent Value Count Command - Unexpected response received from device");
    }
  }

  struct Case {
    uint8_t value;
    nb::PBSeverity severity;
  };
  // 3 is critical, and a value beyond it, such as 7, is treated as benign rather than clamped to
  // critical.
  for (const Case& c : std::vector<Case>{{0x07, nb::BENIGN_RES}, {0x03, nb::CRITICAL_RES}, {0x00, nb::BENIGN_RES}}) {
    OrvidaReadErrorSeverityCommand severity(&device);
    severity.ProcessResponse(Frame({0x0B, c.value}));
    EXPECT_EQ(severity.Severity(), c.severity) << static_cast<int>(c.value);
  }
  OrvidaReadErrorSeverityCommand severity(&device);
  EXPECT_THROW(severity.ProcessResponse(Frame({0x0C, 0x03})), CommandError);
}

TEST(OrvidaFamily, NewSessionKeyRequestIsAWholeFrameAndTheReplyMustStateFortyEightBytes) {
  LongFrameUlmarDevice device;
  OrvidaNewAESCommand newKey(&device);
  std::set<int> selectors;
  for (int i = 0; i < 200; ++i) {
    const Bytes request = newKey.BuildRequest();
    // Two header bytes and the 49 they state: the opcode 0xC7 and 48 more, of which the first is
    // the selector.
    ASSERT_EQ(request.size(), 51u);
    EXPECT_EQ(request[0], 0x00);
    EXPECT_EQ(request[1], 49);
    EXPECT_EQ(request[2], 0xC7);
    selectors.insert(request[3]);
  }
  EXPECT_GE(*selectors.begin(), 2);
  EXPECT_LE(*selectors.rbegin(), 13);

  Bytes body(48);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
  // The reply has no opcode in front: the 48 bytes start right behind the header, which leaves the
  // length as the thing to check.
  newKey.ProcessResponse(Frame(body));
  EXPECT_EQ(newKey.GetReplyLength(), 48);
  EXPECT_EQ(newKey.GetHeaderSize(), 2);

  // States 47 over a body of 48. The truncated reply is the opposite, stating 48 over 47, so both
  // the header and the real size have to be right.
  Bytes shortHeader{0x00, 0x2F};
  shortHeader.insert(shortHeader.end(), body.begin(), body.end());
  Bytes truncated = Frame(body);
  truncated.pop_back();
  for (const Bytes& bad : {shortHeader, truncated, Bytes{0x00}}) {
    try {
      newKey.ProcessResponse(bad);
      ADD_FAILURE() << "taken: " << bad.size() << " bytes";
    } catch (const CommandError& error) {
      EXPECT_STREQ(error.what(), "CBC AES - Unexpected response received from device!");
    }
  }
}

TEST(OrvidaFamily, BluetoothAlertTellsBootloaderFromApplication) {
  LongFrameUlmarDevice device;
  OrvidaBluetoothAlertCommand alert(&device);
  const Bytes request = alert.BuildRequest();
  Bytes expected(64, 0x00);
  expected[1] = 62;
  expected[2] = 0xE5;
  EXPECT_EQ(request, expected);

  auto application = [](uint8_t answer) {
    Bytes payload(62, 0x00);
    payload[0] = 0xE5;
    payload[1] = answer;
    return Frame(payload);
  };
  struct Case {
    Bytes reply;
    int answer;  // 1 bootloader, 0 application, -1 refused
  };
  // Two reply shapes are valid, and each goes with its own size: 62 bytes led by 0xE5, or two
  // bytes led by the letter e. Mixing them is refused, as is an answer byte outside the known
  // ones, so x is not taken for either state.
  const std::vector<Case> cases = {
      // clang-format off
      {application('h'), 0},   {application(0x86), 0},  {application('W'), 1},
      {Frame({'e', 'Y'}), 1},  {Frame({'e', 'h'}), 0},  {application('x'), -1},
      {Frame({0xE5, 'h'}), -1}, {Frame({'e', 'W', 0}), -1}, {Bytes{}, -1},
      // clang-format on
  };
  for (const Case& c : cases) {
    OrvidaBluetoothAlertCommand command(&device);
    int answer = -1;
    try {
      command.ProcessResponse(c.reply);
      answer = command.Answer() ? 1 : 0;
    } catch (const CommandError&) {
    }
    EXPECT_EQ(answer, c.answer) << testing::PrintToString(c.reply);
  }
}

TEST(OrvidaFamily, RepliesReadForThetaPositionAndEdges) {
  LongFrameUlmarDevice device;
  OrvidaCalcThetaBacklashCommand backlash(&device, 3);
  backlash.ProcessResponse(Frame({0xE7, 0x3E, 0x32, 0xB8, 0xC2}));
  EXPECT_FLOAT_EQ(backlash.ResultRadians(), 0.17453292f);
  backlash.BuildRequest();
  backlash.ProcessResponse(Frame({0xE8, 0x3E, 0x32, 0xB8, 0xC2}));
  // A reply with another opcode does not throw here: the result reads zero, not the ten degrees
  // measured before.
  EXPECT_EQ(backlash.ResultRadians(), 0.0f);

  OrvidaReadPosition4dCommand position(&device);
  position.ProcessResponse(Frame({0xBB, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0, 0xC0, 0x80, 0, 0}));
  EXPECT_EQ(position.x, 1.0f);
  EXPECT_EQ(position.y, 2.0f);
  EXPECT_EQ(position.third, 3.0f);
  EXPECT_EQ(position.fourth, -4.0f);
  // Too short a reply is passed over without an exception, and the position read before stays in
  // place.
  position.ProcessResponse(Frame({0xBB, 0x00, 0x00, 0x00}));
  EXPECT_EQ(position.x, 1.0f);

  OrvidaCPRToggleCommand toggle(&device);
  EXPECT_NO_THROW(toggle.ProcessResponse(Frame({0x3F, 0x00})));
  // The eight-byte payload is taken although it starts with 0x11; the same opcode over two bytes
  // is refused.
  EXPECT_NO_THROW(toggle.ProcessResponse(Frame({0x11, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_THROW(toggle.ProcessResponse(Frame({0x11, 0})), CommandError);

  OrvidaScanForEdgeFloatCommand scan(&device);
  // Behind the opcode come the result, 0 for success, then the found count, the status byte and
  // the edge floats. A count of 1 goes with two values here, 1.0 and 2.0.
  scan.ProcessResponse(Frame({0xE2, 0x00, 0x01, 0x07, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0}));
  EXPECT_EQ(scan.GetFoundCount(), 1);
  EXPECT_EQ(scan.GetStatusByte(), 7);
  EXPECT_EQ(scan.GetFoundValues(), (std::vector<double>{1.0, 2.0}));
  // A scan that failed keeps its counts but reads no edges.
  scan.ProcessResponse(Frame({0xE2, 0x03, 0x02, 0x00, 0x40, 0x40, 0, 0}));
  EXPECT_EQ(scan.GetFoundCount(), 2);
  // These are the values of the scan before: the 3.0 in the failed reply is left unread and the
  // list is not cleared, so it must not be taken for the failed scan's result.
  EXPECT_EQ(scan.GetFoundValues(), (std::vector<double>{1.0, 2.0}));
  EXPECT_THROW(scan.ProcessResponse(Frame({0xE2, 0x00, 0x01})), CommandError);
}

}  // namespace
