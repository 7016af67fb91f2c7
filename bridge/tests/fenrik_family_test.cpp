// The Fenrik family: its classes as the factory makes them, the two Bluetooth alerts'
// reply rules, the Fenrik2's machine-state and speed frames and tool sequence, the
// bootloader probes over Bluetooth and the Fenrik's identity refinement over HID,
// checked against the fake machine (one-byte frames) or a scripted transport.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "DeviceFixture.h"
#include "ScriptedTransport.h"
#include "device/CommandError.h"
#include "device/TransportAccess.h"
#include "device/fenrik_/CartAdapterDevice.h"
#include "device/fenrik_/DastroDevice.h"
#include "device/fenrik_/Fenrik2BluetoothAlertCommand.h"
#include "device/fenrik_/Fenrik2Device.h"
#include "device/fenrik_/Fenrik2SetMachineStateCommand.h"
#include "device/fenrik_/Fenrik2SetSpeedStateCommand.h"
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"
#include "device/fenrik_/FenrikDevice.h"
#include "device/operations/DeviceFactory.h"
#include "device/ulmar_/UlmarSetMachineStateCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using Bytes = std::vector<uint8_t>;

namespace {

// A reply answer: the bootloader flag, or none for a refused reply.
using Answer = std::optional<bool>;

// Feeds one reply to a new alert command and folds the outcome into three values: true for the
// bootloader, false for the application, none when ProcessResponse throws. The error text is
// checked on the way, so a refusal for another reason fails the test.
template <typename Alert>
Answer AlertAnswer(const Bytes& reply) {
  FenrikDevice device;
  Alert alert(&device);
  try {
    alert.ProcessResponse(reply);
  } catch (const CommandError& error) {
    EXPECT_EQ(std::string(error.what()), Alert::kUnexpectedReplyText);
    return std::nullopt;
  }
  return alert.Answer();
}

// Puts the one-byte length in front of the payload: {0xE5, 0x86} becomes 02 E5 86.
Bytes FenrikFrame(std::initializer_list<uint8_t> payload) {
  Bytes frame{static_cast<uint8_t>(payload.size())};
  frame.insert(frame.end(), payload);
  return frame;
}

// Builds a frame whose length byte says `length` and whose payload is filled up with zeros. The
// length byte is inserted first and does not count itself, hence the size of 1 + length: Padded(7,
// {0x01}) is eight bytes long.
Bytes Padded(uint8_t length, Bytes start) {
  start.insert(start.begin(), length);
  start.resize(1 + length, 0x00);
  return start;
}

TEST(FenrikFamily, ClassesCarryTheirIdentityAndCommands) {
  const struct {
    int machineType;
    const char* name;
    nm::PBAvailableHeadType heads;
  } rows[] = {{nm::FENRIK_MT, "Fenrik", nm::CLAMP_A_B_AHT},
              {nm::DASTRO_MT, "Dastro", nm::CLAMP_A_AHT},
              {nm::FENRIK2_MT, "Fenrik2", nm::CLAMP_A_B_AHT},
              {nm::CART_ADAPTER_MT, "CartAdapter", nm::CLAMP_A_B_AHT},
              {nm::BLUETOOTH_MODULE_MT, "Bluetooth Module", nm::CLAMP_A_B_AHT}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The factory is asked by machine type alone. The type is then checked both on the object and
    // in its record, since the two are read separately.
    const DeviceClass made = BuiltInDeviceClass(row.machineType);
    ASSERT_TRUE(made.make);
    const std::shared_ptr<BrivexDevice> device = made.make();
    EXPECT_EQ(device->MachineType(), row.machineType);
    EXPECT_EQ(device->Record().device_type_bt(), row.machineType);
    EXPECT_EQ(device->Record().device_type(), row.name);
    EXPECT_EQ(device->Record().available_head_types(), row.heads);
  }

  FenrikDevice fenrik;
  DastroDevice dastro;
  CartAdapterDevice cart;
  Fenrik2Device fenrik2;
  // These three share the Fenrik alert and the Ulmar machine-state command, while the Fenrik2
  // below has its own class for both. The temporary that owns a command lives until the end of the
  // statement, so the raw pointer is valid for the cast.
  for (BrivexDevice* device : std::initializer_list<BrivexDevice*>{&fenrik, &dastro, &cart}) {
    EXPECT_NE(dynamic_cast<FenrikBluetoothAlertCommand*>(device->CreateCommand(42).get()), nullptr);
    EXPECT_NE(dynamic_cast<UlmarSetMachineStateCommand*>(device->CreateCommand(14).get()), nullptr);
  }
  EXPECT_NE(dynamic_cast<Fenrik2BluetoothAlertCommand*>(fenrik2.CreateCommand(42).get()), nullptr);
  EXPECT_NE(dynamic_cast<Fenrik2SetMachineStateCommand*>(fenrik2.CreateCommand(14).get()), nullptr);
  EXPECT_EQ(fenrik2.CreateCommand(18)->CommandId(), 0xA0) << "the base protocol serves the rest";

  // The alert is a full 64-byte packet: the length 0x3F counts the 63 bytes after it, which are
  // the opcode 0xE5 and 62 zeros.
  Bytes alert(64, 0x00);
  alert[0] = 0x3F;
  alert[1] = 0xE5;
  EXPECT_EQ(FenrikBluetoothAlertCommand(&fenrik).BuildRequest(), alert);
  EXPECT_EQ(Fenrik2BluetoothAlertCommand(&fenrik2).BuildRequest(), alert);
}

TEST(FenrikFamily, TheTwoAlertsReadTheirRepliesByTheirOwnRules) {
  // The last two columns are the expected answers of the two alerts, with none for a refused
  // reply. In the rows with 'H' the letter is the sixth payload byte, and Padded adds zeros after
  // it. The rows where the columns differ show the Fenrik2 to be stricter: it wants the 'H' in a
  // 7-byte reply and refuses the 8-byte one.
  const struct {
    const char* name;
    Bytes reply;
    Answer fenrik;
    Answer fenrik2;
  } cases[] = {
      {"application", FenrikFrame({0xE5, 0x86}), false, false},
      {"bootloader", FenrikFrame({0xE5, 0x55}), true, true},
      {"alert echo with another answer", FenrikFrame({0xE5, 0x00}), std::nullopt, std::nullopt},
      {"alert echo, three bytes", FenrikFrame({0xE5, 0x55, 0x00}), std::nullopt, std::nullopt},
      {"7 bytes starting 1, ending H", Padded(7, {0x01, 0, 0, 0, 0, 'H'}), false, false},
      {"7 bytes starting 1, no H", Padded(7, {0x01}), false, std::nullopt},
      {"8 bytes starting 1", Padded(8, {0x01, 0, 0, 0, 0, 'H'}), false, std::nullopt},
      {"7 bytes starting 2", Padded(7, {0x02, 0, 0, 0, 0, 'H'}), std::nullopt, std::nullopt},
      {"16 bytes", Padded(16, {0x60}), false, false},
      {"9 bytes", Padded(9, {0x01}), std::nullopt, std::nullopt},
      {"nothing", {}, std::nullopt, std::nullopt},
  };
  // Both alerts read the same bytes, so a difference between the columns can only come from their
  // own rules.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AlertAnswer<FenrikBluetoothAlertCommand>(c.reply), c.fenrik);
    EXPECT_EQ(AlertAnswer<Fenrik2BluetoothAlertCommand>(c.reply), c.fenrik2);
  }
}

