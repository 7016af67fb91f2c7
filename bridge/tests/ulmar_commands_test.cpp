// The base-protocol commands byte for byte: the requests they build, the replies they
// accept or refuse and what they read from them, and the factory that makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "device/CommandError.h"
#include "device/SetLedAnimation.h"
#include "device/ulmar_/RandomByte.h"
#include "device/ulmar_/UlmarBluetoothUARTCommand.h"
#include "device/ulmar_/UlmarCheckFirmwareCommand.h"
#include "device/ulmar_/UlmarDevice.h"
#include "device/ulmar_/UlmarEnableZMotors.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"
#include "device/ulmar_/UlmarHIDProgramCommand.h"
#include "device/ulmar_/UlmarHIDSetPlatformCommand.h"
#include "device/ulmar_/UlmarMultiDrawVectorCommand.h"
#include "device/ulmar_/UlmarPowerCycleCommand.h"
#include "device/ulmar_/UlmarReadPositionFloatCommand.h"
#include "device/ulmar_/UlmarSetLEDStatesCommand.h"
#include "device/ulmar_/UlmarSimulateButtonPressCommand.h"
#include "device/ulmar_/UlmarUARTBaudCommand.h"
#include "device/ulmar_/UlmarZParamReadCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

using Bytes = std::vector<uint8_t>;

// A one-byte-family reply frame around a payload.
Bytes UlmarFrame(const Bytes& payload) {
  // The length byte counts only the payload, not itself, so {0x38, 0x05} becomes {0x02, 0x38,
  // 0x05}. The cast keeps the low eight bits, so a payload must stay at 255 bytes or fewer for the
  // count to hold.
  Bytes frame{static_cast<uint8_t>(payload.size())};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// Copies the float's bits into an integer and takes the bytes off by shifting, so the result does
// not depend on the host's byte order. 1.0f has the bits 0x3F800000 and gives 00 00 80 3F.
Bytes LittleEndianFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 24)};
}

// Reverses the little-endian bytes, so 1.0f gives 3F 80 00 00. The protocol uses both orders: the
// draw commands below send little-endian floats, while the edge scan, position and persistent
// values are big-endian.
Bytes BigEndianFloat(float value) {
  Bytes bytes = LittleEndianFloat(value);
  return {bytes[3], bytes[2], bytes[1], bytes[0]};
}

// Appends the parts in the order given, which lets an expected frame mix literal header bytes with
// encoded floats.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Casts to a reference, so a command that lacks the capability throws std::bad_cast and fails the
// test there, where a pointer cast would give null and have to be checked at each use.
template <typename Capability>
Capability& As(ICommand& command) {
  return dynamic_cast<Capability&>(command);
}

// GoogleTest builds a new fixture for each test, so changes a test makes to the device's record or
// unit flag do not reach the next one. Commands point back to this device and must not be used
// after it is gone.
class UlmarCommands : public ::testing::Test {
 protected:
  std::unique_ptr<ICommand> Make(int id) { return device.CreateCommand(id); }
  UlmarDevice device;
};

// Walks a range wider than the table, so the gaps count as much as the entries: ids such as 2, 13,
// 21 and 45 must give a null pointer. Ids 36 and 37 share the command byte 0xE3, so a command byte
// does not identify a factory id. A new id has to be added to this table.
TEST_F(UlmarCommands, FactoryServesTheProtocolIdsAndNothingElse) {
  const std::map<int, CommandType> served{
      {1, 0x84},  {3, 0x12},  {4, 0xCF},  {5, 0xC3},  {6, 0xC7},  {7, 0x88},  {8, 0x14},  {9, 0x60},
      {10, 0x22}, {11, 0x21}, {12, 0x38}, {14, 0x30}, {15, 0x73}, {16, 0x71}, {17, 0x72}, {18, 0xA0},
      {19, 0x63}, {20, 0x64}, {23, 2},    {24, 4},    {25, 5},    {26, 8},    {27, 0x33}, {28, 0xE2},
      {29, 0x42}, {30, 0x76}, {31, 0x43}, {32, 0x68}, {33, 0x77}, {34, 0x02}, {35, 255},  {36, 0xE3},
      {37, 0xE3}, {38, 0x03}, {39, 0xA1}, {40, 0xA3}, {44, 0xF0}, {46, 0x69}};
  for (int id = -2; id <= 50; ++id) {
    std::unique_ptr<ICommand> command = Make(id);
    const auto expected = served.find(id);
    if (expected == served.end()) {
      EXPECT_EQ(command, nullptr) << "id " << id;
    } else {
      // Has to be an ASSERT, because the lines after it dereference the command.
      ASSERT_NE(command, nullptr) << "id " << id;
      EXPECT_EQ(command->CommandId(), expected->second) << "id " << id;
      EXPECT_EQ(command->Device(), &device);
    }
  }
}

TEST_F(UlmarCommands, AcknowledgingCommandsAreBothInterfaceAndAcknowledgement) {
  auto begin = Make(11);
  EXPECT_NE(dynamic_cast<IBeginDraw*>(begin.get()), nullptr);
  EXPECT_NE(dynamic_cast<ACKCommand*>(begin.get()), nullptr);
  // The temporary command lives until the end of the full expression, so the raw pointer is still
  // valid while it is cast and compared.
  EXPECT_NE(dynamic_cast<ACKCommand*>(Make(10).get()), nullptr);
  EXPECT_NE(dynamic_cast<IDrawVector*>(Make(29).get()), nullptr);
  EXPECT_NE(dynamic_cast<ACKCommand*>(Make(29).get()), nullptr);
  EXPECT_NE(dynamic_cast<IMultiDrawVector*>(Make(31).get()), nullptr);
  // Two commands of one id are two objects.
  EXPECT_NE(Make(11).get(), begin.get());
}

// One row of the request table: the name is printed on a mismatch, make creates and fills the
// command for the given device, and frame is the complete expected output, length byte included.
struct RequestCase {
  const char* name;
  std::function<std::unique_ptr<ICommand>(UlmarDevice&)> make;
  Bytes frame;
};

