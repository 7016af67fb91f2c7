// What the tangential-tool family's tests share: two-byte frames around a payload,
// payloads with big-endian floats, the tool rules of cut-path planning stood in for by
// a fixed answer, and what the machine was told of the material and of the speeds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "device/DeviceServices.h"
#include "device/ReplyPayload.h"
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

// A material size the machine was sent (request 0x11): the mode byte (0 a mat, 1
// matless material, 2 a card mat), the width and the height in inches.
struct MaterialSizeSent {
  int mode = 0;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const MaterialSizeSent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MaterialSizeSent& sent) {
  return out << "{mode " << sent.mode << ", " << sent.width << " x " << sent.height << "}";
}

// The material sizes among the request payloads, in order.
inline std::vector<MaterialSizeSent> MaterialSizesSent(const std::vector<std::vector<uint8_t>>& requests) {
  std::vector<MaterialSizeSent> sizes;
  for (const std::vector<uint8_t>& request : requests) {
    if (request.empty() || request[0] != 0x11) continue;
    PayloadReader reader(request);
    reader.Skip(1);
    MaterialSizeSent sent;
    sent.mode = reader.Byte();
    sent.width = reader.BigEndianFloat();
    sent.height = reader.BigEndianFloat();
    sizes.push_back(sent);
  }
  return sizes;
}

// The x axis's cut speed and cut acceleration of each speed state the machine was sent
// (request 0x31: five mask bytes, then per block the five axes' values times 100).
struct FeedSpeedSent {
  double speed = 0.0;
  double acceleration = 0.0;
  bool operator==(const FeedSpeedSent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FeedSpeedSent& sent) {
  return out << "{speed " << sent.speed << ", acceleration " << sent.acceleration << "}";
}

inline std::vector<FeedSpeedSent> FeedSpeedsSent(const std::vector<std::vector<uint8_t>>& requests) {
  constexpr size_t kFirstBlock = 6;
  constexpr size_t kBlockBytes = 10;
  std::vector<FeedSpeedSent> speeds;
  for (const std::vector<uint8_t>& request : requests) {
    if (request.empty() || request[0] != 0x31) continue;
    PayloadReader reader(request);
    reader.SetPosition(kFirstBlock);
    FeedSpeedSent sent;
    sent.speed = reader.BigEndian16() / 100.0;
    reader.SetPosition(kFirstBlock + 2 * kBlockBytes);
    sent.acceleration = reader.BigEndian16() / 100.0;
    speeds.push_back(sent);
  }
  return speeds;
}
