// The channel tests' devices and base protocol commands.
#include "TestDevices.h"

#include <cstdlib>

#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/channel/CommandCipher.h"
#include "device/channel/SessionKey.h"
#include "device/ulmar_/UlmarHIDGetStatusCommand.h"
#include "fake_machine/FakeMachine.h"

namespace {

// Session reset, sent plain.
class TestResetSessionCommand : public IResetAES {
 public:
  using IResetAES::IResetAES;
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xCF, 0x11, 0x22, 0x33}); }
  CommandType CommandId() const override { return 0xCF; }
};

// New session key: the 49-byte payload [0xC7, selector, 47 filler bytes].
class TestNewSessionKeyCommand : public INewAES {
 public:
  using INewAES::INewAES;
  std::vector<uint8_t> BuildRequest() override {
    std::vector<uint8_t> payload(49);
    for (uint8_t& byte : payload) byte = static_cast<uint8_t>(std::rand() & 0xFF);
    // These two bytes overwrite filler. The selector is derived from the random byte already at
    // index 1 and always lands in 2 to 13: a filler byte of 25 gives 25 % 12 = 1, so selector 3.
    payload[0] = 0xC7;
    payload[1] = static_cast<uint8_t>(2 + payload[1] % 12);
    return FrameRequest(payload);
  }
  CommandType CommandId() const override { return 0xC7; }
  // Both the returned length and the number of extracted bytes must be 48. The check comes before
  // the assignments, so a rejected reply leaves the previously stored reply and length as they
  // were.
  void ProcessResponse(const std::vector<uint8_t>& reply) override {
    std::vector<uint8_t> payload;
    const int stated = ExtractReplyPayload(*this, reply, payload);
    if (stated != 48 || payload.size() != 48) throw CommandError("New AES - Unexpected response received from device!");
    mReply = reply;
    mStated = stated;
  }
  const std::vector<uint8_t>& GetReply() const override { return mReply; }
  int GetReplyLength() const override { return mStated; }
  // Works the header length out again from the stored reply by asking the device, so the same
  // command serves one-byte and two-byte frames. The 1 is what remains if the device leaves the
  // value alone; LongFrames sets it to 2.
  int GetHeaderSize() const override {
    int header = 1;
    Device()->ResponseHeaderLength(mReply.data(), static_cast<int>(mReply.size()), header);
    return header;
  }

 private:
  std::vector<uint8_t> mReply;
  int mStated = 0;
};

// Firmware version, short form: hardware, firmware low, firmware high (16 bits each).
class TestCheckFirmwareCommand : public IGetFirmware {
 public:
  using IGetFirmware::IGetFirmware;
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x12, 0, 0, 0}); }
  CommandType CommandId() const override { return 0x12; }
  // Accepts exactly six payload bytes and throws before any version field is touched.
  void ProcessResponse(const std::vector<uint8_t>& reply) override {
    std::vector<uint8_t> payload;
    if (ExtractReplyPayload(*this, reply, payload) != 6 || payload.size() != 6) {
      throw CommandError("Check Firmware - Unexpected response received from device!");
    }
    // Each pair is big-endian and ends up as a signed 16-bit value: 0x01 0x2C gives 300, while
    // 0xFF 0xFF gives -1.
    firmwareVersion.set_hardware_v2(static_cast<int16_t>(payload[0] << 8 | payload[1]));
    firmwareVersion.set_firmware_lo(static_cast<int16_t>(payload[2] << 8 | payload[3]));
    firmwareVersion.set_firmware_hi(static_cast<int16_t>(payload[4] << 8 | payload[5]));
  }
};

// Zero filler: no header, never enciphered, no reply.
class TestSendZerosCommand : public ISendZeros {
 public:
  explicit TestSendZerosCommand(BrivexDevice* device) : ISendZeros(device) { SetExpectsReply(false); }
  // Returns the zeros directly instead of passing them through FrameRequest, which is what keeps a
  // header off them. The count defaults to one byte and must not be negative, since it is cast to
  // an unsigned size.
  std::vector<uint8_t> BuildRequest() override { return std::vector<uint8_t>(static_cast<size_t>(mCount), 0); }
  CommandType CommandId() const override { return 255; }
  int TimeoutSeconds() const override { return 1; }
  void SetCount(int32_t count) override { mCount = count; }

