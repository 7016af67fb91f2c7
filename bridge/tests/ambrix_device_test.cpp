// The Ambrix heat presses as the factory makes them: named by size, without machine
// commands or a session key, and opened through the heat-press exchange alone.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "BridgeTestHooks.h"
#include "ScriptedPress.h"
#include "device/DeviceRegistry.h"
#include "device/DeviceServices.h"
#include "device/HeatPressExchange.h"
#include "device/ambrix_/AmbrixDevice.h"
#include "device/operations/DeviceFactory.h"
#include "device/operations/HeatPressInfoAndWrites.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

// Fills a request up to 64 bytes with zeros, so a test need only spell out the bytes that matter;
// a longer start would be cut to 64.
Bytes Report(Bytes start) {
  start.resize(64, 0);
  return start;
}

// A press as the device listing records it: the class defaults of its type and the
// name its product id gives.
std::shared_ptr<BrivexDevice> FromFactory(int machineType) {
  nb::PBBrivexDeviceSerialized record;
  record.set_key("HID:7");
  record.set_connection_type(nb::HID_CT);
  record.set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
  record.set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
  BrivexDevice::ApplyMachineTypeDefaults(record);
  // Set after the defaults, so the name from the built-in class is the one the record keeps,
  // whatever the defaults put there.
  record.set_device_type(BuiltInDeviceClass(machineType).deviceType);
  return CreateDeviceForRecord(record);
}

// The current device and the device services are shared by the whole process, so each test's end
// clears both; otherwise the next test would start with this one's device or its stubbed services.
class AmbrixPress : public ::testing::Test {
 protected:
  void SetUp() override { InstallRunningFlag(true); }
  void TearDown() override {
    SetCurrentDevice(nullptr);
    UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
  }
  // The tests key its answers by the second byte of the request they belong to, 2 or 4, and read
  // back the requests it received.
  ScriptedPress press;
};

TEST(AmbrixDevice, TheFactoryMakesOnePerPressTypeNamedBySize) {
  struct Case {
    int machineType;
    const char* deviceType;
  };
  for (const Case& c : std::vector<Case>{{nm::AMBRIX_MT, "Ambrix_120"},
                                         {nm::AMBRIX_APP_MT, "Ambrix_120"},
                                         {nm::AMBRIX_230_MT, "Ambrix_230"},
                                         {nm::AMBRIX_APP_230_MT, "Ambrix_230"}}) {
    const DeviceClass deviceClass = BuiltInDeviceClass(c.machineType);
    // Stops the test here when the class has no maker, because the next statement calls it.
    ASSERT_TRUE(deviceClass.make) << c.machineType;
    // The device made here is a temporary that lives until the end of the statement, long enough
    // for the cast to look at it.
    EXPECT_NE(dynamic_cast<AmbrixDevice*>(deviceClass.make().get()), nullptr) << c.machineType;
    EXPECT_STREQ(deviceClass.deviceType, c.deviceType);

    const std::shared_ptr<BrivexDevice> device = FromFactory(c.machineType);
    ASSERT_NE(dynamic_cast<AmbrixDevice*>(device.get()), nullptr) << c.machineType;
    EXPECT_EQ(device->Record().device_type(), c.deviceType) << c.machineType;
    EXPECT_EQ(device->MachineType(), c.machineType) << "identity refinement changes nothing";
    EXPECT_TRUE(device->IsHeatPress()) << c.machineType;
  }
}

TEST(AmbrixDevice, HasNoCommandsAndKeepsNoSessionKey) {
  AmbrixDevice device;
  // The range starts below zero, so an invalid id is covered along with the possible command
  // numbers, and each must give null instead of a command.
  for (int id = -1; id <= 60; ++id) EXPECT_EQ(device.CreateCommand(id), nullptr) << id;
  std::array<uint8_t, BrivexDevice::kSessionKeyLength> key{};
  key.fill(0x5A);
  device.SetSessionKey(key.data());
  EXPECT_FALSE(device.HasSessionKey()) << "every request to a press goes plain";
  device.SetSessionKey(nullptr);
  EXPECT_FALSE(device.HasSessionKey());
}

TEST_F(AmbrixPress, AnAppModePressOpensThroughTheExchange) {
  const std::shared_ptr<BrivexDevice> device = FromFactory(nm::AMBRIX_APP_230_MT);
  ASSERT_TRUE(device);
  // After the leading 0x02 come the bytes 01 23 45 00, read as decimal digits two to a byte:
  // 01234500 hundredths make 12345.
  press.answers[2] = {0x02, 0x01, 0x23, 0x45, 0x00};
  // The serial mixes text and packed digits: 43 4D 50 is "CMP", 12 34 56 gives "123456", 49 32 is
  // "I2" and 09 87 gives "0987", together CMP123456I20987.
  press.answers[4] = {0x04, 0x43, 0x4D, 0x50, 0x12, 0x34, 0x56, 0x49, 0x32, 0x09, 0x87};
  EXPECT_EQ(device->Open(), nb::kSuccess);
  EXPECT_EQ(device->Record().firmware().version().firmware_hi(), 12345)
      << "the answer's digits 01234500, in hundredths";
  EXPECT_EQ(device->Record().firmware().version().hardware(), 1) << "the 230 V press";
  EXPECT_EQ(device->Record().serial(), "CMP123456I20987");
  // Comparing the whole list fixes the number and the order of the requests too: firmware first,
  // then serial, each ended by carriage return and line feed and padded to 64 bytes.
  EXPECT_EQ(press.requests, (std::vector<Bytes>{Report({0x23, 0x02, 0x0D, 0x0A}), Report({0x23, 0x04, 0x0D, 0x0A})}));
  EXPECT_FALSE(device->HasSessionKey());
}

TEST_F(AmbrixPress, APressOutsideAppModeOpensWithoutAnyRequest) {
  // This type differs from the one above in not being an app-mode type, and that alone decides
  // that opening sends nothing, so no answers are scripted.
  const std::shared_ptr<BrivexDevice> device = FromFactory(nm::AMBRIX_MT);
  EXPECT_EQ(device->Open(), nb::kSuccess);
  EXPECT_TRUE(press.requests.empty());
}

TEST_F(AmbrixPress, OperationsThatNeedAMachineCommandAreNotSupported) {
  const std::shared_ptr<BrivexDevice> device = FromFactory(nm::AMBRIX_APP_MT);
  SetCurrentDevice(device);
  // No answer is put in the press here, and the read must still report success.
  EXPECT_EQ(ReadHeatPressInfo(device.get()), nb::kSuccess);
  // With a settings function in place, the tool call below has motion settings to work with, so
  // its kNotSupported speaks for the press having no command and not for a missing service.
  UpdateDeviceServices([](DeviceServices& services) {
    services.computeToolMotionSettings = [](int, const nb::PBToolInfo&) { return ToolMotionSettings{}; };
  });
  nm::PBSize size;
  nb::PBToolInfo tool;
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kNotSupported);
}

}  // namespace
