// The host's session-key settings text that lets the bridge negotiate a session with
// the fake machine (its default opening key, for machine type 7 at any firmware).
// Inline, so that tests outside the bridge's test library can use it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativeModel.Analytics.pb.h"
#include "device/channel/SessionKeySettings.h"
#include "fake_machine/FakeMachine.h"
#include "util/Base64.h"

inline std::string FakeMachineSessionKeySettings() {
  // The key text carries the key in its even bytes.
  std::vector<uint8_t> keyText;
  for (const uint8_t byte : fake_machine::FakeMachineOptions::DefaultOpeningKey()) {
    keyText.push_back(byte);
    keyText.push_back(0xEE);
  }
  std::string keyTextBase64;
  Encoding::Base64::ToBase64(keyText.data(), keyText.size(), keyTextBase64);
  NativeModel::PBMachineMaterialsSettingsV2 settings;
  auto* entry = settings.add_custommaterials();
  entry->set_machineid(NativeModel::ULMAR_MT);
  entry->set_uid(FirmwareRangeText(0.0f, 1000.0f));
  entry->set_materialname(keyTextBase64);
  return EncodeSessionKeySettings(settings, std::vector<uint8_t>(31, 0x3C));
}
