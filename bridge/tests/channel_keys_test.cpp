// The channel's built-in key material and its environment overrides, the bootloader
// packet layout, and the process-wide log name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "base/BridgeLogName.h"
#include "device/HidPacketBuilder.h"
#include "device/channel/MixSessionKeyBytes.h"
#include "device/channel/RequestKey.h"
#include "device/channel/SessionKeySettings.h"
#include "device/log/DeviceTrafficLog.h"
#include "settings/BridgeSecrets.h"
#include "util/Base64.h"
#include "util/EncryptionUtil.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  // The name is kept as a pointer and has to outlive the object, whereas setenv copies the value,
  // so a temporary string will do for that.
  ScopedVariable(const char* name, const char* value) : mName(name) { setenv(name, value, 1); }
  // The variable is removed, not put back, so a value set outside the test is lost afterwards.
  ~ScopedVariable() { unsetenv(mName); }

 private:
  const char* mName;
};

// Writes two lowercase digits per byte, high half first, so 0x5A gives "5a" and a key of 32 bytes
// gives 64 characters.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

TEST(BridgeLogName, StartsAsDeviceAndTakesTheLogId) {
  // The name is shared by the whole process, so this holds only while nothing has set it earlier.
  // An empty name is ignored, and the last one set here stays in force for whatever runs later.
  EXPECT_EQ(BridgeLogName(), "DEVICE");
  SetBridgeLogName("");
  EXPECT_EQ(BridgeLogName(), "DEVICE");
  SetBridgeLogName("host-log-7");
  EXPECT_EQ(BridgeLogName(), "host-log-7");
}

TEST(RequestKey, CollectsOddPositionsOfTheTableBackwards) {
  const std::vector<uint8_t> table = bridge_secrets::RequestKeyTable();
  ASSERT_EQ(table.size(), 65u);
  const std::vector<uint8_t> key = BuildRequestKey();
  ASSERT_EQ(key.size(), 32u);
  // The key runs backwards through the table: key[0] is table[63], key[1] is table[61] and key[31]
  // is table[1]. The entries at even positions, including the last at 64, play no part.
  for (size_t i = 0; i < key.size(); ++i) EXPECT_EQ(key[i], table[63 - 2 * i]) << i;
}

TEST(RequestKey, EnvironmentOverrideReplacesTheKeyWhenValid) {
  const std::vector<uint8_t> builtIn = BuildRequestKey();
  std::vector<uint8_t> chosen(32);
  for (size_t i = 0; i < chosen.size(); ++i) chosen[i] = static_cast<uint8_t>(0xF0 - i);
  {
    // The inner scope ends this override before the invalid values are tried.
    ScopedVariable variable(bridge_secrets::kRequestKeyVariable, Hex(chosen).c_str());
    EXPECT_EQ(BuildRequestKey(), chosen);
  }
  // The first text is proper hex but gives just two bytes, the second contains characters that are
  // not hex digits. Either way the built-in key stays in use.
  for (const char* invalid : {"abcd", "zz00000000000000000000000000000000000000000000000000000000000000"}) {
    ScopedVariable variable(bridge_secrets::kRequestKeyVariable, invalid);
    EXPECT_EQ(BuildRequestKey(), builtIn) << invalid;
  }
}

TEST(TrafficLogKey, IsTheEvenCharactersOfTheStoredTextsOrTheOverride) {
  const std::vector<uint8_t> material = TrafficLogKeyMaterial();
  ASSERT_EQ(material.size(), 48u);
  const std::string iv = bridge_secrets::TrafficLogIvText();
  const std::string key = bridge_secrets::TrafficLogKeyText();
  // The material is 16 IV bytes followed by 32 key bytes, each taken from every second character
  // of its text. The texts must therefore reach at least index 30 and index 62.
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(material[i], static_cast<uint8_t>(iv[2 * i]));
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(material[16 + i], static_cast<uint8_t>(key[2 * i]));

  const std::vector<uint8_t> chosenIv(16, 0x11);
  // The IV is overridden alone, to show that the key half keeps its built-in bytes; the material
  // to compare with was read before the variable was set.
  ScopedVariable variable(bridge_secrets::kTrafficLogIvVariable, Hex(chosenIv).c_str());
  const std::vector<uint8_t> overridden = TrafficLogKeyMaterial();
  EXPECT_EQ(std::vector<uint8_t>(overridden.begin(), overridden.begin() + 16), chosenIv);
  EXPECT_EQ(std::vector<uint8_t>(overridden.begin() + 16, overridden.end()),
            std::vector<uint8_t>(material.begin() + 16, material.end()));
}

