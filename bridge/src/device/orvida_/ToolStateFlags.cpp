/*
 * Picks the tool setting the device holds now and folds its switches into single bytes for the
 * requests.
 */
#include "device/orvida_/ToolStateFlags.h"

#include "device/BrivexDevice.h"

const NativeModel::Bridge::PBToolSetting& CurrentToolSetting(BrivexDevice* device) {
  if (device == nullptr) return NativeModel::Bridge::PBToolSetting::default_instance();
  return device->ToolSettings().current_setting();
}

uint8_t ToolStateFlags(const NativeModel::Bridge::PBToolSetting& setting) {
  // tan_theta together with t_bias_enabled gives 0x09.
  return static_cast<uint8_t>((setting.tan_theta() ? 0x01 : 0) | (setting.centered_bl() ? 0x02 : 0) |
                              (setting.use_calc_offsets() ? 0x04 : 0) | (setting.t_bias_enabled() ? 0x08 : 0));
}

uint8_t FullToolStateFlags(const NativeModel::Bridge::PBToolSetting& setting) {
  // Bit 5 stays clear: with all six switches on, the byte is 0x5F.
  return static_cast<uint8_t>(ToolStateFlags(setting) | (setting.p_bias_enabled() ? 0x10 : 0) |
                              (setting.roc_threshold_enabled() ? 0x40 : 0));
}
