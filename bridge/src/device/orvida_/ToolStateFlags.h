// The tool setting the two tool-state commands send, and the flag bytes they pack it
// into: bit 0 tan_theta, bit 1 centered_bl, bit 2 use_calc_offsets, bit 3
// t_bias_enabled; the full state adds bit 4 p_bias_enabled and bit 6
// roc_threshold_enabled.
#pragma once

#include <cstdint>

#include "NativeModel.Commands.pb.h"

class BrivexDevice;

// The device's current tool setting, or an all-zero one without a device.
const NativeModel::Bridge::PBToolSetting& CurrentToolSetting(BrivexDevice* device);
uint8_t ToolStateFlags(const NativeModel::Bridge::PBToolSetting& setting);
uint8_t FullToolStateFlags(const NativeModel::Bridge::PBToolSetting& setting);
