// The host's session-key settings text and the opening keys it carries.
//
// Text: a 44-character Base64 run at character 25 decodes to bytes that, appended to
// the stored 33-byte piece, give the settings key (the bytes at even positions, taken
// from the end towards the start, the first 32 of them). The text without the run is
// the Base64 of a serialized PBMachineMaterialsSettingsV2, AES-256-ECB-enciphered
// under that key. Each entry of its `customMaterials` names one opening key:
//   machineID       the machine type
//   uid             the firmware range: a decimal 64-bit integer whose upper 32 bits
//                   are the float32 bits of the lower bound, the lower 32 bits those
//                   of the upper bound (the firmware must lie strictly between them)
//   materialName    the key text (Base64); every second byte of it is the key
//   isEditEnabled   parity: odd positions when set, else even
//   isCustom        direction: from the end backwards when set, else forwards
//   bladeType       kind: 5 mixes bytes of the device's serial into the key
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "NativeModel.Analytics.pb.h"

inline constexpr size_t kSettingsRunOffset = 25;
inline constexpr size_t kSettingsRunLength = 44;
inline constexpr int32_t kSerialMixingKind = 5;

// The settings inside a text, or none when it is malformed or does not decipher.
std::optional<NativeModel::PBMachineMaterialsSettingsV2> DecodeSessionKeySettings(const std::string& text);

// The text for settings and the 31 run bytes (those give a run of exactly 44 Base64
// characters); empty when the settings are too short to hold the run.
std::string EncodeSessionKeySettings(const NativeModel::PBMachineMaterialsSettingsV2& settings,
                                     const std::vector<uint8_t>& runBytes);

// Every second byte: odd or even positions, forwards or from the end backwards.
std::vector<uint8_t> PickAlternateBytes(const std::vector<uint8_t>& bytes, bool oddPositions, bool backwards);

// The 64-bit range text of two float32 bounds.
std::string FirmwareRangeText(float low, float high);

// The opening key for a machine from the settings: the first entry of the machine type
// whose range holds the firmware, else the first entry of machine type 7 without the
// range test. Empty when there is none.
std::vector<uint8_t> OpeningKeyFromSettings(const NativeModel::PBMachineMaterialsSettingsV2& settings, int machineType,
                                            const std::string& deviceText, double firmware);
