// Scripted dialogues with a running device bridge: the probe answers the bridge's
// statuses the way a host would, one step at a time.
//
// A dialogue file holds one step a line; blank lines and lines starting with "#" are
// skipped, and ${NAME} is replaced by the environment variable NAME.
//   send <request>            writes the request (text format of PBCommonBridge)
//   expect <STATUS> [<fields>] reads the next reply: its status must be STATUS (the
//                             enum name, e.g. riDeviceOpenSuccess) and every field set
//                             in <fields> (text format) must equal the reply's
//   skip <STATUS>             reads past any replies with this status (progress)
// The dialogue fails on a reply with another status, on a time-out, or when the
// bridge ends first.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"

struct DialogueStep {
  enum class Kind { kSend, kExpect, kSkip };
  Kind kind = Kind::kSend;
  int line = 0;
  NativeModel::Bridge::PBCommonBridge message;  // the request, or the expected fields
  int status = 0;
};

// Parses a dialogue; false with `error` naming the line when it does not parse.
bool ParseDialogue(const std::string& text, std::vector<DialogueStep>& steps, std::string& error);

// Runs the dialogue against the bridge at `bridgePath`; every reply is printed to
// `transcript`. Returns true when every step held; otherwise `error` says which failed.
bool RunDialogue(const std::string& bridgePath, const std::vector<DialogueStep>& steps,
                 std::chrono::milliseconds stepTimeout, std::string& transcript, std::string& error);