TEST_F(UlmarCommands, RequestsAreFramedAsTheMachineExpects) {
  // Returns a maker that runs later, so it captures the id and the fill function by value. Without
  // a fill function the command goes out as the factory made it, which pins its defaults.
  auto byId = [](int id, std::function<void(ICommand&)> fill = nullptr) {
    return [id, fill](UlmarDevice& d) {
      auto command = d.CreateCommand(id);
      if (fill) fill(*command);
      return command;
    };
  };
  // Wraps commands that are constructed directly instead of by factory id. The stated return type
  // converts the pointer to the concrete class into the ICommand pointer that RequestCase expects.
  auto direct = [](auto factory) {
    return [factory](UlmarDevice& d) -> std::unique_ptr<ICommand> { return factory(d); };
  };
  // Apart from the bare zeros of id 35, the first byte of each frame counts the bytes after it:
  // {0x02, 0x71, 0x0F} has two. Adding a field to a command therefore changes its first byte as
  // well.
  const std::vector<RequestCase> cases{
      {"load mat", byId(1), {0x04, 0x84, 0x03, 0x00, 0x00}},
      {"firmware", byId(3), {0x04, 0x12, 0x00, 0x00, 0x00}},
      {"comm mode", byId(5), {0x04, 0xC3, 0x00, 0x00, 0x00}},
      {"speed", byId(7, [](ICommand& c) { As<ISetSpeed>(c).SetSpeed(7); }), {0x04, 0x88, 0x00, 0x07, 0x00}},
      {"paper status", byId(8), {0x04, 0x14, 0x00, 0x00, 0x00}},
      {"machine status", byId(9), {0x04, 0x60, 0x00, 0x00, 0x00}},
      {"end draw", byId(10), {0x04, 0x22, 0x00, 0x00, 0x00}},
      {"begin draw", byId(11), {0x04, 0x21, 0x00, 0x00, 0x00}},
      {"material dial", byId(12), {0x04, 0x38, 0x00, 0x00, 0x00}},
      {"machine state",
       byId(14,
            [](ICommand& c) {
              // The size 11.5 by 24.0 goes out as 0x0C and 0x18, that is 12 and 24, so a fraction
              // is not simply cut off. The pressure table 5 is the last byte. Head, pressure
              // select and override change the byte after the opcode from its default 0x24 to
              // 0xA9.
              auto& state = As<ISetMachineState>(c);
              state.SetHead(1);
              state.SetPressureSelect(2);
              state.override = true;
              state.SetMaterialSize(11.5, 24.0);
              state.SetPressureTable(5);
            }),
       {0x0B, 0x30, 0xA9, 0x00, 0x03, 0x0C, 0x18, 0x03, 0xE8, 0x03, 0xE8, 0x05}},
      {"machine state defaults", byId(14), {0x0B, 0x30, 0x24, 0x00, 0x03, 0x0C, 0x0C, 0x03, 0xE8, 0x03, 0xE8, 0x00}},
      {"interface", byId(15), {0x01, 0x73}},
      {"clear buttons", byId(16, [](ICommand& c) { As<IClearButtonState>(c).SetButtons(0x0F); }), {0x02, 0x71, 0x0F}},
      {"lights unchanged", byId(17), {0x03, 0x72, 0x00, 0x00}},
      {"persistent read 137",
       byId(18, [](ICommand& c) { As<IReadPersistentValue>(c).SetIndex(137); }),
       {0x03, 0xA0, 0x00, 0x89}},
      {"reboot to bootloader", byId(19), {0x04, 0x63, 0x0D, 0x0E, 0x0A}},
      {"cartridge name", byId(20), {0x04, 0x64, 0x00, 0x00, 0x00}},
      {"z motors",
       byId(27,
            [](ICommand& c) {
              // Each value takes two bytes, high byte first: 2000 is 07 D0 and 280 is 01 18. The
              // four values all differ, so a swap of speed and pressure or of A and B would show
              // in the frame.
              auto& motors = As<ISetZMotorState>(c);
              motors.SetSpeedA(2000);
              motors.SetPressureA(280);
              motors.SetSpeedB(2001);
              motors.SetPressureB(281);
            }),
       {0x09, 0x33, 0x07, 0xD0, 0x01, 0x18, 0x07, 0xD1, 0x01, 0x19}},
      {"edge scan",
       byId(28,
            [](ICommand& c) {
              // The count 0x0A covers the opcode, two big-endian floats and the option byte: 1 + 4
              // + 4 + 1 = 10.
              auto& scan = As<IEdgeScan>(c);
              scan.SetFirstValue(1.0);
              scan.SetSecondValue(2.0);
              scan.SetOption(1);
            }),
       Joined({{0x0A, 0xE2}, BigEndianFloat(1.0f), BigEndianFloat(2.0f), {0x01}})},
      {"draw vector, default kind",
       byId(29,
            [](ICommand& c) {
              // Coordinates are divided by 72 on the way out, so 72 and 144 are sent as 1.0 and
              // 2.0, little-endian. The kind was not set, and its default goes out as the 0x02
              // after the opcode.
              As<IDrawVector>(c).SetX(72.0);
              As<IDrawVector>(c).SetY(144.0);
            }),
       Joined({{0x0D, 0x42, 0x02, 0x00, 0x00, 0x00}, LittleEndianFloat(1.0f), LittleEndianFloat(2.0f)})},
      {"no vectors", byId(31), {0x01, 0x43}},
      {"abort", byId(32), {0x01, 0x68}},
      {"command count", byId(33), {0x01, 0x77}},
      {"repeat last response", byId(34), {0x01, 0x02}},
      {"three zeros, no header", byId(35, [](ICommand& c) { As<ISendZeros>(c).SetCount(3); }), {0x00, 0x00, 0x00}},
      {"no zeros", byId(35, [](ICommand& c) { As<ISendZeros>(c).SetCount(0); }), {}},
      {"begin scan", byId(36), {0x02, 0xE3, 0x01}},
      {"end scan", byId(37), {0x02, 0xE3, 0x02}},
      {"last cut count", byId(38), {0x01, 0x03}},
      {"persistent float 1.0 to 155",
       byId(39,
            [](ICommand& c) {
              // The index takes two bytes, so 155 is 00 9B, and the float follows high byte first
              // as 3F 80 00 00.
              As<ISavePersistentValue>(c).SetIndex(155);
              As<ISavePersistentValue>(c).SetValueFloat(1.0f);
            }),
       {0x07, 0xA1, 0x00, 0x9B, 0x3F, 0x80, 0x00, 0x00}},
      {"commit", byId(40), {0x04, 0xA3, 0xFF, 0xFF, 0xFF}},
      {"home Z", byId(44), {0x02, 0xF0, 0x04}},
      {"test pattern", byId(46), Joined({{0x11, 0x69}, Bytes(16, 0)})},
      {"bluetooth module line",
       direct([](UlmarDevice& d) {
         // The text is sent after a zero byte and closed by another: the opcode, those two zeros
         // and five characters make the count 8.
         auto command = std::make_unique<UlmarBluetoothUARTCommand>(&d);
         command->requestText = "GX,03";
         return command;
       }),
       {0x08, 0x3D, 0x00, 'G', 'X', ',', '0', '3', 0x00}},
      {"uart baud",
       direct([](UlmarDevice& d) {
         // The baud rate fills four bytes, high byte first: 115200 is 0x0001C200. The two options
         // take one byte each before it.
         auto command = std::make_unique<UlmarUARTBaudCommand>(&d);
         command->firstOption = 1;
         command->secondOption = 2;
         command->baudRate = 115200;
         return command;
       }),
       {0x07, 0x1A, 0x01, 0x02, 0x00, 0x01, 0xC2, 0x00}},
      {"enable Z motors",
       direct([](UlmarDevice& d) { return std::make_unique<UlmarEnableZMotors>(&d); }),
       {0x01, 0x74}},
      {"power cycle",
       direct([](UlmarDevice& d) { return std::make_unique<UlmarPowerCycleCommand>(&d); }),
       {0x04, 0x62, 0x00, 0x00, 0x00}},
      {"Z parameters",
       direct([](UlmarDevice& d) { return std::make_unique<UlmarZParamReadCommand>(&d); }),
       {0x01, 0x35}},
      {"position",
       direct([](UlmarDevice& d) { return std::make_unique<UlmarReadPositionFloatCommand>(&d); }),
       {0x01, 0xB9}},
      {"press go",
       direct([](UlmarDevice& d) { return std::make_unique<UlmarSimulateButtonPressCommand>(&d); }),
       {0x02, 0x85, 0x02}},
      {"idle animation",
       direct([](UlmarDevice& d) { return std::make_unique<SetLedAnimation>(&d, 5); }),
       {0x02, 0x79, 0x05}},
  };
  for (const RequestCase& c : cases) {
    std::unique_ptr<ICommand> command = c.make(device);
    // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which command
    // is wrong.
    EXPECT_EQ(command->BuildRequest(), c.frame) << c.name;
  }
}

