/*
 * Packs the device's current tool setting into a 20-byte payload and writes the same setting as
 * text for the log. Both methods fetch the setting anew through CurrentToolSetting, so a change
 * between the two calls shows up in the text but not in the bytes already built.
 */
#include "device/orvida_/OrvidaSetFullToolStateCommand.h"

#include "device/RequestBytes.h"
#include "device/orvida_/ToolStateFlags.h"

std::vector<uint8_t> OrvidaSetFullToolStateCommand::BuildRequest() {
  const auto& setting = CurrentToolSetting(Device());
  std::vector<uint8_t> payload{0x3E, 0x00, FullToolStateFlags(setting)};
  AppendBigEndianFloat(payload, setting.lift_threshold());
  AppendBigEndianFloat(payload, setting.parallel_offset());
  AppendBigEndianFloat(payload, setting.lagging_offset());
  for (const int32_t node :
       {setting.node_1(), setting.node_2(), setting.node_3(), setting.node_4(), setting.node_5()}) {
    // Just the low byte is sent: 300 (0x12C) goes as 0x2C, and -1 as 0xFF.
    payload.push_back(static_cast<uint8_t>(node & 0xFF));
  }
  return FrameRequest(payload);
}

// Prints the flags one by one and the node values in full, so a node of 300 reads 300 here
// although 44 is sent.
void OrvidaSetFullToolStateCommand::DescribeRequest(std::ostream& out) const {
  const auto& setting = CurrentToolSetting(Device());
  out << "\nSEND FULL TOOL STATE\n"
      << "tan_theta:" << setting.tan_theta() << "\n"
      << "centered_bl:" << setting.centered_bl() << "\n"
      << "use_cal_offsets:" << setting.use_calc_offsets() << "\n"
      << "t_bias_enabled:" << setting.t_bias_enabled() << "\n"
      << "p_bias_enabled:" << setting.p_bias_enabled() << "\n"
      << "roc_threshold_enabled:" << setting.roc_threshold_enabled() << "\n"
      << "lift_threshold:" << setting.lift_threshold() << "\n"
      << "parallel_offset:" << setting.parallel_offset() << "\n"
      << "lagging_offset:" << setting.lagging_offset() << "\n"
      << "node_1:" << setting.node_1() << "\n"
      << "node_2:" << setting.node_2() << "\n"
      << "node_3:" << setting.node_3() << "\n"
      << "node_4:" << setting.node_4() << "\n"
      << "node_5:" << setting.node_5() << "\n"
      << "\n\n";
}
