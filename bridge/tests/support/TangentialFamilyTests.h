// What the tangential-tool family's tests share: two-byte frames around a payload,
// payloads with big-endian floats, and the tool rules of cut-path planning stood in
// for by a fixed answer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "device/DeviceServices.h"
#include "device/RequestBytes.h"

// A two-byte-family frame around a payload.
inline std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> frame{static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// The bytes followed by the values as big-endian floats.
inline std::vector<uint8_t> WithFloats(std::vector<uint8_t> bytes, std::initializer_list<float> values) {
  for (const float value : values) AppendBigEndianFloat(bytes, value);
  return bytes;
}

// Tool rules that put every tool on head 1 with tool selector 2 and the given pressure
// table.
inline void InstallFixedToolRules(int toolAction) {
  UpdateDeviceServices([toolAction](DeviceServices& services) {
    services.computeToolMotionSettings = [toolAction](int, const NativeModel::Bridge::PBToolInfo& tool) {
      ToolMotionSettings settings;
      settings.headSelector = 1;
      settings.toolAction = toolAction;
      settings.toolType = tool.tool();
      settings.lineType = tool.line();
      settings.toolSelector = 2;
      return settings;
    };
  });
}