TEST(FenrikFamily, Fenrik2MachineStateAndSpeedFrames) {
  Fenrik2Device device;
  // A command with nothing set still builds a complete frame. Words go out high byte first: 0x03,
  // 0xE8 is 1000 and 0x01, 0x2C is 300.
  Fenrik2SetMachineStateCommand defaults(&device);
  EXPECT_EQ(defaults.BuildRequest(),
            (Bytes{13, 0x30, 0x28, 0x00, 0x00, 12, 12, 0x03, 0xE8, 0x03, 0xE8, 0x00, 0x01, 0x2C}));

  // The second payload byte packs several settings. Of 0xA6, the low two bits are the head, 6 & 3
  // = 2, and 0x80 is the override bit.
  Fenrik2SetMachineStateCommand state(&device);
  state.override = true;
  state.SetHead(6);  // only the low two bits go out
  state.SetPressureTable(3);
  state.SetPressureSelect(1);
  // Sizes go out as whole numbers, rounded up: 12.3 becomes 13 and 24.0 stays 24.
  state.SetMaterialSize(12.3, 24.0);
  state.SetAuxiliaryWord(0x12345);  // the low 16 bits
  // Asking for 999 counts still leaves both words at 0x03E8, which is 1000.
  state.SetEncoderCounts(999);
  state.SetAuxiliaryFlag(true);
  EXPECT_EQ(state.BuildRequest(),
            (Bytes{13, 0x30, 0xA6, 0x00, 0x00, 13, 24, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0x23, 0x45}));

  // The length 33 is the opcode plus eight four-byte floats, sent high byte first.
  Fenrik2SetSpeedStateCommand speeds(&device);
  // 2.0, 0.4 (cut X), 2.0, 0.4 (cut Y), 3.0, 38.6 (move X), 3.0, 38.6 (move Y).
  const Bytes cut{0x40, 0x00, 0x00, 0x00, 0x3E, 0xCC, 0xCC, 0xCD};
  const Bytes move{0x40, 0x40, 0x00, 0x00, 0x42, 0x1A, 0x66, 0x66};
  Bytes expected{33, 0x31};
  // Speed and acceleration travel as a pair, once for X and once for Y, with both cut pairs before
  // the move pairs.
  for (const Bytes* pair : {&cut, &cut, &move, &move}) expected.insert(expected.end(), pair->begin(), pair->end());
  EXPECT_EQ(speeds.BuildRequest(), expected);
  // Only one axis of each pair is changed, which shows that X and Y are held separately. Float
  // number n, counted from 0, starts at 2 + 4n, so the third is at 10 and the sixth at 22. The
  // negative value goes out as it is; the command does not correct it.
  speeds.cutSpeedY = 1.0f;
  speeds.moveAccelerationX = -2.0f;
  const Bytes sent = speeds.BuildRequest();
  EXPECT_EQ(Bytes(sent.begin() + 10, sent.begin() + 14), (Bytes{0x3F, 0x80, 0x00, 0x00})) << "cut speed Y third";
  EXPECT_EQ(Bytes(sent.begin() + 22, sent.begin() + 26), (Bytes{0xC0, 0x00, 0x00, 0x00})) << "move accel X sixth";
}

