/*
 * Packs the flag byte and three offsets of the current tool setting into a 14-byte payload, and
 * writes the setting as text for the log.
 */
#include "device/orvida_/OrvidaSetToolStateCommand.h"

#include "device/RequestBytes.h"
#include "device/orvida_/ToolStateFlags.h"

std::vector<uint8_t> OrvidaSetToolStateCommand::BuildRequest() {
  const auto& setting = CurrentToolSetting(Device());
  // This flag byte leaves out p_bias_enabled and roc_threshold_enabled, which travel in the 0x3E
  // request.
  std::vector<uint8_t> payload{0x37, ToolStateFlags(setting)};
  AppendBigEndianFloat(payload, setting.lift_threshold());
  AppendBigEndianFloat(payload, setting.parallel_offset());
  AppendBigEndianFloat(payload, setting.lagging_offset());
  return FrameRequest(payload);
}

// Fetches the setting again, so it shows the values at the time of this call.
void OrvidaSetToolStateCommand::DescribeRequest(std::ostream& out) const {
  const auto& setting = CurrentToolSetting(Device());
  out << "\nSET TOOL STATE\n"
      << "t_bias_enabled:" << setting.t_bias_enabled() << " use_cal_offsets:" << setting.use_calc_offsets()
      << " tan_theta:" << setting.tan_theta() << " lift_threshold:" << setting.lift_threshold()
      << " parallel_offset:" << setting.parallel_offset() << " lagging_offset:" << setting.lagging_offset() << "\n\n";
}