TEST_F(UlmarCommands, CommandsThatTheMachineDoesNotAnswerExpectNoReply) {
  for (int id : {19, 26, 35}) EXPECT_FALSE(Make(id)->ExpectsReply()) << id;
  EXPECT_FALSE(UlmarPowerCycleCommand(&device).ExpectsReply());
  for (int id : {1, 3, 9, 15, 39, 40}) EXPECT_TRUE(Make(id)->ExpectsReply()) << id;
  // Erase is answered only by the bootloaders of the newer machines.
  EXPECT_FALSE(Make(24)->ExpectsReply());
  // A second device is used so that the fixture's keeps its default type. The machine type in the
  // record alone turns the answer for id 24 from false to true.
  UlmarDevice newer;
  newer.Record().set_device_type_enum(NativeModel::ORVIDA_MT);
  EXPECT_TRUE(newer.CreateCommand(24)->ExpectsReply());
}

TEST_F(UlmarCommands, TimeoutsFollowTheMachinesSlowOperations) {
  // Seconds by factory id. Loading and the bootloader's ids 23 and 25 may take ten minutes, while
  // id 35, which expects no reply, gets one second. Ids 3 and 31 show the 15 seconds of ordinary
  // commands.
  const std::map<int, int> timeouts{{1, 600}, {9, 200}, {15, 200}, {23, 600}, {25, 600}, {35, 1}, {3, 15}, {31, 15}};
  for (const auto& [id, seconds] : timeouts) EXPECT_EQ(Make(id)->TimeoutSeconds(), seconds) << id;
  EXPECT_EQ(UlmarSimulateButtonPressCommand(&device).TimeoutSeconds(), 600);
}

TEST_F(UlmarCommands, OrientingTheBladeSendsTheOffsetAlongTheAngle) {
  auto command = Make(30);
  // The frame carries two floats that are the components of an offset of length 0.125 at the given
  // angle. At 90 degrees the first is the cosine part, close to 0, and the second is the negated
  // sine part, -0.125.
  As<IOrientBlade>(*command).SetOrientation(90.0);
  const Bytes frame = command->BuildRequest();
  // Stops the test on a wrong size, since the lines below read at fixed positions up to the tenth
  // byte.
  ASSERT_EQ(frame.size(), 10u);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 2), (Bytes{0x09, 0x76}));
  float first = 0.0f;
  std::memcpy(&first, frame.data() + 2, 4);
  // A right angle in radians has no exact double, so its cosine comes out near 6e-17 and not as 0.
  // The limit allows for that, whereas the sine is exactly 1 and the second float can be compared
  // byte for byte.
  EXPECT_LT(std::fabs(first), 1e-16f);
  EXPECT_EQ(Bytes(frame.begin() + 6, frame.end()), LittleEndianFloat(-0.125f));
  std::ostringstream text;
  command->DescribeRequest(text);
  // rfind with position 0 can match only at the start, so this checks a prefix. The tiny first
  // component between the two checked pieces is left open, because its digits depend on the
  // rounding.
  EXPECT_EQ(text.str().rfind("FIRMWARE BLADE ORIENTATION: 90 (", 0), 0u) << text.str();
  EXPECT_NE(text.str().find(",-0.125)"), std::string::npos) << text.str();
}