// Reads a big-endian float out of a request. The bytes are widened to unsigned before the shifts,
// because a byte shifted by 24 as a signed int could run into the sign bit. memcpy then
// reinterprets the bits without breaking the aliasing rules.
float FloatAt(const Bytes& bytes, size_t offset) {
  const uint32_t bits = static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
                        static_cast<uint32_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// Runs ApplyToolSettings against the fake machine with made-up tool rules, so the tests can read
// the rules' results back from the frames. The rules are installed before the transport is opened.
class Fenrik2Tools : public DeviceFixtureOf<Fenrik2Device, 1> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    // Refused commands are tried several times: a short wait keeps that quick.
    transport.SetReadWaitCap(std::chrono::milliseconds(100));
    UpdateDeviceServices([this](DeviceServices& services) {
      // The lambda holds the fixture and reads `algorithm` when it is called, so a test can still
      // change the algorithm after SetUp. The fixed values 2 and 7 reappear in the machine-state
      // frame.
      services.computeToolMotionSettings = [this](int machineType, const nb::PBToolInfo&) {
        rulesMachineType = machineType;
        ToolMotionSettings settings;
        settings.headSelector = 2;
        settings.toolAction = 7;
        settings.algorithm = algorithm;
        return settings;
      };
    });
    OpenTransport();
  }

  // The payloads the machine received with this opcode.
  std::vector<Bytes> Sent(uint8_t opcode) const {
    // The plain requests start at the opcode, without the length byte, so offsets into these
    // payloads are one lower than in BuildRequest's frames. The order of sending is kept.
    std::vector<Bytes> sent;
    for (const Bytes& request : machine.PlainRequests()) {
      if (!request.empty() && request[0] == opcode) sent.push_back(request);
    }
    return sent;
  }

  // Applies a tool on a 12.3 by 11.0 material without a mat. The machine-state frame must then
  // carry 13 and 11 as its size bytes.
  int Apply(const nb::PBToolInfo& tool, bool pressureOverride = false, int pressure = 0) {
    nm::PBSize size;
    size.set_width(12.3);
    size.set_height(11.0);
    return device->ApplyToolSettings(size, tool, nb::MAT_MODE_MAT_LESS, pressureOverride, pressure, false);
  }

  // Written by the fake rules, so a test can see for which machine type they were asked.
  int rulesMachineType = 0;
  nb::PBPathToPointsExportAlgorithm algorithm = nb::PTP_DEFAULT_RULES;
};