TEST(SessionKeyPiece, HasThirtyThreeBytesAndAnOverride) {
  EXPECT_EQ(bridge_secrets::SessionKeyPiece().size(), 33u);
  const std::vector<uint8_t> chosen(33, 0x5A);
  ScopedVariable variable(bridge_secrets::kSessionKeyPieceVariable, Hex(chosen).c_str());
  EXPECT_EQ(bridge_secrets::SessionKeyPiece(), chosen);
}

TEST(HidPacket, CrcIsTheArcVariant) {
  const char* check = "123456789";
  // This is the published check value for the variant. The length leaves out the string's
  // terminating zero.
  EXPECT_EQ(Crc16Arc(reinterpret_cast<const uint8_t*>(check), std::strlen(check)), 0xBB3D);
}

TEST(HidPacket, UsbPacketHasAReportByteAndTheCrcAtTheEnd) {
  HidPacketBuilder builder(false, 5);
  const uint8_t arguments[] = {0, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC};
  builder.PutData(0, arguments, sizeof(arguments));
  const std::vector<uint8_t> packet = builder.Finish();
  ASSERT_EQ(packet.size(), 65u);
  EXPECT_EQ(packet[0], 0);
  EXPECT_EQ(packet[1], 5);
  EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 2, packet.begin() + 10),
            std::vector<uint8_t>(std::begin(arguments), std::end(arguments)));
  // The CRC covers the 62 bytes at indexes 1 to 62, from the command to just before the CRC
  // itself. The leading report byte is left out, and the result is stored low byte first.
  const uint16_t crc = Crc16Arc(packet.data() + 1, 62);
  EXPECT_EQ(packet[63], crc & 0xFF);
  EXPECT_EQ(packet[64], crc >> 8);
}

TEST(HidPacket, BluetoothPacketStartsWithTheCommand) {
  const std::vector<uint8_t> packet = HidPacketBuilder(true, 8).Finish();
  ASSERT_EQ(packet.size(), 64u);
  EXPECT_EQ(packet[0], 8);
  // Without the report byte everything sits one place earlier, so the CRC covers indexes 0 to 61,
  // the same 62 bytes as in the USB form.
  const uint16_t crc = Crc16Arc(packet.data(), 62);
  EXPECT_EQ(packet[62], crc & 0xFF);
  EXPECT_EQ(packet[63], crc >> 8);
}

}  // namespace

namespace {

// Key entries travel in the fields of a material setting: the uid carries the firmware range and
// the material name the key bytes as Base64. The returned entry belongs to the settings message
// and lets a test adjust further fields.
NativeModel::PBMaterialSettingV2* AddEntry(NativeModel::PBMachineMaterialsSettingsV2& settings, int machineType,
                                           float low, float high, const std::vector<uint8_t>& keyText) {
  NativeModel::PBMaterialSettingV2* entry = settings.add_custommaterials();
  entry->set_machineid(static_cast<NativeModel::PBMachineType>(machineType));
  entry->set_uid(FirmwareRangeText(low, high));
  std::string text;
  Encoding::Base64::ToBase64(keyText.data(), keyText.size(), text);
  entry->set_materialname(text);
  return entry;
}

std::vector<uint8_t> Sequence(size_t count, uint8_t first) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

TEST(SessionKeySettings, PickAlternateBytes) {
  const std::vector<uint8_t> bytes{0, 1, 2, 3, 4, 5, 6};
  // The first flag picks the odd positions instead of the even ones, the second returns the picked
  // bytes in reverse order. Seven bytes therefore give four or three.
  EXPECT_EQ(PickAlternateBytes(bytes, false, false), (std::vector<uint8_t>{0, 2, 4, 6}));
  EXPECT_EQ(PickAlternateBytes(bytes, true, false), (std::vector<uint8_t>{1, 3, 5}));
  EXPECT_EQ(PickAlternateBytes(bytes, false, true), (std::vector<uint8_t>{6, 4, 2, 0}));
  EXPECT_EQ(PickAlternateBytes(bytes, true, true), (std::vector<uint8_t>{5, 3, 1}));
}

TEST(SessionKeySettings, TextRoundTripsAndGarbageIsRefused) {
  NativeModel::PBMachineMaterialsSettingsV2 settings;
  AddEntry(settings, 11, 1.0f, 9.0f, Sequence(64, 0));
  const std::string text = EncodeSessionKeySettings(settings, Sequence(31, 0x40));
  ASSERT_FALSE(text.empty());
  auto decoded = DecodeSessionKeySettings(text);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->SerializeAsString(), settings.SerializeAsString());

  std::string damaged = text;
  // Swapping between two letters guarantees a real change whatever character stood there.
  damaged[kSettingsRunOffset + 1] = damaged[kSettingsRunOffset + 1] == 'A' ? 'B' : 'A';  // another settings key
  auto wrong = DecodeSessionKeySettings(damaged);
  // With a wrong key the result may still happen to parse as a message, so both a refusal and
  // different settings are accepted.
  EXPECT_TRUE(!wrong.has_value() || wrong->SerializeAsString() != settings.SerializeAsString());
  EXPECT_FALSE(DecodeSessionKeySettings("short").has_value());
}