TEST_F(UlmarCommands, MultiDrawVectorHoldsInchesAndDescribesPoints) {
  auto command = Make(31);
  nb::PBDrawVector line;
  line.set_cut_type(nb::DVT_LINE_TO);
  line.mutable_point()->set_x(72.0);
  line.mutable_point()->set_y(144.0);
  As<IMultiDrawVector>(*command).AddVector(line);
  // A copy of the first vector with only the cut type changed, so the two entries differ in the
  // kind byte alone: 0x00 for the line and 0x09 for the end of the path.
  nb::PBDrawVector end = line;
  end.set_cut_type(nb::DVT_END_PATH);
  As<IMultiDrawVector>(*command).AddVector(end);
  // Each vector takes nine bytes, a kind byte and two floats, so the count is 1 + 2 * 9 = 19, or
  // 0x13. Points of 72 and 144 are sent as 1.0 and 2.0.
  EXPECT_EQ(command->BuildRequest(), Joined({{0x13, 0x43, 0x00},
                                             LittleEndianFloat(1.0f),
                                             LittleEndianFloat(2.0f),
                                             {0x09},
                                             LittleEndianFloat(1.0f),
                                             LittleEndianFloat(2.0f)}));
  std::ostringstream text;
  command->DescribeRequest(text);
  // The description gives the points in the caller's units, 72 and 144, although the frame carries
  // 1.0 and 2.0.
  EXPECT_EQ(text.str(), " L  72 144 72 144");
}

TEST_F(UlmarCommands, OneByteFramesRefuseMoreThan28VectorsAndNonFinitePoints) {
  // Adds the same point count times. Only x is given, so a NaN passed here is the sole non-finite
  // value in the request.
  auto fill = [](ICommand& command, int count, double x) {
    nb::PBDrawVector vector;
    vector.mutable_point()->set_x(x);
    for (int i = 0; i < count; ++i) As<IMultiDrawVector>(command).AddVector(vector);
  };
  auto full = Make(31);
  fill(*full, 28, 1.0);
  // 28 vectors make 1 + 28 * 9 = 253 bytes after the length byte, 254 in all. One more would need
  // a count of 262, which one byte cannot hold, so the command with 29 must throw instead of
  // sending a wrapped length.
  EXPECT_EQ(full->BuildRequest().size(), 254u);
  auto over = Make(31);
  fill(*over, 29, 1.0);
  EXPECT_THROW(over->BuildRequest(), CommandError);

  // This machine type uses a two-byte length, so the 262 bytes refused above fit and the limit of
  // 28 does not apply.
  UlmarDevice twoByte;
  twoByte.Record().set_device_type_enum(NativeModel::ORVIDA_MT);
  auto longFrame = twoByte.CreateCommand(31);
  fill(*longFrame, 29, 1.0);
  EXPECT_NO_THROW(longFrame->BuildRequest());

  // Non-finite values are accepted by the setters and refused when the request is built, so
  // BuildRequest is the call that has to be guarded against CommandError.
  auto notFinite = Make(31);
  fill(*notFinite, 1, std::nan(""));
  EXPECT_THROW(notFinite->BuildRequest(), CommandError);
  auto single = Make(29);
  As<IDrawVector>(*single).SetY(INFINITY);
  EXPECT_THROW(single->BuildRequest(), CommandError);
}

TEST_F(UlmarCommands, LightsAreSentOnlyWhereTheyChange) {
  // Builds a new command for each call, so no light set in one check carries over to the next.
  auto lights = [this](std::function<void(UlmarSetLEDStatesCommand&)> set) {
    UlmarSetLEDStatesCommand command(&device);
    set(command);
    return command.BuildRequest();
  };
  // The record holds the last known state of the lights, which the command compares with its own
  // values to leave out what would not change.
  device.Record().mutable_interface_field()->mutable_led()->set_power(1);
  device.Record().mutable_interface_field()->mutable_led()->set_pause(2);
  // Power and pause as the machine last showed them: only mat and go go out.
  EXPECT_EQ(lights([](auto& c) {
              c.powerLight = 1;
              c.matLight = 1;
              c.goLight = 3;
              c.pauseLight = 2;
            }),
            (Bytes{0x03, 0x72, 0x06, 0x1C}));
  // Power differs from the recorded 1, so it is marked with 0x08 and sent as 2 << 6 = 0x80. Lights
  // that are not set stay out, even though the recorded pause is 2.
  EXPECT_EQ(lights([](auto& c) { c.powerLight = 2; }), (Bytes{0x03, 0x72, 0x08, 0x80}));
  EXPECT_EQ(lights([](auto& c) { c.light7 = 2; }), (Bytes{0x03, 0x72, 0x40, 0x00}));

  // Machines from type 11 take the extra byte; types 13 and 16 put light 7 in it.
  device.Record().set_device_type_enum(NativeModel::TAMSEL_MT);
  // The mask 0x70 marks lights 7, 6 and 5, and their values share the last byte: 3 << 4, 1 << 2
  // and 1 make 0x35.
  EXPECT_EQ(lights([](auto& c) {
              c.legacy = false;
              c.light7 = 3;
              c.light6 = 1;
              c.light5 = 1;
            }),
            (Bytes{0x04, 0x78, 0x70, 0x00, 0x35}));
  device.Record().set_device_type_enum(NativeModel::ORVIDA_MT);
  // Constructed after the machine type was changed, and without setting legacy: for this type a
  // new command already has it false and uses 0x78 as its id instead of 0x72.
  UlmarSetLEDStatesCommand current(&device);
  EXPECT_FALSE(current.legacy);
  EXPECT_EQ(current.CommandId(), 0x78);
  current.light7 = 3;
  EXPECT_EQ(current.BuildRequest(), (Bytes{0x04, 0x78, 0x40, 0x00, 0xF0}));
}

