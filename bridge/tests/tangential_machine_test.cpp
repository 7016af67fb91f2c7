// The tangential-tool family against the fake machine in its tangential mode: the
// 51-byte session-key exchange and its faults, tool detection by signature, theta
// moves and homing, edge scan and theta backlash.
#include <gtest/gtest.h>

#include <algorithm>

#include "DeviceFixture.h"
#include "device/channel/SessionKey.h"
#include "device/orvida_/OrvidaCalcThetaBacklashCommand.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/TangentialToolModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

class TangentialMachine
    : public DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, nm::ORVIDA_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
  }
  fake_machine::TangentialToolModel& Machine() {
    return *dynamic_cast<fake_machine::TangentialToolModel*>(machine.Family());
  }
};

TEST_F(TangentialMachine, SessionKeyComesThroughTheFiftyOneByteExchange) {
  ASSERT_TRUE(NegotiateSessionKey(device.get()));
  ASSERT_TRUE(machine.SessionKey().has_value());
  EXPECT_EQ(device->SessionKey(), *machine.SessionKey());
  const Bytes wire = machine.ReceivedBytes();
  const Bytes keyRequest{0x00, 0x31, 0xC7};
  const auto start = std::search(wire.begin(), wire.end(), keyRequest.begin(), keyRequest.end());
  ASSERT_NE(start, wire.end());
  ASSERT_GE(wire.end() - start, 51);
  EXPECT_GE(start[3], 2);  // the selector
  EXPECT_LE(start[3], 13);

  // Later requests go as two-byte cipher frames and the status still reads.
  ClearObservations();
  device->RefreshMachineStatus();
  EXPECT_EQ(Opcodes(), Bytes{0x60});
  EXPECT_EQ(machine.ReceivedBytes().at(0) & 0x80, 0x80);
}

TEST_F(TangentialMachine, AKeyReplyOfTheWrongLengthIsRefused) {
  machine.SetReply(0xC7, Bytes(47, 0x11));  // header 00 2F
  EXPECT_FALSE(NegotiateSessionKey(device.get()));
  EXPECT_FALSE(device->HasSessionKey());
}

// The key must lie wholly inside the 48 deciphered bytes: an offset past 16 would hand
// the device bytes from beyond the reply.
TEST_F(TangentialMachine, AKeyOffsetPastTheBlockIsRefused) {
  const struct {
    uint8_t offset;
    bool accepted;
  } rows[] = {{17, false}, {47, false}, {0xFF, false}, {16, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.offset));
    device->SetSessionKey(nullptr);
    device->SetResponsesEnciphered(false);
    machine.SetSessionKeyOffset(row.offset);
    EXPECT_EQ(NegotiateSessionKey(device.get()), row.accepted);
    EXPECT_EQ(device->HasSessionKey(), row.accepted);
  }
}

// Re-synchronising asks for a key several times; replies that only ever place it past
// the block leave the device unauthenticated, never keyed with bytes from beyond.
TEST_F(TangentialMachine, AResyncThatGetsOnlyBadOffsetsCannotAuthenticate) {
  machine.SetSessionKeyOffset(0x21);
  EXPECT_EQ(device->Resync(), nb::kUnableToAuthenticateDevice);
  EXPECT_FALSE(device->HasSessionKey());
  EXPECT_EQ(machine.SessionKeysIssued(), 0);
  const Bytes opcodes = Opcodes();
  EXPECT_NE(std::find(opcodes.begin(), opcodes.end(), 0xC7), opcodes.end()) << "the key was asked for";
}

TEST_F(TangentialMachine, TheToolInTheHolderIsKnownByItsSignature) {
  struct Case {
    const char* name;
    Bytes reply;
    nm::PBToolType tool;
  };
  const std::vector<Case> cases = {
      {"measured tangential blade", {0xFF, 0x6C}, nm::TANGENTIAL_BLADE_TT},
      {"two measured values match nothing", {0xFF, 0x6C, 0x40}, nm::NONE_TT},
      {"named perforation wheel", {0x05}, nm::PERFORATION_WHEEL_TT},
  };
  for (const Case& c : cases) {
    Machine().SetToolReply(c.reply);
    EXPECT_EQ(device->SelectToolState(0), c.tool) << c.name;
  }
  EXPECT_TRUE(machine.HandleControlLine("tool none"));
  EXPECT_EQ(device->SelectToolState(0), nm::NONE_TT);
}

TEST_F(TangentialMachine, ThetaTurnsAndHomes) {
  machine.Model().InsertMat();  // a turn reports whether the machine is ready to cut
  EXPECT_EQ(device->RotateTheta(-1), nb::kSuccess);
  EXPECT_NEAR(Machine().ThetaDegrees(), -360.0, 1e-3);
  EXPECT_EQ(device->RotateTheta(0), nb::kSuccess);
  EXPECT_NEAR(Machine().ThetaDegrees(), -360.0, 1e-3);
  EXPECT_EQ(device->HomeTheta(0), nb::kSuccess);
  EXPECT_EQ(device->HomeTheta(1), nb::kSuccess);
  EXPECT_EQ(Machine().HomeModes(), (Bytes{0x02, 0x20}));
  EXPECT_EQ(Machine().ThetaDegrees(), 0.0);

  machine.DropNextReplies(100, 0xF1);
  EXPECT_EQ(device->RotateTheta(1), nb::kCriticalError);
}

TEST_F(TangentialMachine, EdgesAndBacklashAreMeasured) {
  Machine().SetEdges({{1.5f, 2.5f}, {3.0f, 4.0f}});
  auto scan = device->CreateCommand(28);
  ASSERT_TRUE(scan->Execute());
  EXPECT_EQ(dynamic_cast<IEdgeScan*>(scan.get())->GetFoundValues(), (std::vector<double>{1.5, 2.5, 3.0, 4.0}));

  Machine().SetBacklashRadians(0.0125f);
  OrvidaCalcThetaBacklashCommand backlash(device.get(), 3);
  ASSERT_TRUE(backlash.Execute());
  EXPECT_EQ(backlash.ResultRadians(), 0.0125f);
}

}  // namespace
