// How the tool in the clamp is checked before a kind of line is cut. Machines that
// cannot tell are told the host's tool; the tangential-tool families detect it and
// have the user change a wrong one.
#pragma once

class BrivexDevice;
class RunningJob;

namespace brivex::devices::behaviors {

// Which line's tool to check, and whether the host hears riDetectingTool first.
struct ToolDetectionRequest {
  int lineType = 0;
  bool report = false;
};

class tool_detection_behavior {
 public:
  virtual ~tool_detection_behavior() = default;
  virtual int Detect(RunningJob& interaction, BrivexDevice* device, const ToolDetectionRequest& request) = 0;
};

class no_tool_detection_behavior : public tool_detection_behavior {
 public:
  int Detect(RunningJob&, BrivexDevice*, const ToolDetectionRequest&) override { return 1; }
};

// The host's tool for the line becomes the machine's current tool; a mat must be in.
class basic_tool_detection_behavior : public tool_detection_behavior {
 public:
  int Detect(RunningJob& interaction, BrivexDevice* device, const ToolDetectionRequest& request) override;
};

// The machine detects its tool; a wrong one is changed by the user until it matches
// (RunningJob::VerifyToolAtLocation).
class advanced_tool_detection_behavior : public tool_detection_behavior {
 public:
  int Detect(RunningJob& interaction, BrivexDevice* device, const ToolDetectionRequest& request) override;
};

}  // namespace brivex::devices::behaviors