TEST_F(UlmarCommands, MachineStatusBitsAndRefusals) {
  auto status = Make(9);
  // The two status bytes come right after the opcode, and the error word ends in the last byte, so
  // 0x07 there reads as 7.
  status->ProcessResponse(UlmarFrame({0x60, 0x05, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}));
  // Another interface of the same object, not a copy, so it shows what ProcessResponse has just
  // stored.
  const auto& read = As<IReadMachineStatus>(*status);
  EXPECT_EQ(read.GetStatus1(), 0x05);
  EXPECT_EQ(read.GetStatus2(), 0xC0);
  EXPECT_EQ(read.GetErrorWord(), 7);
  EXPECT_TRUE(read.IsTimpError());
  EXPECT_TRUE(read.IsPaused());
  EXPECT_TRUE(read.IsCutInProgress());
  EXPECT_FALSE(read.IsInitialized());
  EXPECT_FALSE(read.IsMatLoaded() || read.IsMatInMotion() || read.IsHomingCarriage() || read.IsBladeDown() ||
               read.IsCutPressed());

  // The first reply is one byte too short and the second has the right length but another opcode,
  // so the length and the opcode are each shown to be checked on their own.
  for (const Bytes& bad : {Bytes{0x60, 0x05, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00},
                           Bytes{0x61, 0x05, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}}) {
    EXPECT_THROW(Make(9)->ProcessResponse(UlmarFrame(bad)), CommandError);
  }
}

TEST_F(UlmarCommands, UnitDevicesReportTheSimulatedStatus) {
  // The flag is set before the command is created, and no reply is processed: the simulated values
  // must be readable without any exchange.
  device.SetUnitDevice(true);
  auto status = Make(9);
  const auto& read = As<IReadMachineStatus>(*status);
  // As at bridge start: status 104, initialised, FIFOs empty, no error, no mat.
  EXPECT_EQ(read.GetStatus1(), 104);
  EXPECT_TRUE(read.IsInitialized());
  EXPECT_TRUE(read.IsDrawFifoEmpty());
  EXPECT_TRUE(read.IsMotorFifoEmpty());
  EXPECT_FALSE(read.IsCutInProgress());
  EXPECT_FALSE(read.IsMatLoaded());
  EXPECT_EQ(read.GetErrorWord(), 0);
}

TEST_F(UlmarCommands, InterfaceStateLightsAndButtons) {
  auto panel = Make(15);
  // 0x9C is 10 01 11 00 in pairs of bits: power 2, mat 1, go 3, pause 0. The low bits of 0x0B are
  // 1011, and the one clear bit belongs to the mat button.
  panel->ProcessResponse(UlmarFrame({0x73, 0x9C, 0x0B, 0x00, 0x00, 0x00}));
  const auto& read = As<IReadInterfaceState>(*panel);
  EXPECT_EQ(read.GetPowerLight(), 2);
  EXPECT_EQ(read.GetMatLight(), 1);
  EXPECT_EQ(read.GetGoLight(), 3);
  EXPECT_EQ(read.GetPauseLight(), 0);
  EXPECT_TRUE(read.GetPowerButton());
  EXPECT_FALSE(read.GetMatButton());
  EXPECT_TRUE(read.GetGoButton());
  EXPECT_TRUE(read.GetPauseButton());
  EXPECT_EQ(read.GetCommandsInBuffer(), 0);
  EXPECT_EQ(read.GetDialPosition(), 0);
  EXPECT_THROW(Make(15)->ProcessResponse(UlmarFrame({0x73, 0x9C, 0x0B, 0x00, 0x00})), CommandError);
}

