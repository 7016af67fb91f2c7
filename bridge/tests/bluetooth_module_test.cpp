// The Bluetooth-module device and the cart adapter on a scripted transport: the
// module's choice of the machine behind it, what it hands out and forwards, its
// closing, the reboot that forgets its machine first, and the adapter that needs no
// session.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "BridgeTestHooks.h"
#include "ScriptedTransport.h"
#include "device/DevicePause.h"
#include "device/DeviceRegistry.h"
#include "device/TransportAccess.h"
#include "device/behaviors/CleaningBehaviors.h"
#include "device/behaviors/MaterialLoadBehaviors.h"
#include "device/behaviors/ToolDetectionBehaviors.h"
#include "device/fenrik_/CartAdapterDevice.h"
#include "device/fenrik_/DastroDevice.h"
#include "device/fenrik_/Fenrik2Device.h"
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"
#include "device/fenrik_/FenrikDevice.h"
#include "device/operations/BluetoothModuleDevice.h"
#include "device/operations/FirmwareOperations.h"
#include "device/operations/RegistryOpenClose.h"
#include "device/ulmar_/UlmarCheckFirmwareCommand.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"
#include "device/ulmar_/UlmarResetAESCommand.h"
#include "device/ulmar_/UlmarSendZerosCommand.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using Bytes = std::vector<uint8_t>;

namespace {

// The tests only ask whether a device holds a key, so the bytes themselves do not matter.
const uint8_t kKey[32] = {7};

// The module's alert answer (application), then its firmware in the short form.
Bytes ApplicationWithFirmware(uint16_t firmwareHi) {
  // The first three bytes answer the alert, the rest the firmware read. The firmware number closes
  // the answer with its high byte first: 3020 is 0x0BCC, sent as 0B CC.
  return {0x02,
          0xE5,
          0x86,
          0x06,
          0x00,
          0x03,
          0x00,
          0x01,
          static_cast<uint8_t>(firmwareHi >> 8),
          static_cast<uint8_t>(firmwareHi)};
}

// Opens a real module device against queued answers. The scripted transport records what is
// written and how often it is closed, and the pauses return at once.
class BluetoothModule : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareChannelTest();
    scripted.Install();
    // Copied after the scripted transport is installed, so its reads, writes and closes stay in
    // place and only the opening is replaced by one that counts and succeeds.
    BridgeTransport entries = *CurrentBridgeTransport();
    entries.openTransport = [this](nb::PBCommonBridge& envelope) {
      ++opens;
      envelope.set_result(nb::kSuccess);
    };
    SetBridgeTransport(entries);
    SetDevicePauser([](std::chrono::milliseconds) {});
    module->Record().set_key("Bluetooth module");
    module->Record().set_connection_type(nb::BLUETOOTH_CT);
  }
  // The registry is shut down while the scripted transport is still installed, so a device closed
  // there still reaches it; only then are the transport entries, which refer to this fixture,
  // replaced by empty ones.
  void TearDown() override {
    ShutdownDeviceRegistry();
    SetDevicePauser(nullptr);
    SetBridgeTransport(BridgeTransport{});
    InstallRunningFlag(true);
  }

  // The answers are queued before Open because Open itself reads them, and the running flag is
  // installed anew so that each opening in a test starts with the bridge running.
  int OpenWith(const Bytes& answers) {
    InstallRunningFlag(true);
    scripted.Queue(answers);
    return module->Open();
  }

  ScriptedTransport scripted;
  int opens = 0;
  std::shared_ptr<BluetoothModuleDevice> module = std::make_shared<BluetoothModuleDevice>();
};