 private:
  int32_t mCount = 1;
};

}  // namespace

// These are defaults for the one-byte family; a derived constructor runs afterwards and may
// overwrite them.
TestDevice::TestDevice() {
  Record().set_device_type_enum(NativeModel::ULMAR_MT);
  Record().set_device_type_bt(NativeModel::ULMAR_MT);
  Record().set_connection_type(NativeModel::Bridge::USB_CT);
  Record().set_key("/dev/test-machine");
}

// The ids here are the bridge's command numbers, not the opcodes sent on the wire: id 3 makes the
// command whose opcode is 0x12. An id outside this list gives a null pointer, so a test that needs
// another command must add its case here.
std::unique_ptr<ICommand> TestDevice::CreateCommand(int commandId) {
  switch (commandId) {
    case 3: return std::make_unique<TestCheckFirmwareCommand>(this);
    case 4: return std::make_unique<TestResetSessionCommand>(this);
    case 6: return std::make_unique<TestNewSessionKeyCommand>(this);
    case 9: return std::make_unique<TestMachineStatusCommand>(this);
    case 11: return std::make_unique<TestBeginDrawCommand>(this);
    case 23: return std::make_unique<UlmarHIDGetStatusCommand>(this);
    case 35: return std::make_unique<TestSendZerosCommand>(this);
    default: return nullptr;
  }
}

// Runs after the TestDevice constructor and replaces only the two machine types, so the USB
// connection type and the key set there still hold.
TestLongFrameDevice::TestLongFrameDevice() {
  Record().set_device_type_enum(NativeModel::ORVIDA_MT);
  Record().set_device_type_bt(NativeModel::ORVIDA_MT);
}

// Derives from UlmarDevice rather than TestDevice, so the connection type and key that TestDevice
// fills in are not set here. The machine type is cast without a range check, and both type fields
// get the same value.
LongFrameUlmarDevice::LongFrameUlmarDevice(int machineType) {
  Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(machineType));
  Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(machineType));
}

// ICommand is a virtual base shared by IBeginDraw and ACKCommand, so this most derived class has
// to construct it itself.
TestBeginDrawCommand::TestBeginDrawCommand(BrivexDevice* device)
    : ICommand(device), IBeginDraw(device), ACKCommand(device) {
  // Matches the opcode that BuildRequest puts first; the two must change together.
  SetExpectedCommand(0x21);
}

// The payload is the same whatever the mode: mMode shows only through Mode() and DescribeRequest.
std::vector<uint8_t> TestBeginDrawCommand::BuildRequest() { return FrameRequest({0x21, 0, 0, 0}); }

// The cast to int makes the stream print a number; a uint8_t would come out as a character.
// DescribeResponse does the same for the FIFO count.
void TestBeginDrawCommand::DescribeRequest(std::ostream& out) const { out << "begin draw mode " << int(mMode); }

void TestBeginDrawCommand::DescribeResponse(std::ostream& out) const {
  out << (AckReceived() ? "ack" : "refused") << " fifo " << int(FifoCount());
}

// Needs at least seven bytes with 0x60 in front; longer payloads pass and their extra bytes are
// ignored. A rejected reply throws before any status field changes.
void TestMachineStatusCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (payload.size() < 7 || payload[0] != 0x60)
    throw CommandError("Status - Unexpected response received from device!");
  mStatus1 = payload[1];
  mStatus2 = payload[2];
  // Each of the upper bytes is widened to unsigned before the shift, so a first byte of 0x80 or
  // more does not overflow a signed int. Bytes 00 00 01 02 give 258.
  mErrorWord = static_cast<int32_t>(uint32_t(payload[3]) << 24 | uint32_t(payload[4]) << 16 |
                                    uint32_t(payload[5]) << 8 | payload[6]);
}

// The selector ignores the arguments it is given and fills in the same key for any device, so both
// sides start from the fake machine's default.
void InstallTestOpeningKey() {
  SetSessionKeyMaterialSelector([](int, const std::string&, std::vector<uint8_t>& key, double) {
    const auto opening = fake_machine::FakeMachineOptions::DefaultOpeningKey();
    key.assign(opening.begin(), opening.end());
  });
}
