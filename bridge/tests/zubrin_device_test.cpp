// The Zubrin (machine type 16): a large-format machine that loads and commands like the
// Tamsel but detects its tool and applies tool settings as the Orvida does, and draws
// its automatic cut-off line the other way.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "DeviceFixture.h"
#include "TangentialFamilyTests.h"
#include "device/operations/DeviceFactory.h"
#include "device/tamsel_/SetMachineModeCommand.h"
#include "device/tamsel_/TamselDevice.h"
#include "device/zubrin_/ZubrinDevice.h"
#include "fake_machine/TamselModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ZubrinDevices, TheFactoryMakesOneWithItsIdentity) {
  nb::PBBrivexDeviceSerialized record;
  record.set_key("USB: /dev/ttyACM4");
  record.set_connection_type(nb::USB_CT);
  record.set_device_type_enum(nm::ZUBRIN_MT);
  record.set_device_type_bt(nm::ZUBRIN_MT);
  const std::shared_ptr<BrivexDevice> device = CreateDeviceForRecord(record);
  ASSERT_NE(dynamic_cast<ZubrinDevice*>(device.get()), nullptr);
  EXPECT_EQ(device->MachineType(), nm::ZUBRIN_MT);
  EXPECT_EQ(device->Record().device_type_bt(), nm::ZUBRIN_MT);
  EXPECT_EQ(device->Record().device_type(), "Zubrin");
  EXPECT_EQ(device->Record().available_head_types(), nm::CLAMP_A_B_AHT);
  EXPECT_EQ(device->GetToolState(), nm::NONE_TT);
  EXPECT_FALSE(device->BootloaderProbed());
  EXPECT_TRUE(device->AutoCutoffReversed());
  EXPECT_FALSE(TamselDevice().AutoCutoffReversed());
  // The large-format command set.
  EXPECT_NE(dynamic_cast<SetMachineModeCommand*>(device->CreateCommand(53).get()), nullptr);
  EXPECT_EQ(device->CreateCommand(1)->CommandId(), 0x84);
}

class ZubrinFixture : public DeviceFixtureOf<ZubrinDevice, 2, fake_machine::MachineFamily::kTamsel, nm::ZUBRIN_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    InstallFixedToolRules(3);
  }
  fake_machine::TamselModel& Machine() { return *dynamic_cast<fake_machine::TamselModel*>(machine.Family()); }
};

// The Orvida sequence: the material is sized (type 16 is not the original type 11), no
// persistent feed defaults are written, and no cut-off border is sent even for a
// cut-off line, as the Tamsel would.
TEST_F(ZubrinFixture, ToolSettingsRunTheOrvidaSequence) {
  NativeModel::PBSize size;
  size.set_width(12.0);
  size.set_height(24.0);
  nb::PBToolInfo tool;
  tool.set_tool(nm::DRAG_KNIFE_TT);
  tool.set_line(nm::AUTO_CUTOFF_TYPE);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(Opcodes(), (Bytes{0x11, 0x30, 0x31, 0x37, 0x3E, 0x3F}));
  EXPECT_EQ(MaterialSizesSent(Requests()), (std::vector<MaterialSizeSent>{{0, 12.0f, 24.0f}}));

  ClearObservations();
  InstallRunningFlag(true);
  machine.DropNextReplies(100, 0x30);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kCriticalError);
}

// The machine is asked which tool it holds, where the Tamsel reads the code it is given.
TEST_F(ZubrinFixture, DetectsItsToolByAskingTheMachine) {
  Machine().SetToolReply({0xFF, 0x6C});
  EXPECT_EQ(device->SelectToolState(8), nm::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(Opcodes(), Bytes{0xEA});
}

}  // namespace