TEST_F(BluetoothModule, TheMachinesFirmwareChoosesTheInnerDevice) {
  // The thousands of the firmware number pick the family: 4100, 3020 and 5001 lead to what
  // MakeInnerDevice gives for 4, 3 and 5. With no family for 4 and no earlier machine, the opening
  // fails.
  EXPECT_EQ(OpenWith(ApplicationWithFirmware(4100)), nb::kNotSupported) << "4.x is no family behind a module";
  EXPECT_EQ(module->GetInnerDevice(), nullptr);

  ASSERT_EQ(OpenWith(ApplicationWithFirmware(3020)), nb::kSuccess);
  // Held on to, so that the later openings can be checked for keeping this very object or
  // replacing it.
  const std::shared_ptr<BrivexDevice> fenrik = module->GetInnerDevice();
  ASSERT_NE(dynamic_cast<FenrikDevice*>(fenrik.get()), nullptr);
  EXPECT_EQ(fenrik->MachineType(), nm::FENRIK_MT);
  EXPECT_EQ(fenrik->Record().key(), "Bluetooth module") << "the machine takes the module's record";
  EXPECT_EQ(fenrik->Record().connection_type(), nb::BLUETOOTH_CT);

  // The zeros, the alert and the firmware read went out plain on the module.
  ASSERT_GE(scripted.Written().size(), 3u);
  // The order matters as well as the content: 64 zero bytes go out first, then the alert, and only
  // after it the firmware read.
  EXPECT_EQ(scripted.Written()[0], Bytes(64, 0x00));
  EXPECT_EQ(scripted.Written()[1], FenrikBluetoothAlertCommand::AlertFrame());
  EXPECT_EQ(scripted.Written()[2], (Bytes{0x04, 0x12, 0x00, 0x00, 0x00}));

  EXPECT_EQ(OpenWith(ApplicationWithFirmware(4100)), nb::kSuccess) << "an unknown answer keeps the earlier machine";
  EXPECT_EQ(module->GetInnerDevice(), fenrik);
  EXPECT_EQ(OpenWith(ApplicationWithFirmware(5001)), nb::kSuccess);
  EXPECT_NE(dynamic_cast<Fenrik2Device*>(module->GetInnerDevice().get()), nullptr) << "a new choice replaces it";
}

TEST_F(BluetoothModule, TheInnerDeviceBehavesAsItsFamily) {
  namespace bh = brivex::devices::behaviors;
  ASSERT_EQ(OpenWith(ApplicationWithFirmware(3020)), nb::kSuccess);
  const DeviceBehaviors& fenrik = module->GetInnerDevice()->Behaviors();
  EXPECT_NE(dynamic_cast<bh::basic_material_load_behavior*>(fenrik.materialLoad.get()), nullptr);
  EXPECT_NE(dynamic_cast<bh::no_tool_detection_behavior*>(fenrik.toolDetection.get()), nullptr);
  EXPECT_NE(dynamic_cast<bh::no_cleaning_behavior*>(fenrik.cleaning.get()), nullptr);
  // The machine's behaviours belong to the inner device alone, so code that wants to load material
  // has to go through GetInnerDevice or the registry.
  EXPECT_EQ(module->Behaviors().materialLoad, nullptr) << "the module itself loads nothing";
}

TEST_F(BluetoothModule, FailuresOfTheOpeningAreReturned) {
  BridgeTransport entries = *CurrentBridgeTransport();
  // The opening's result comes back from Open unchanged, before any machine is chosen.
  entries.openTransport = [](nb::PBCommonBridge& envelope) { envelope.set_result(nb::kUnableToFindDevice); };
  SetBridgeTransport(entries);
  EXPECT_EQ(module->Open(), nb::kUnableToFindDevice);
  // Called by hand to put back the fixture's succeeding openTransport, which the failing entry
  // above replaced; without it the next opening would fail for the wrong reason.
  SetUp();
  // The alert answers, the firmware read does not.
  EXPECT_EQ(OpenWith({0x02, 0xE5, 0x86}), nb::kCriticalError);
  EXPECT_EQ(module->GetInnerDevice(), nullptr);
}

// Both 1 and 30 stand for the same family, while the neighbouring 31, the gap at 4 and 0 give no
// device.
TEST_F(BluetoothModule, FamiliesByTheIdentifyingNumber) {
  const struct {
    int identifier;
    int machineType;  // 0: none
  } rows[] = {{1, nm::ULMAR_MT},
              {30, nm::ULMAR_MT},
              {2, nm::DASTRO_MT},
              {3, nm::FENRIK_MT},
              {5, nm::FENRIK2_MT},
              {4, 0},
              {0, 0},
              {31, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.identifier);
    const std::shared_ptr<BrivexDevice> made = BluetoothModuleDevice::MakeInnerDevice(row.identifier);
    // Turns a null device into 0, the table's mark for none, so found and missing families share
    // one comparison.
    EXPECT_EQ(made ? made->MachineType() : 0, row.machineType);
  }
}