TEST_F(UlmarCommands, FirmwareShortAndLongForms) {
  auto shortForm = Make(3);
  // These replies do not start with an opcode, so the length decides how they are read. Six bytes
  // hold three big-endian pairs: hardware, then the low firmware number, then the high one.
  shortForm->ProcessResponse(UlmarFrame({0x00, 0x03, 0x00, 0x05, 0x00, 0x04}));
  const auto& version = As<IGetFirmware>(*shortForm).firmwareVersion;
  EXPECT_EQ(version.hardware_v2(), 3);
  EXPECT_EQ(version.firmware_lo(), 5);
  EXPECT_EQ(version.firmware_hi(), 4);

  auto longForm = Make(3);
  // In the eight-byte form the high firmware number comes before the low one, the reverse of the
  // short form: 00 04 is high 4 and 00 11 is low 17.
  longForm->ProcessResponse(UlmarFrame({0x21, 0x43, 0x65, 0x87, 0x00, 0x04, 0x00, 0x11}));
  const auto& wide = As<IGetFirmware>(*longForm).firmwareVersion;
  // The four hardware bytes are little-endian and each half byte is a field of its own, from
  // processor in the lowest to machine in the highest. The cast is needed because the top bit is
  // set and the signed value would be negative.
  EXPECT_EQ(static_cast<uint32_t>(wide.hardware_v2()), 0x87654321u);
  EXPECT_EQ(std::vector<int>({wide.processor(), wide.bt_vendor(), wide.tvx(), wide.digipot(), wide.motor_controller(),
                              wide.reserved_1(), wide.reserved_2(), wide.machine()}),
            std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(wide.firmware_hi(), 4);
  EXPECT_EQ(wide.firmware_lo(), 17);
  EXPECT_EQ(wide.hardware(), 0);

  // Four, seven and one bytes: a length that is neither six nor eight is refused, even when it
  // lies between the two forms.
  for (const Bytes& bad : {Bytes{0x00, 0x03, 0x00, 0x05}, Bytes{0x00, 0x03, 0x00, 0x05, 0x00, 0x04, 0x00}, Bytes{1}}) {
    EXPECT_THROW(Make(3)->ProcessResponse(UlmarFrame(bad)), CommandError) << bad.size();
  }
}

// The payload is given without its length byte, which UlmarFrame adds. When refused is true,
// expected is not looked at.
struct ReadIntCase {
  int id;
  Bytes payload;
  int32_t expected;
  bool refused;
};

TEST_F(UlmarCommands, SmallReadersTakeZerosForMissingBytes) {
  // The three commands share IReadInt but differ in strictness: 8 and 12 refuse a reply that is
  // too short, while 38 accepts even a wrong opcode and reports 0. Its count is four bytes, high
  // byte first, so 00 00 01 00 is 256.
  const std::vector<ReadIntCase> cases{
      {8, {0x14, 0x00, 0x00, 0x00, 0x09}, 9, false},  // paper status: byte 4
      {8, {0x99, 0x00, 0x00, 0x00}, 0, false},        // length 4: no status byte, first not compared
      {8, {0x14, 0x00, 0x00}, 0, true},
      {12, {0x38, 0x05}, 5, false},  // material dial
      {12, {0x38}, 0, true},
      {12, {0x39, 0x05}, 0, true},
      {38, {0x03, 0x00, 0x00, 0x01, 0x00}, 256, false},  // cut command count
      {38, {0x03, 0x00, 0x00, 0x01}, 0, false},          // length 4: no count, never refused
      {38, {0x04, 0x00, 0x00, 0x01, 0x00}, 0, false},
  };
  for (const ReadIntCase& c : cases) {
    auto command = Make(c.id);
    if (c.refused) {
      EXPECT_THROW(command->ProcessResponse(UlmarFrame(c.payload)), CommandError) << c.id;
    } else {
      command->ProcessResponse(UlmarFrame(c.payload));
      EXPECT_EQ(As<IReadInt>(*command).GetCount(), c.expected) << c.id << " " << c.payload.size();
    }
  }

  auto count = Make(33);
  count->ProcessResponse(UlmarFrame({0x77, 0x01, 0x02, 0x03, 0x04}));
  // Only the last two of the four bytes count, so 01 02 03 04 gives 0x0304 and not 0x01020304.
  EXPECT_EQ(As<IGetCommandCount>(*count).GetCount(), 0x0304);
  auto alone = Make(33);
  alone->ProcessResponse(UlmarFrame({0x77}));
  EXPECT_EQ(As<IGetCommandCount>(*alone).GetCount(), 0);
  EXPECT_THROW(Make(33)->ProcessResponse(UlmarFrame({0x78, 0x01, 0x02, 0x03, 0x04})), CommandError);
  EXPECT_THROW(Make(33)->ProcessResponse(UlmarFrame({})), CommandError);

  // One command takes all three replies in turn, so the true from the first must be replaced by
  // the later ones. The answer is the first byte and the opcode comes second; an empty reply
  // counts as not loaded.
  auto load = Make(1);
  for (const auto& [payload, loaded] :
       {std::pair{Bytes{0x01, 0x84}, true}, std::pair{Bytes{0x00, 0x84}, false}, std::pair{Bytes{}, false}}) {
    load->ProcessResponse(UlmarFrame(payload));
    EXPECT_EQ(As<ILoadMat>(*load).loadedAnswer, loaded) << payload.size();
  }
}

TEST_F(UlmarCommands, PersistentValueReplies) {
  auto read = Make(18);
  As<IReadPersistentValue>(*read).SetIndex(137);
  // After the opcode come the index 0x0089, which is 137, then a word and the value, all high byte
  // first. The value word 0x3F800000 is read both as an integer and, bit for bit, as the float
  // 1.0.
  read->ProcessResponse(UlmarFrame({0xA0, 0x00, 0x89, 0x00, 0x00, 0x00, 0x01, 0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(As<IReadPersistentValue>(*read).GetFirstWord(), 1u);
  EXPECT_EQ(As<IReadPersistentValue>(*read).GetValueWord(), 0x3F800000u);
  EXPECT_EQ(As<IReadPersistentValue>(*read).GetValue(), 1.0f);

  // An answer for another index is ignored, not refused.
  auto other = Make(18);
  As<IReadPersistentValue>(*other).SetIndex(137);
  // The index here is 0x008A, or 138, while 137 was asked for. The reply is otherwise well formed,
  // so only the index keeps the value at 0.
  other->ProcessResponse(UlmarFrame({0xA0, 0x00, 0x8A, 0x00, 0x00, 0x00, 0x01, 0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(As<IReadPersistentValue>(*other).GetValueWord(), 0u);

  // One byte short of the eleven a full answer has; the next reply has all eleven but the wrong
  // opcode.
  EXPECT_THROW(Make(18)->ProcessResponse(UlmarFrame({0xA0, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0})), CommandError);
  EXPECT_THROW(Make(18)->ProcessResponse(UlmarFrame({0xA1, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0})), CommandError);
}

TEST_F(UlmarCommands, CartridgeNames) {
  // Hands back two results: whether the reply is valid, and through the reference the name that
  // was read.
  auto valid = [this](const Bytes& payload, std::string& name) {
    auto command = Make(20);
    command->ProcessResponse(UlmarFrame(payload));
    As<IGetCartridgeName>(*command).GetName(name);
    return As<IGetCartridgeName>(*command).IsValid();
  };
  std::string name;
  // Valid means a first byte of 1 and a second of 0. The name starts at the third byte and ends at
  // the first zero, so the trailing x is not part of it.
  EXPECT_TRUE(valid({0x01, 0x00, 'A', 'b', 'c', 0x00, 'x'}, name));
  EXPECT_EQ(name, "Abc");
  EXPECT_FALSE(valid({0x00, 0x00, 'A', 'b', 0x00}, name));
  EXPECT_FALSE(valid({0x01, 0x02, 'A', 'b', 0x00}, name));
  // A reply of one byte is still valid and has no name, and GetName must return an empty string
  // whatever earlier calls left in it.
  EXPECT_TRUE(valid({0x01}, name));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(valid({}, name));
}

TEST_F(UlmarCommands, RepeatLastResponseHandsOutAllButTheLastByte) {
  auto repeat = Make(34);
  // The value is the four bytes after the opcode, high byte first. Of the three bytes that follow,
  // the last is dropped: 8 - 5 - 1 = 2 are kept.
  repeat->ProcessResponse(UlmarFrame({0x02, 0x00, 0x00, 0x00, 0x05, 0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(As<IGetLastResponse>(*repeat).GetValue(), 5);
  EXPECT_EQ(As<IGetLastResponse>(*repeat).GetKeptSize(), 2);
  EXPECT_EQ(As<IGetLastResponse>(*repeat).CopyKeptBytes(), (Bytes{0xAA, 0xBB}));

  auto bare = Make(34);
  bare->ProcessResponse(UlmarFrame({0x02, 0x00, 0x00, 0x00, 0x05, 0xAA}));
  EXPECT_EQ(As<IGetLastResponse>(*bare).GetKeptSize(), 0);
  EXPECT_TRUE(As<IGetLastResponse>(*bare).CopyKeptBytes().empty());
  // Five bytes lack the final byte that is dropped, so the reply is refused; six is the shortest
  // that is accepted, and it keeps nothing.
  EXPECT_THROW(Make(34)->ProcessResponse(UlmarFrame({0x02, 0x00, 0x00, 0x00, 0x05})), CommandError);
}

TEST_F(UlmarCommands, EdgeScanFindsPairsOfValues) {
  auto scan = Make(28);
  // The byte after the opcode counts pairs, not values: 2 means four big-endian floats, which
  // start after the status byte.
  scan->ProcessResponse(UlmarFrame(Joined(
      {{0xE2, 0x02, 0x00}, BigEndianFloat(1.5f), BigEndianFloat(2.5f), BigEndianFloat(-3.0f), BigEndianFloat(4.0f)})));
  EXPECT_EQ(As<IEdgeScan>(*scan).GetFoundCount(), 2);
  EXPECT_EQ(As<IEdgeScan>(*scan).GetStatusByte(), 0);
  EXPECT_EQ(As<IEdgeScan>(*scan).GetFoundValues(), (std::vector<double>{1.5, 2.5, -3.0, 4.0}));

  auto cut = Make(28);
  // Three pairs are announced but there is only one byte of data. The command does not refuse
  // this; it returns the six values as zeros.
  cut->ProcessResponse(UlmarFrame({0xE2, 0x03, 0x00, 0x00}));
  EXPECT_EQ(As<IEdgeScan>(*cut).GetFoundValues(), std::vector<double>(6, 0.0));
  EXPECT_THROW(Make(28)->ProcessResponse(UlmarFrame({0xE2})), CommandError);
  EXPECT_THROW(Make(28)->ProcessResponse(UlmarFrame({0xE3, 0x00, 0x00, 0x00})), CommandError);
}

TEST_F(UlmarCommands, ReadersThatNeverRefuseLeaveZeros) {
  UlmarZParamReadCommand z(&device);
  z.BuildRequest();
  // The four numbers are two bytes each and arrive as A speed, B encoder, B speed, A encoder,
  // which is why the fields below are listed in that mixed order.
  z.ProcessResponse(UlmarFrame({0x35, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04}));
  EXPECT_EQ(std::vector<int32_t>({z.zaXySpeed, z.zbEncoderOrHalfStep, z.zbXySpeed, z.zaEncoderOrHalfStep}),
            std::vector<int32_t>({1, 2, 3, 4}));
  z.BuildRequest();
  // Ten bytes instead of nine. The same object held 1 to 4 from the reply before, so this also
  // checks that a reply of the wrong length does not leave old values standing.
  z.ProcessResponse(UlmarFrame({0x35, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}));
  EXPECT_EQ(z.zaXySpeed + z.zbXySpeed + z.zaEncoderOrHalfStep + z.zbEncoderOrHalfStep, 0);

  UlmarReadPositionFloatCommand position(&device);
  position.ProcessResponse(UlmarFrame(Joined({{0xB9}, BigEndianFloat(1.5f), BigEndianFloat(2.25f)})));
  EXPECT_EQ(position.x, 1.5f);
  EXPECT_EQ(position.y, 2.25f);
  position.BuildRequest();
  // The bytes for x are all present, yet x must be 0: a reply without both floats is not read in
  // part, and the 1.5 from before is not kept.
  position.ProcessResponse(UlmarFrame(Joined({{0xB9}, BigEndianFloat(1.5f)})));
  EXPECT_EQ(position.x, 0.0f);
}

TEST_F(UlmarCommands, BluetoothModuleAnswerIsCutAtTheFirstUnprintableCharacter) {
  UlmarBluetoothUARTCommand line(&device);
  // The carriage return 0x0D ends the text, so the x is dropped although it is printable itself.
  line.ProcessResponse(UlmarFrame({0x3D, 'A', 'O', 'K', 0x0D, 0x0A, 'x'}));
  EXPECT_EQ(line.replyText, "AOK");
  // An opcode with no text must clear the answer left by the previous reply.
  line.ProcessResponse(UlmarFrame({0x3D}));
  EXPECT_EQ(line.replyText, "");
}

TEST_F(UlmarCommands, SessionRequestsCarryFreshRandomBytes) {
  std::set<int> selectors;
  std::set<Bytes> requests;
  for (int i = 0; i < 200; ++i) {
    const Bytes request = Make(6)->BuildRequest();
    ASSERT_EQ(request.size(), 50u);
    EXPECT_EQ(request[0], 0x31);
    EXPECT_EQ(request[1], 0xC7);
    selectors.insert(request[2]);
    requests.insert(request);
  }
  EXPECT_GE(*selectors.begin(), 2);
  EXPECT_LE(*selectors.rbegin(), 13);
  // Selectors from 2 to 13 make twelve values, and all must turn up. With even draws, the chance
  // that 200 tries miss one is about 12 * (11/12)^200, roughly one in three million, so fewer
  // tries would make this fail now and then.
  EXPECT_EQ(selectors.size(), 12u);
  EXPECT_EQ(requests.size(), 200u);

  const Bytes reset = Make(4)->BuildRequest();
  ASSERT_EQ(reset.size(), 5u);
  EXPECT_EQ(Bytes(reset.begin(), reset.begin() + 2), (Bytes{0x04, 0xCF}));
}

TEST_F(UlmarCommands, NewKeyReplyIsKeptWhole) {
  auto command = Make(6);
  // The reply is built by hand because its length byte is part of what is checked: 48 followed by
  // 48 bytes. The command keeps all 49, while GetReplyLength counts only those after the header.
  Bytes reply(49, 0x5A);
  reply[0] = 48;
  command->ProcessResponse(reply);
  EXPECT_EQ(As<INewAES>(*command).GetReply(), reply);
  EXPECT_EQ(As<INewAES>(*command).GetReplyLength(), 48);
  EXPECT_EQ(As<INewAES>(*command).GetHeaderSize(), 1);
  // The length byte must agree with the real size: 47 with 48 bytes behind it is refused, and so
  // is 48 with only two.
  reply[0] = 47;
  EXPECT_THROW(Make(6)->ProcessResponse(reply), CommandError);
  EXPECT_THROW(Make(6)->ProcessResponse(Bytes{48, 1, 2}), CommandError);
}

TEST_F(UlmarCommands, BootloaderPackets) {
  auto program = Make(25);
  As<IProgramFirmware>(*program).SetLength(0);
  Bytes packet = program->BuildRequest();
  ASSERT_EQ(packet.size(), 65u);
  // The packet has a fixed size of 65 whatever the data. It starts with a zero, then the opcode;
  // the data length is at index 6 and the data starts at index 7.
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 7), (Bytes{0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_FALSE(program->ExpectsReply());

  const uint8_t block[3] = {0xDE, 0xAD, 0x42};
  As<IProgramFirmware>(*program).SetData(block);
  As<IProgramFirmware>(*program).SetLength(3);
  // Asking for an acknowledgement changes the opcode from 0x05 to 0x0B and makes the command wait
  // for a reply, so it has to be set before the request is built.
  As<IProgramFirmware>(*program).SetAcknowledged(true);
  packet = program->BuildRequest();
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 10),
            (Bytes{0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x03, 0xDE, 0xAD, 0x42}));
  EXPECT_TRUE(program->ExpectsReply());
  As<IProgramFirmware>(*program).SetLength(57);
  EXPECT_THROW(program->BuildRequest(), CommandError);

  nb::PBSetPlatformSequence sequence;
  sequence.set_i_value_0(1);
  sequence.set_i_value_1(2);
  sequence.set_i_value_2(3);
  sequence.set_i_value_3(4);
  sequence.set_i_value_4(5);
  sequence.set_i_value_5(6);
  sequence.set_i_value_6(7);
  sequence.set_i_value_7(8);
  UlmarHIDSetPlatformCommand platform(&device, sequence);
  // Each value fills four bits, starting with value 0 in the lowest, so 1 to 8 give 0x87654321.
  // The packet carries that word low byte first: 21 43 65 87.
  EXPECT_EQ(platform.PlatformWord(), 0x87654321u);
  packet = platform.BuildRequest();
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 6), (Bytes{0x00, 0x09, 0x21, 0x43, 0x65, 0x87}));
}

TEST_F(UlmarCommands, BootloaderStatusPacketAtEitherOffset) {
  for (const size_t offset : {size_t{0}, size_t{1}}) {
    Bytes packet(38, 0);
    // With offset 1 all fields sit one byte later and index 1 holds a 2. With offset 0 index 1 is
    // the low byte of the first status word, which the next line sets to 0xFE.
    packet[1] = offset == 1 ? 2 : 7;
    packet[offset + 1] = 0xFE;  // status word 1, little-endian: -2
    packet[offset + 2] = 0xFF;
    packet[offset + 3] = 0xFF;
    packet[offset + 4] = 0xFF;
    const std::string serial = "ABC-DEF-GHI-JKL";
    std::copy(serial.begin(), serial.end(), packet.begin() + static_cast<std::ptrdiff_t>(offset + 17));
    // Low byte of the firmware word, whose lowest four bits are the processor. The word takes four
    // bytes from offset + 33, so with offset 1 it ends exactly at the last of the 38 bytes.
    packet[offset + 33] = 0x21;
    UlmarHIDGetStatusCommand status(&device);
    status.ProcessResponse(packet);
    std::string read;
    status.GetSerial(read);
    EXPECT_EQ(read, "ABCDEFGHIJKL") << offset;
    EXPECT_EQ(status.StatusWords()[0], -2) << offset;
    EXPECT_EQ(status.firmwareVersion.processor(), 1) << offset;
  }
  // Before a reply has been processed the serial is twelve X characters, the same length as a real
  // one with its dashes removed.
  UlmarHIDGetStatusCommand unread(&device);
  std::string serial;
  unread.GetSerial(serial);
  EXPECT_EQ(serial, "XXXXXXXXXXXX");
}

TEST(UlmarRandom, RangesAndLines) {
  for (int i = 0; i < 100; ++i) {
    // The bounds are given in reverse on purpose: the function has to order them itself. The lower
    // bound can occur, the upper cannot.
    const double value = RandomDoubleInRange(5.0, -2.0);
    EXPECT_GE(value, -2.0);
    EXPECT_LT(value, 5.0);
  }
  // Equal bounds leave no half-open range to draw from, so the bound itself is returned.
  EXPECT_EQ(RandomDoubleInRange(3.0, 3.0), 3.0);

  std::vector<_POINTDOUBLE> points;
  // The x limits -10 to 2 are cut down to the segment's own 0 to 4, which leaves 0 to 2. The slope
  // is (9 - 1) / (4 - 0) = 2, so each point must satisfy y = 1 + 2x.
  RandomPointsOnLine({0.0, 1.0}, {4.0, 9.0}, -10.0, 2.0, 20, points);
  ASSERT_EQ(points.size(), 20u);
  for (const auto& p : points) {
    EXPECT_GE(p.x, 0.0);
    EXPECT_LE(p.x, 2.0);
    EXPECT_NEAR(p.y, 1.0 + 2.0 * p.x, 1e-12);
  }
  points.clear();
  // On a vertical segment the slope would divide by zero, so x stays 1 and y may lie anywhere
  // between the end points.
  RandomPointsOnLine({1.0, 0.0}, {1.0, 5.0}, 0.0, 3.0, 5, points);
  for (const auto& p : points) {
    EXPECT_EQ(p.x, 1.0);
    EXPECT_TRUE(p.y >= 0.0 && p.y <= 5.0) << p.y;
  }
  // Asking for no points leaves the vector alone: the five from the vertical segment are still
  // there. The function does not empty the vector, so callers clear it themselves, as is done
  // above.
  RandomPointsOnLine({0.0, 0.0}, {1.0, 1.0}, 0.0, 1.0, 0, points);
  EXPECT_EQ(points.size(), 5u);
}

}  // namespace
