// The committed dialogues, held by bridge-probe with the device bridge against the fake
// machine on its pty: what a person running them by hand sees, checked step by step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ChildClockSpeed.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/DrawingPicture.h"
#include "fake_machine/FakeMachine.h"
#include "fake_machine/TamselModel.h"
#include "settings/TestSerialPorts.h"
#include "testkit/ProgramRun.h"
#include "testkit/ProgramSession.h"

using namespace std::chrono_literals;

namespace {

// The USB product ids under which the test serial port offers a machine type.
testkit::ProgramResult HoldDialogueOnPort(const std::string& name, const std::string& devicePath,
                                          const std::string& productId = "11") {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  run.environment[kTestSerialPortsVariable] = devicePath + ":20d3:" + productId;
  run.environment["DEVICE_KEY"] = "USB: " + devicePath;
  run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
  SpeedUpChildClock(run.environment);
  run.timeout = 300s;
  return testkit::RunProgram(run);
}

testkit::ProgramResult HoldDialogue(const std::string& name, const fake_machine::FakeMachine& machine,
                                    const std::string& productId = "11") {
  return HoldDialogueOnPort(name, machine.DevicePath(), productId);
}

TEST(BridgeProbeDialogues, OpenDeviceDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
  for (const char* name :
       {"open-device.dialogue", "open-device-host-closes.dialogue", "open-device-read-values.dialogue"}) {
    SCOPED_TRACE(name);
    fake_machine::FakeMachine machine;
    const testkit::ProgramResult result = HoldDialogue(name, machine);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
}

TEST(BridgeProbeDialogues, FirmwareUpdateDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
  for (const char* name : {"firmware-update-declined.dialogue", "firmware-update-host-closes.dialogue",
                           "firmware-update-no-bootloader.dialogue"}) {
    SCOPED_TRACE(name);
    fake_machine::FakeMachine machine;
    const testkit::ProgramResult result = HoldDialogue(name, machine);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
}

// A dialogue that needs no machine: unit devices, or a computer without Bluetooth.
testkit::ProgramResult HoldMachinelessDialogue(const std::string& name) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  // A bus address where no bus is: Bluetooth is missing as on a computer without it.
  run.environment["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/brivex-test-bus";
  SpeedUpChildClock(run.environment);
  run.timeout = 300s;
  return testkit::RunProgram(run);
}

TEST(BridgeProbeDialogues, MachinelessDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ORVIDA_MT).make) GTEST_SKIP() << "no device class for machine type 11";
  for (const char* name :
       {"clean-unit-device.dialogue", "discover-pair-without-bluetooth.dialogue",
        // clang-format off
                           "enumerate-unit-devices.dialogue", "open-unit-device.dialogue",
                           "firmware-update-unit-device.dialogue", "firmware-update-unit-heat-press.dialogue",
                           "clean-tams-unit.dialogue", "unit-devices-host-closes.dialogue",
        // clang-format on
        "mat-cut-unit-device.dialogue", "mat-cut-lirret-unit.dialogue"}) {
    SCOPED_TRACE(name);
    const testkit::ProgramResult result = HoldMachinelessDialogue(name);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
}

bool Received(const fake_machine::FakeMachine& machine, uint8_t opcode) {
  for (const auto& request : machine.PlainRequests()) {
    if (!request.empty() && request[0] == opcode) return true;
  }
  return false;
}

// The tangential-tool machines open through their family: the two-byte channel and
// session key, the cleared error, the persistent value count and the status.
TEST(BridgeProbeDialogues, TangentialMachinesOpenThroughTheirFamily) {
  struct Case {
    int machineType;
    fake_machine::MachineFamily family;
    const char* productId;
  };
  for (const Case& c : {Case{NativeModel::ORVIDA_MT, fake_machine::MachineFamily::kTangential, "15"},
                        Case{NativeModel::TAMSEL_MT, fake_machine::MachineFamily::kTamsel, "24"},
                        Case{NativeModel::BRELLOC_MT, fake_machine::MachineFamily::kTangential, "28"},
                        Case{NativeModel::QUORVIN_MT, fake_machine::MachineFamily::kTangential, "26"},
                        Case{NativeModel::ZUBRIN_MT, fake_machine::MachineFamily::kTamsel, "32"}}) {
    SCOPED_TRACE(c.machineType);
    if (!BuiltInDeviceClass(c.machineType).make) GTEST_SKIP() << "no device class for " << c.machineType;
    fake_machine::FakeMachineOptions options;
    options.family = c.family;
    options.machineType = c.machineType;
    options.headerBytes = 2;
    options.identity.firmwareHi = 8030;  // these machines ask for 4.175 and later
    fake_machine::FakeMachine machine(options);
    const testkit::ProgramResult result = HoldDialogue("open-device.dialogue", machine, c.productId);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_GE(machine.SessionKeysIssued(), 1);
    for (const uint8_t opcode : {0x0A, 0xA4, 0x60}) EXPECT_TRUE(Received(machine, opcode)) << int(opcode);
  }
}

// Lirret machines have no USB product id: the machine is reached over the test
// Bluetooth route, the RFCOMM worker connecting to the fake machine's socket.
TEST(BridgeProbeDialogues, ALirretOpensOverBluetooth) {
  if (!BuiltInDeviceClass(NativeModel::LIRRET_MT).make) GTEST_SKIP() << "no device class for machine type 12";
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTangential;
  options.machineType = NativeModel::LIRRET_MT;
  options.headerBytes = 2;
  options.identity.firmwareHi = 8030;
  options.bluetoothChannel = true;
  fake_machine::FakeMachine machine(options);
  const std::string name = "lirret test machine";
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/open-device.dialogue"};
  run.environment[kTestBluetoothPortsVariable] = name + ":" + machine.DevicePath();
  run.environment["DEVICE_KEY"] = name;
  run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
  // No system bus: the test port is the only paired device.
  run.environment["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/brivex-test-bus";
  SpeedUpChildClock(run.environment);
  run.timeout = 300s;
  const testkit::ProgramResult result = testkit::RunProgram(run);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  EXPECT_GE(machine.SessionKeysIssued(), 1);
  for (const uint8_t opcode : {0xE5, 0x0A, 0xA4, 0x60}) EXPECT_TRUE(Received(machine, opcode)) << int(opcode);
}

TEST(BridgeProbeDialogues, LargeFormatFansAreSetAndReadThroughTheCommandAction) {
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTamsel;
  options.machineType = NativeModel::TAMSEL_MT;
  options.headerBytes = 2;
  fake_machine::FakeMachine machine(options);
  const testkit::ProgramResult result = HoldDialogue("tamsel-fan-settings.dialogue", machine, "24");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  auto* tamsel = dynamic_cast<fake_machine::TamselModel*>(machine.Family());
  ASSERT_NE(tamsel, nullptr);
  const auto fans = tamsel->Fans();
  EXPECT_EQ(fans.speed, 100);
  EXPECT_EQ(fans.materialAbsent, (std::array<uint8_t, 3>{1, 2, 5}));
  EXPECT_EQ(fans.inactivity, (std::array<uint8_t, 3>{0, 30, 0}));  // not sent, kept
}

// The demo's mat cut: a 1 inch square with its corner at (0.5, 0.5) inch and a circle
// 1 inch across centred at (2.5, 1). A drag knife's tip trails the holder, so the bridge
// swings it round each corner a blade offset (1/64 inch) out: every point the blade
// reaches lies on one of the two outlines to within that.
constexpr float kBladeReach = 0.02f;

float DistanceToSquareOutline(float x, float y) {
  const float left = 0.5f, top = 0.5f, right = 1.5f, bottom = 1.5f;
  const float dx = std::max({left - x, 0.0f, x - right});
  const float dy = std::max({top - y, 0.0f, y - bottom});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return std::min({x - left, right - x, y - top, bottom - y});
}

float DistanceToCircle(float x, float y) { return std::fabs(std::hypot(x - 2.5f, y - 1.0f) - 0.5f); }

TEST(BridgeProbeDialogues, TheMatCutOnTheFakeMachineCutsTheSquareAndTheCircle) {
  if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
  fake_machine::FakeMachine machine;
  machine.Model().InsertMat();
  const testkit::ProgramResult result = HoldDialogue("mat-cut-fake-machine.dialogue", machine);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;

  const std::vector<fake_machine::DrawnVector> drawn = machine.Model().Drawing().Drawn();
  const fake_machine::DrawingExtent extent = fake_machine::ExtentOf(drawn);
  ASSERT_FALSE(extent.empty);
  EXPECT_NEAR(extent.minX, 0.5f, kBladeReach);
  EXPECT_NEAR(extent.minY, 0.5f, kBladeReach);
  EXPECT_NEAR(extent.maxX, 3.0f, kBladeReach);
  EXPECT_NEAR(extent.maxY, 1.5f, kBladeReach);
  // Both shapes are cut whole and nothing else is: the points on each outline span it.
  float squareLeft = 9, squareRight = -9, circleLeft = 9, circleRight = -9, circleTop = 9, circleBottom = -9;
  for (const fake_machine::DrawnVector& vector : drawn) {
    constexpr int kMove = NativeModel::Bridge::DVT_MOVE_TO;
    if (vector.kind == kMove) continue;
    const float square = DistanceToSquareOutline(vector.x, vector.y);
    const float circle = DistanceToCircle(vector.x, vector.y);
    EXPECT_LE(std::min(square, circle), kBladeReach) << vector.x << " " << vector.y;
    if (square <= kBladeReach) {
      squareLeft = std::min(squareLeft, vector.x);
      squareRight = std::max(squareRight, vector.x);
    } else {
      circleLeft = std::min(circleLeft, vector.x);
      circleRight = std::max(circleRight, vector.x);
      circleTop = std::min(circleTop, vector.y);
      circleBottom = std::max(circleBottom, vector.y);
    }
  }
  EXPECT_NEAR(squareLeft, 0.5f, kBladeReach);
  EXPECT_NEAR(squareRight, 1.5f, kBladeReach);
  EXPECT_NEAR(circleLeft, 2.0f, kBladeReach);
  EXPECT_NEAR(circleRight, 3.0f, kBladeReach);
  EXPECT_NEAR(circleTop, 0.5f, kBladeReach);
  EXPECT_NEAR(circleBottom, 1.5f, kBladeReach);
}

// The same cut as the demo runs it: the fake machine as a program, the mat put in on its
// standard input; at the end of its input it names what it drew and leaves the picture.
TEST(BridgeProbeDialogues, TheFakeMachineProgramSummarisesAndPicturesTheMatCut) {
  if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
  const std::string picture = ::testing::TempDir() + "mat-cut-drawing-" + std::to_string(::getpid()) + ".svg";
  std::remove(picture.c_str());
  testkit::ProgramSession machine(testkit::ProgramPath("fake-machine"), {"--drawing", picture});
  auto readLine = [&machine] {
    std::string line;
    while (const std::optional<std::string> byte = machine.Read(1)) {
      if (*byte == "\n") return line;
      line += *byte;
    }
    return line;
  };
  const std::string port = readLine();
  ASSERT_FALSE(port.empty());
  ASSERT_TRUE(machine.Write("mat in\n"));
  const testkit::ProgramResult result = HoldDialogueOnPort("mat-cut-fake-machine.dialogue", port);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  machine.CloseInput();
  const std::string summary = readLine();
  EXPECT_EQ(machine.Finish(), 0);
  // The counts and the extent as the drag knife cut them.
  int vectors = 0, moves = 0, cuts = 0;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  ASSERT_EQ(std::sscanf(summary.c_str(), "drew %d vectors (%d moves, %d cuts) from x %f y %f to x %f y %f in", &vectors,
                        &moves, &cuts, &minX, &minY, &maxX, &maxY),
            7)
      << summary;
  EXPECT_EQ(vectors, moves + cuts);
  EXPECT_GT(cuts, 8) << "the circle is cut in short chords";
  EXPECT_NEAR(minX, 0.5f, kBladeReach);
  EXPECT_NEAR(minY, 0.5f, kBladeReach);
  EXPECT_NEAR(maxX, 3.0f, kBladeReach);
  EXPECT_NEAR(maxY, 1.5f, kBladeReach);

  std::ifstream file(picture);
  ASSERT_TRUE(file) << picture;
  const std::string svg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(svg.find("<title>" + summary + "</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke=\"black\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  std::remove(picture.c_str());
}

TEST(BridgeProbeDialogues, AnUnexpectedStatusFailsTheDialogue) {
  fake_machine::FakeMachine machine;
  const testkit::ProgramResult result = HoldDialogue("../tests/wrong-status.dialogue", machine);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("# dialogue failed: line 2: expected riDeviceOpenSuccess, got riStartSuccess"),
            std::string::npos)
      << result.out;
}

}  // namespace