TEST_F(BluetoothModule, OnlyItsOwnCommandsAndForwardedKeys) {
  EXPECT_NE(dynamic_cast<UlmarCheckFirmwareCommand*>(module->CreateCommand(3).get()), nullptr);
  EXPECT_NE(dynamic_cast<UlmarResetAESCommand*>(module->CreateCommand(4).get()), nullptr);
  EXPECT_NE(dynamic_cast<UlmarHIDGetStatusCommand*>(module->CreateCommand(23).get()), nullptr);
  EXPECT_NE(dynamic_cast<UlmarSendZerosCommand*>(module->CreateCommand(35).get()), nullptr);
  EXPECT_NE(dynamic_cast<FenrikBluetoothAlertCommand*>(module->CreateCommand(42).get()), nullptr);
  // Ids the module does not know give null even though a machine behind it might know them;
  // commands are not forwarded as the session key is.
  for (const int id : {1, 6, 9, 14, 18, 19, 39}) EXPECT_EQ(module->CreateCommand(id), nullptr) << id;
  EXPECT_EQ(module->Initialize(), nb::kSuccess);

  // Before the first successful opening there is no inner device to receive the key, and the
  // module does not keep it for later.
  module->SetSessionKey(kKey);
  EXPECT_FALSE(module->HasSessionKey()) << "no machine to key yet";
  module->Close(true);
  EXPECT_EQ(scripted.closes, 0) << "a module that was never opened closes nothing";

  ASSERT_EQ(OpenWith(ApplicationWithFirmware(3020)), nb::kSuccess);
  const std::shared_ptr<BrivexDevice> inner = module->GetInnerDevice();
  InstallRunningFlag(true);
  module->SetSessionKey(kKey);
  EXPECT_TRUE(inner->HasSessionKey());
  EXPECT_FALSE(module->HasSessionKey());
  // Counted just before the close, since earlier steps may already have closed the transport; only
  // the increase says something about this call.
  const int closes = scripted.closes;
  module->Close(true);
  EXPECT_FALSE(inner->HasSessionKey()) << "closing the module closes its machine";
  EXPECT_GT(scripted.closes, closes);
}

TEST_F(BluetoothModule, TheRegistryHandsOutTheMachineAndTheRebootForgetsItFirst) {
  // Registers the module under its record's key, as a second owner beside the fixture's own
  // pointer.
  ChangeRegisteredDevices(
      [this](DeviceMap& devices, const std::shared_ptr<BrivexDevice>&) { devices[module->Record().key()] = module; });
  SetCurrentDevice(module);
  // The registry hands out the machine behind a module, so before the opening has chosen one there
  // is no current device at all.
  EXPECT_EQ(GetCurrentDevice(), nullptr) << "never the module itself";
  ASSERT_EQ(OpenWith(ApplicationWithFirmware(3020)), nb::kSuccess);
  // Weak, so that the test does not itself keep the machine alive; a shared pointer here would
  // make the expiry check below fail.
  std::weak_ptr<BrivexDevice> inner = module->GetInnerDevice();
  EXPECT_EQ(GetCurrentDevice(), inner.lock());

  std::weak_ptr<BrivexDevice> front = module;
  // Gives up the fixture's own reference, leaving the registry and the current device as holders.
  // Both weak pointers expiring after the reboot therefore shows that these let go of the module
  // and its machine.
  module.reset();
  InstallRunningFlag(true);
  RebootToBootloader();
  EXPECT_TRUE(inner.expired());
  EXPECT_TRUE(front.expired());
}

// Uses no fixture, so it prepares the channel itself and ends by installing empty transport
// entries, before the local scripted transport they refer to is destroyed.
TEST(CartAdapter, NeedsNoSession) {
  PrepareChannelTest();
  ScriptedTransport scripted;
  scripted.Install();
  CartAdapterDevice adapter;
  nb::PBBrivexDeviceSerialized record;
  record.set_key("adapter");
  record.set_connection_type(nb::USB_CT);
  // The record carries only a key and a connection type, so the machine class, type and name
  // checked next come from the adapter and not from the input.
  adapter.LoadFromSerialized(record);
  EXPECT_EQ(adapter.Record().machine_class(), nm::MC_CART_ADAPTER);
  EXPECT_EQ(adapter.MachineType(), nm::CART_ADAPTER_MT);
  EXPECT_EQ(adapter.Record().device_type(), "CartAdapter");
  // Initialize and Resync must both succeed without a byte written or a close, which is what
  // needing no session means on the wire.
  EXPECT_EQ(adapter.Initialize(), nb::kSuccess);
  EXPECT_EQ(adapter.Resync(), nb::kSuccess);
  EXPECT_TRUE(scripted.Written().empty());
  EXPECT_EQ(scripted.closes, 0);
  SetBridgeTransport(BridgeTransport{});
}

}  // namespace