TEST(SessionKeySettings, OpeningKeyByMachineTypeAndFirmwareRange) {
  NativeModel::PBMachineMaterialsSettingsV2 settings;
  AddEntry(settings, 11, 1.0f, 4.0f, Sequence(64, 0x00));
  AddEntry(settings, 11, 4.0f, 9.0f, Sequence(64, 0x80));
  // The custom mark makes the lookup return the picked bytes in reverse, which is why the fallback
  // results below are compared with the reversed pick.
  AddEntry(settings, 7, 0.0f, 0.5f, Sequence(64, 0x40))->set_iscustom(true);
  const std::string serial = "ABCDEFGHIJKL";

  // Firmware 2.5 lies between 1 and 4 and takes the first entry, 4.2 lies between 4 and 9 and
  // takes the second. Each 64-byte sequence yields a 32-byte key.
  EXPECT_EQ(OpeningKeyFromSettings(settings, 11, serial, 2.5), PickAlternateBytes(Sequence(64, 0x00), false, false));
  EXPECT_EQ(OpeningKeyFromSettings(settings, 11, serial, 4.2), PickAlternateBytes(Sequence(64, 0x80), false, false));
  // Bounds are exclusive; no match falls back to the first machine-type-7 entry.
  EXPECT_EQ(OpeningKeyFromSettings(settings, 11, serial, 9.0), PickAlternateBytes(Sequence(64, 0x40), false, true));
  EXPECT_EQ(OpeningKeyFromSettings(settings, 14, serial, 2.5), PickAlternateBytes(Sequence(64, 0x40), false, true));

  settings.mutable_custommaterials(0)->set_bladetype(kSerialMixingKind);
  std::vector<uint8_t> mixed = PickAlternateBytes(Sequence(64, 0x00), false, false);
  // The expected key is the plain pick with bytes of the twelve-character serial mixed in
  // afterwards; mixing before the pick would place them differently.
  MixSessionKeyBytes(mixed.data(), 32, reinterpret_cast<const unsigned char*>(serial.data()), 12);
  const std::vector<uint8_t> key = OpeningKeyFromSettings(settings, 11, serial, 2.5);
  EXPECT_EQ(key, mixed);
  // Guards against mixing that changes nothing, which the comparison above could not notice
  // because it uses the same function.
  EXPECT_NE(key, PickAlternateBytes(Sequence(64, 0x00), false, false));

  EXPECT_TRUE(OpeningKeyFromSettings(NativeModel::PBMachineMaterialsSettingsV2(), 11, serial, 2.5).empty());
}

// The placement is part of every session key a machine accepts: pinned byte for byte.
TEST(SessionKeyMixing, PlacesFiveSourceBytes) {
  // Each value names its own index, so the result shows where a byte came from: 0x14 at key[10] is
  // source[4], and 0x1B at key[30] is source[11], the last one needed.
  std::vector<uint8_t> source(12);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(0x10 + i);

  std::vector<uint8_t> key(32, 0xAA);
  MixSessionKeyBytes(key.data(), 32, source.data(), 12);
  std::vector<uint8_t> expected(32, 0xAA);
  expected[3] = 0x11;
  expected[10] = 0x14;
  expected[17] = 0x16;
  expected[24] = 0x19;
  expected[30] = 0x1B;
  EXPECT_EQ(key, expected);

  // Only the stated lengths are too short; the buffers keep their full size, so a write made in
  // spite of the check would show up in the comparison.
  const struct { int keyLength, sourceLength; } tooShort[] = {{31, 12}, {32, 11}, {0, 0}};
  for (const auto& c : tooShort) {
    std::vector<uint8_t> untouched(32, 0xAA);
    MixSessionKeyBytes(untouched.data(), c.keyLength, source.data(), c.sourceLength);
    EXPECT_EQ(untouched, std::vector<uint8_t>(32, 0xAA)) << c.keyLength << " " << c.sourceLength;
  }

  // The places are fixed and do not scale with the key length, so a 40-byte key gets the same five
  // bytes and its last eight stay as they were.
  std::vector<uint8_t> longer(40, 0xAA);
  MixSessionKeyBytes(longer.data(), 40, source.data(), 12);
  EXPECT_EQ(std::vector<uint8_t>(longer.begin(), longer.begin() + 32), expected);
  EXPECT_EQ(std::vector<uint8_t>(longer.begin() + 32, longer.end()), std::vector<uint8_t>(8, 0xAA));
}

}  // namespace
