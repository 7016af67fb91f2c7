// Decoding the host's session-key settings and choosing an opening key from them.
#include "device/channel/SessionKeySettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "device/channel/MixSessionKeyBytes.h"
#include "settings/BridgeSecrets.h"
#include "util/Base64.h"
#include "util/EncryptionUtil.h"

namespace {

// Recovers opening keys from the host's settings text. DecodeSessionKeySettings cuts a run of
// characters out of the text, derives the settings key from it and a stored piece, and deciphers
// the rest into a protobuf message; EncodeSessionKeySettings does the reverse.
// OpeningKeyFromSettings then chooses an entry by machine type and firmware and rebuilds the key
// from that entry's fields. A refused cipher or a failed parse gives an empty result.
constexpr size_t kKeyLength = 32;
constexpr int kFallbackMachineType = 7;

// The settings key from the run bytes.
std::vector<uint8_t> SettingsKey(const std::vector<uint8_t>& runBytes) {
  std::vector<uint8_t> buffer = bridge_secrets::SessionKeyPiece();
  buffer.insert(buffer.end(), runBytes.begin(), runBytes.end());
  std::vector<uint8_t> key;
  if (buffer.empty()) return key;
  // Starts at the highest even index and walks down by two: 70 bytes start at 68 and give the 32
  // key bytes from 68 down to 6. Fewer than 63 bytes cannot fill a key, and the result is then
  // empty.
  size_t position = (buffer.size() - 1) / 2 * 2;
  for (;;) {
    key.push_back(buffer[position]);
    // The position is unsigned, so the test for less than 2 must come before the subtraction,
    // which would otherwise wrap round.
    if (key.size() == kKeyLength || position < 2) break;
    position -= 2;
  }
  std::memset(buffer.data(), 0, buffer.size());
  if (key.size() != kKeyLength) key.clear();
  return key;
}

float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

uint32_t BitsOfFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

bool RangeHolds(const std::string& rangeText, double firmware) {
  uint64_t packed = 0;
  const auto result = std::from_chars(rangeText.data(), rangeText.data() + rangeText.size(), packed);
  // The whole text must be one decimal number that fits 64 bits; empty text, trailing characters
  // or an overflow make the entry match no firmware.
  if (result.ec != std::errc() || result.ptr != rangeText.data() + rangeText.size()) return false;
  const double low = FloatFromBits(static_cast<uint32_t>(packed >> 32));
  const double high = FloatFromBits(static_cast<uint32_t>(packed & 0xFFFFFFFFu));
  // Both bounds are exclusive: with 0x3F800000 in the upper half and 0x40000000 in the lower, the
  // range is 1.0 to 2.0, so 1.5 matches but 1.0 and 2.0 do not.
  return low < firmware && firmware < high;
}

std::vector<uint8_t> KeyOfEntry(const NativeModel::PBMaterialSettingV2& entry, const std::string& deviceText) {
  std::vector<uint8_t> keyText;
  Encoding::Base64::FromBase64(entry.materialname(), keyText);
  std::vector<uint8_t> key = PickAlternateBytes(keyText, entry.iseditenabled(), entry.iscustom());
  if (entry.bladetype() == kSerialMixingKind) {
    // A key under 32 bytes or a serial text under 12 characters is left unmixed, without an error.
    MixSessionKeyBytes(key.data(), static_cast<int>(key.size()),
                       reinterpret_cast<const unsigned char*>(deviceText.data()), static_cast<int>(deviceText.size()));
  }
  return key;
}

}  // namespace

std::optional<NativeModel::PBMachineMaterialsSettingsV2> DecodeSessionKeySettings(const std::string& text) {
  if (text.size() < kSettingsRunOffset + kSettingsRunLength) return std::nullopt;
  std::vector<uint8_t> runBytes;
  Encoding::Base64::FromBase64(text.substr(kSettingsRunOffset, kSettingsRunLength), runBytes);
  const std::vector<uint8_t> key = SettingsKey(runBytes);
  if (key.empty()) return std::nullopt;

  // The run is not cipher text, so it has to be taken out before the two outer parts are joined
  // and decoded.
  const std::string rest = text.substr(0, kSettingsRunOffset) + text.substr(kSettingsRunOffset + kSettingsRunLength);
  std::vector<uint8_t> cipher;
  Encoding::Base64::FromBase64(rest, cipher);
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  int plainLength = 0;
  unsigned char* plain =
      EncryptionUtil::EcbDecryption(key.data(), cipher.data(), static_cast<int>(cipher.size()), plainLength);
  if (plain == nullptr) return std::nullopt;
  NativeModel::PBMachineMaterialsSettingsV2 settings;
  const bool parsed = settings.ParseFromArray(plain, plainLength);
  std::memset(plain, 0, cipher.size());
  std::free(plain);
  if (!parsed) return std::nullopt;
  return settings;
}

std::string EncodeSessionKeySettings(const NativeModel::PBMachineMaterialsSettingsV2& settings,
                                     const std::vector<uint8_t>& runBytes) {
  const std::vector<uint8_t> key = SettingsKey(runBytes);
  std::string run;
  Encoding::Base64::ToBase64(runBytes.data(), runBytes.size(), run);
  // The decoder cuts out a fixed number of characters, so run bytes whose Base64 text has another
  // length are refused.
  if (key.empty() || run.size() != kSettingsRunLength) return {};
  const std::string serialized = settings.SerializeAsString();
  int cipherLength = 0;
  unsigned char* cipher = EncryptionUtil::EcbEncryption(key.data(), reinterpret_cast<const uint8_t*>(serialized.data()),
                                                        static_cast<int>(serialized.size()), cipherLength);
  if (cipher == nullptr) return {};
  std::string rest;
  Encoding::Base64::ToBase64(cipher, static_cast<size_t>(cipherLength), rest);
  std::free(cipher);
  // With less text than this in front, the run would not sit at the offset where the decoder looks
  // for it.
  if (rest.size() < kSettingsRunOffset) return {};
  return rest.substr(0, kSettingsRunOffset) + run + rest.substr(kSettingsRunOffset);
}

std::vector<uint8_t> PickAlternateBytes(const std::vector<uint8_t>& bytes, bool oddPositions, bool backwards) {
  std::vector<uint8_t> picked;
  // From 10 20 30 40 the odd positions give 20 40, and backwards 40 20.
  for (size_t i = oddPositions ? 1 : 0; i < bytes.size(); i += 2) picked.push_back(bytes[i]);
  if (backwards) std::reverse(picked.begin(), picked.end());
  return picked;
}

std::string FirmwareRangeText(float low, float high) {
  // The cast must come before the shift, as a 32-bit value has no room for the lower bound in the
  // upper half.
  return std::to_string((static_cast<uint64_t>(BitsOfFloat(low)) << 32) | BitsOfFloat(high));
}

std::vector<uint8_t> OpeningKeyFromSettings(const NativeModel::PBMachineMaterialsSettingsV2& settings, int machineType,
                                            const std::string& deviceText, double firmware) {
  // The first match in message order wins.
  for (const auto& entry : settings.custommaterials()) {
    if (static_cast<int>(entry.machineid()) == machineType && RangeHolds(entry.uid(), firmware)) {
      return KeyOfEntry(entry, deviceText);
    }
  }
  // Reached only when no entry matched both type and firmware, so an exact match wins even if
  // listed later. The firmware range is ignored here.
  for (const auto& entry : settings.custommaterials()) {
    if (static_cast<int>(entry.machineid()) == kFallbackMachineType) return KeyOfEntry(entry, deviceText);
  }
  return {};
}