// Each case goes through the whole sequence: machine state (0x30), speeds (0x31), then four stored
// values (0xA1). The table fixes which mode's numbers win and which defaults stand in for unset
// ones.
TEST_F(Fenrik2Tools, ModeChoicePressureAndSpeedsFollowTheTool) {
  struct Case {
    const char* name;
    std::function<void(nm::PBTool&)> tool;
    bool pressureOverride;
    int overridePressure;
    int pressure;
    std::array<float, 4> speeds;  // cut speed, cut accel, move speed, move accel
    uint32_t feed;                // index 97 and 134; 94 and 131 take `lift`
    uint32_t lift;
  };
  // An override pressure goes before the tool's own, and an empty tool gets 280. The draft
  // settings count only when the draft flag is set and a draft pressure is present; the feed and
  // lift values follow the flag alone.
  const std::vector<Case> cases = {
      {"an empty tool", [](nm::PBTool&) {}, false, 0, 280, {2.0f, 0.4f, 3.0f, 38.6f}, 300, 150},
      {"precision mode",
       [](nm::PBTool& t) {
         // The negative cut acceleration is not used: the default 0.4 is expected in its place,
         // while the other three values go through unchanged.
         auto* m = t.mutable_precisionmode();
         m->set_pressure(150);
         m->set_cutspeed(5.5f);
         m->set_cutaccel(-1.0f);
         m->set_movetospeed(7.0f);
         m->set_movetoaccel(12.0f);
       },
       false,
       0,
       150,
       {5.5f, 0.4f, 7.0f, 12.0f},
       300,
       150},
      {"draft mode without a draft pressure keeps precision",
       [](nm::PBTool& t) {
         // The flag is set but the draft mode has no pressure, so pressure 90 and the precision
         // speeds apply and the draft cut speed of 9.0 never shows. Feed and lift still drop to
         // 10.
         t.set_use_draft_mode(true);
         t.mutable_precisionmode()->set_pressure(90);
         t.mutable_draftmode()->set_cutspeed(9.0f);
       },
       false,
       0,
       90,
       {2.0f, 0.4f, 3.0f, 38.6f},
       10,
       10},
      {"draft mode with a draft pressure",
       [](nm::PBTool& t) {
         // With a draft pressure present, even one as low as 1, the draft mode is taken. Its unset
         // cut speed defaults to 4.0 instead of 2.0.
         t.set_use_draft_mode(true);
         t.mutable_draftmode()->set_pressure(1);
       },
       false,
       0,
       1,
       {4.0f, 0.4f, 3.0f, 38.6f},
       10,
       10},
      {"the override wins",
       [](nm::PBTool& t) { t.mutable_precisionmode()->set_pressure(150); },
       true,
       333,
       333,
       {2.0f, 0.4f, 3.0f, 38.6f},
       300,
       150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the requests of the case before, so the counts below belong to this case alone.
    machine.ClearObservations();
    nb::PBToolInfo tool;
    c.tool(*tool.mutable_tool_from_api());
    ASSERT_EQ(Apply(tool, c.pressureOverride, c.overridePressure), nb::kSuccess);
    EXPECT_EQ(rulesMachineType, nm::FENRIK2_MT);
    EXPECT_EQ(device->CurrentPressure(), c.pressure);
    EXPECT_EQ(device->PressureValues()[1], 0);
    EXPECT_EQ(device->MatMode(), nb::MAT_MODE_MAT_LESS);

    const std::vector<Bytes> state = Sent(0x30);
    ASSERT_EQ(state.size(), 1u);
    // 0x2A is the default 0x28 with head selector 2 in the low bits, and 7 is the rules' tool
    // action. The pressure closes the frame, high byte first: 280 goes out as 0x01, 0x18.
    EXPECT_EQ(state[0], (Bytes{0x30, 0x2A, 0x00, 0x00, 13, 11, 0x03, 0xE8, 0x03, 0xE8, 7,
                               static_cast<uint8_t>(c.pressure >> 8), static_cast<uint8_t>(c.pressure)}));
    const std::vector<Bytes> speeds = Sent(0x31);
    ASSERT_EQ(speeds.size(), 1u);
    ASSERT_EQ(speeds[0].size(), 33u);
    // The opcode is at 0, so the X floats start at 1, 5, 17 and 21 and the Y floats eight bytes
    // later. Both axes must get the same values.
    for (size_t axis = 0; axis < 2; ++axis) {
      EXPECT_FLOAT_EQ(FloatAt(speeds[0], 1 + 8 * axis), c.speeds[0]);
      EXPECT_FLOAT_EQ(FloatAt(speeds[0], 5 + 8 * axis), c.speeds[1]);
      EXPECT_FLOAT_EQ(FloatAt(speeds[0], 17 + 8 * axis), c.speeds[2]);
      EXPECT_FLOAT_EQ(FloatAt(speeds[0], 21 + 8 * axis), c.speeds[3]);
    }
    const std::vector<Bytes> writes = Sent(0xA1);
    ASSERT_EQ(writes.size(), 4u);
    // The order matters as well as the values: both feed indexes are written before both lift
    // indexes, which the failure test below relies on.
    const uint16_t order[] = {97, 134, 94, 131};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(writes[i][1] << 8 | writes[i][2], order[i]);
    EXPECT_EQ(machine.Model().StoredValue(97), c.feed);
    EXPECT_EQ(machine.Model().StoredValue(134), c.feed);
    EXPECT_EQ(machine.Model().StoredValue(94), c.lift);
    EXPECT_EQ(machine.Model().StoredValue(131), c.lift);
  }
}

// The frame is the usual one with one bit added: 0x2A | 0x80 = 0xAA. The size is asserted first,
// because indexing an empty list would be undefined.
TEST_F(Fenrik2Tools, CurvedPathsSetTheOverrideBit) {
  algorithm = nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET_BEZIER;
  ASSERT_EQ(Apply(nb::PBToolInfo()), nb::kSuccess);
  ASSERT_EQ(Sent(0x30).size(), 1u);
  EXPECT_EQ(Sent(0x30)[0][1], 0xAA);
}

TEST_F(Fenrik2Tools, StopsAtTheFirstRefusedCommandButToleratesIndex134) {
  // Every try of the index-134 write goes unanswered. Its own failure is tolerated, but
  // a command that failed for good stops the bridge, so the lift values after it are
  // never written and the tools are not reported applied.
  machine.SetRequestObserver([this](const Bytes& request) {
    if (request.size() > 2 && request[0] == 0xA1 && (request[1] << 8 | request[2]) == 134) {
      machine.DropNextReplies(1, 0xA1);
    }
  });
  EXPECT_EQ(Apply(nb::PBToolInfo()), nb::kCriticalError);
  // Removed so that the later parts of the test lose only the replies they ask to lose.
  machine.SetRequestObserver(nullptr);
  for (const Bytes& write : Sent(0xA1)) {
    const int index = write[1] << 8 | write[2];
    EXPECT_TRUE(index == 97 || index == 134) << index;
  }

  // The refused command, and the opcode that must not follow it.
  const std::pair<uint8_t, uint8_t> failures[] = {{0x30, 0x31}, {0x31, 0xA1}};
  // Refuses one step at a time and checks that the next step's opcode was never sent.
  for (const auto& [refused, notAfter] : failures) {
    SCOPED_TRACE(static_cast<int>(refused));
    // The failure before this has stopped the bridge, so the running flag and the transport are
    // set up again; otherwise the next Apply would fail for the old reason.
    InstallRunningFlag(true);
    OpenTransport();
    machine.ClearObservations();
    // Ten drops are meant to outlast the retries, so the command fails for good and does not
    // recover on a later try.
    machine.DropNextReplies(10, refused);
    EXPECT_EQ(Apply(nb::PBToolInfo()), nb::kCriticalError);
    EXPECT_TRUE(Sent(notAfter).empty());
    // Takes back drops the retries did not use up, which could otherwise swallow replies in the
    // next round.
    machine.DropNextReplies(0);
  }

  InstallRunningFlag(true);
  OpenTransport();
  machine.ClearObservations();
  machine.DropNextReplies(10, 0xA1);
  EXPECT_EQ(Apply(nb::PBToolInfo()), nb::kCriticalError) << "the index-97 write is needed";
  // Retries of index 97 may appear several times, but no other index may, since the sequence ends
  // there.
  for (const Bytes& write : Sent(0xA1)) EXPECT_EQ(write[1] << 8 | write[2], 97);
}

// Missing rules are found before the first frame goes out. The result is kNotSupported, not the
// critical error of a refused command.
TEST_F(Fenrik2Tools, WithoutToolRulesNothingIsSent) {
  UpdateDeviceServices([](DeviceServices& services) { services.computeToolMotionSettings = nullptr; });
  EXPECT_EQ(Apply(nb::PBToolInfo()), nb::kNotSupported);
  EXPECT_TRUE(machine.PlainRequests().empty());
}

// The bootloader probes over Bluetooth, against the fake machine's alert answer.
template <typename Device>
class BluetoothProbe : public DeviceFixtureOf<Device, 1> {
 protected:
  // The connection type is set before the transport opens, because the probes depend on it: the
  // Fenrik asks nothing over USB. Base members need `this->` here, since the base class depends on
  // the template parameter.
  void SetUp() override {
    DeviceFixtureOf<Device, 1>::SetUp();
    this->device->Record().set_connection_type(nb::BLUETOOTH_CT);
    this->OpenTransport();
  }
  size_t Alerts() const {
    size_t count = 0;
    // Adds 1 for a request that starts with the alert opcode. The check for an empty request comes
    // first, so request[0] is never read out of range.
    for (const Bytes& request : this->machine.PlainRequests()) count += !request.empty() && request[0] == 0xE5;
    return count;
  }
};

using FenrikProbe = BluetoothProbe<FenrikDevice>;
using Fenrik2Probe = BluetoothProbe<Fenrik2Device>;

// Replies ending in 0x55 mean the bootloader and 0x86 the application; 0x13 is neither, so the
// alert refuses it.
TEST_F(FenrikProbe, TheFlagIsTheAlertsAnswerAndFalseWhenItFails) {
  machine.SetReply(0xE5, {0xE5, 0x55});
  device->DetectBootloaderState();
  EXPECT_TRUE(device->BootloaderFlag());
  machine.SetReply(0xE5, {0xE5, 0x86});
  device->DetectBootloaderState();
  EXPECT_FALSE(device->BootloaderFlag());
  EXPECT_EQ(Alerts(), 2u) << "the Fenrik asks every time";

  // The flag is set to true beforehand, so finding it false shows that the failed alert cleared it
  // and did not just leave it alone.
  device->Record().set_bootloader(true);
  machine.SetReply(0xE5, {0xE5, 0x13});
  device->DetectBootloaderState();
  EXPECT_FALSE(device->BootloaderFlag());

  device->Record().set_connection_type(nb::USB_CT);
  device->Record().set_bootloader(true);
  machine.ClearObservations();
  device->DetectBootloaderState();
  EXPECT_TRUE(device->BootloaderFlag()) << "over USB the flag is kept";
  EXPECT_TRUE(machine.PlainRequests().empty());
}

// Here a refused alert leaves the flag as it was, unlike the Fenrik's. It also uses up the one
// question of the connection: the good answer set afterwards is not fetched until the device has
// been closed.
TEST_F(Fenrik2Probe, AsksOncePerConnectionAndKeepsTheFlagWhenUnanswered) {
  device->Record().set_bootloader(true);
  machine.SetReply(0xE5, {0xE5, 0x13});
  device->DetectBootloaderState();
  EXPECT_TRUE(device->BootloaderFlag()) << "a refused reply changes nothing";
  machine.SetReply(0xE5, {0xE5, 0x86});
  device->DetectBootloaderState();
  EXPECT_TRUE(device->BootloaderFlag()) << "not asked again";
  EXPECT_EQ(Alerts(), 1u);

  device->Close(false);
  InstallRunningFlag(true);
  device->DetectBootloaderState();
  EXPECT_FALSE(device->BootloaderFlag()) << "a new connection asks again";
  EXPECT_EQ(Alerts(), 2u);
}

// Bootloader status answer from offset 0: status words, the serial in four groups of
// three with separators, the hardware word.
Bytes StatusAnswer(const std::string& serial) {
  Bytes packet(37, 0);
  packet[0] = 0x02;
  // The group starts are four apart, at 17, 21, 25 and 29, so "BAB123456789" is laid out as
  // BAB-123-456-789 in bytes 17 to 31. A serial that is not twelve characters long leaves the area
  // zero.
  for (size_t group = 0; group < 4 && serial.size() == 12; ++group) {
    for (size_t i = 0; i < 3; ++i) packet[17 + group * 4 + i] = static_cast<uint8_t>(serial[group * 3 + i]);
    if (group < 3) packet[17 + group * 4 + 3] = '-';
  }
  return packet;
}

// The two full serials differ only in their first letter. With B a Fenrik is refined to a Fenrik2,
// with A it stays as it is, and a Dastro is not touched by either rule.
TEST(FenrikIdentity, AHidFenrikWithAnotherSerialIsAFenrik2) {
  PrepareChannelTest();
  const uint8_t key[32] = {1};
  const struct {
    const char* serial;
    int machineType;
    int refined;
  } cases[] = {
      {"", nm::FENRIK_MT, nm::FENRIK_MT},
      {"AAB123456789", nm::FENRIK_MT, nm::FENRIK_MT},
      {"BAB123456789", nm::FENRIK_MT, nm::FENRIK2_MT},
      {"BAB123456789", nm::DASTRO_MT, nm::DASTRO_MT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    ScriptedTransport scripted;
    scripted.Install();
    // Starts from the scripted entries, so Install must come first, and replaces only the opening
    // with one that succeeds. Reads and writes still go to the script.
    BridgeTransport entries = *CurrentBridgeTransport();
    entries.openTransport = [](nb::PBCommonBridge& envelope) { envelope.set_result(nb::kSuccess); };
    SetBridgeTransport(entries);
    // The row with an empty serial queues no answer, which covers a status read that gets nothing
    // back: the type must stay.
    if (*c.serial != '\0') scripted.Queue(StatusAnswer(c.serial));
    std::shared_ptr<BrivexDevice> device =
        c.machineType == nm::DASTRO_MT ? std::make_shared<DastroDevice>() : std::make_shared<FenrikDevice>();
    device->Record().set_connection_type(nb::HID_CT);
    // The key is set before refining, so that the check below can tell whether it was cleared.
    device->SetSessionKey(key);
    device->RefineIdentity();
    EXPECT_EQ(device->MachineType(), c.refined);
    EXPECT_EQ(device->Record().device_type_bt(), c.refined);
    // The Fenrik loses its key in all its rows, even where its type does not change or no answer
    // came; the Dastro keeps it.
    EXPECT_EQ(device->HasSessionKey(), c.machineType == nm::DASTRO_MT) << "cleared whenever the Fenrik refines";
    // Refining changes the type numbers on the same object, so code must not conclude the class
    // from the machine type. The check also holds for the Dastro, whose class derives from the
    // Fenrik's.
    EXPECT_NE(dynamic_cast<FenrikDevice*>(device.get()), nullptr) << "the class stays";
  }
  // Puts the running flag back and removes the entries that belonged to the scripted transports,
  // which no longer exist at this point.
  InstallRunningFlag(true);
  SetBridgeTransport(BridgeTransport{});
}

}  // namespace
