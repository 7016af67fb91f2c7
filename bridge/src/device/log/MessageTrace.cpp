// Summary lines and JSON dumps of the bridge messages.
#include "device/log/MessageTrace.h"

#include "NativeModel.BridgeEnums.pb.h"
#include "NativeModel.Commands.pb.h"
#include "device/log/TrafficLogState.h"
#include "util/JsonUtil.h"

namespace {

// The generated name functions give an empty string for a number their enum does not define, so
// such a value is printed as the number itself.
template <typename Enum, typename NameOf>
std::string ValueName(Enum value, NameOf nameOf) {
  const std::string& name = nameOf(value);
  return name.empty() ? std::to_string(static_cast<int>(value)) : name;
}

}  // namespace

std::string BridgeMessageSummary(const NativeModel::Bridge::PBCommonBridge& message, bool incoming) {
  using namespace NativeModel::Bridge;
  std::string line = incoming ? "<- " : "-> ";
  // Only an outgoing message whose handle has no interaction yet counts as a start. An incoming
  // one shows its status even with interaction 0.
  if (message.handle().current_interaction() != 0 || incoming) {
    line += ValueName(message.status(), PBInteractionStatus_Name<PBInteractionStatus>) + " ";
  } else {
    line += ValueName(message.interaction(), PBInteractionStatus_Name<PBInteractionStatus>) + " STARTING ";
  }
  // 0 (unset) and 1 (success) add nothing, while negative codes such as -2 do get printed.
  if (message.bridge_error() != 0 && message.bridge_error() != 1) {
    line += ValueName(message.bridge_error(), PBBridgeError_Name<PBBridgeError>) + " ";
  }
  if (message.reported_bridge_error() > 0) {
    line += ValueName(message.reported_bridge_error(), PBBridgeApiError_Name<PBBridgeApiError>) + " ";
  }
  return line;
}

void LogBridgeMessage(const NativeModel::Bridge::PBCommonBridge& message, bool incoming) {
  TrafficLogState& state = SharedTrafficLogState();
  // Held to the end, so concurrent messages share one file stem and appear in the same order in
  // both files.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.folder.empty()) return;
  if (state.tracePath.empty()) {
    const std::string stem = state.folder + "/" + FileTimeText();
    state.tracePath = stem + ".txt";
    state.summaryPath = stem + ".log";
  }
  const std::string summary = BridgeMessageSummary(message, incoming);
  AppendToFile(state.summaryPath, summary + "\n");

  // Secrets never reach the dump.
  NativeModel::Bridge::PBCommonBridge printable = message;
  // Clearing works on the copy, so the caller's message keeps these fields.
  printable.clear_auth_data();
  printable.clear_base64_devices_hello_key_response();
  printable.clear_base64_devices_key_response();
  std::string json;
  JsonUtil::ToString(printable, json);
  AppendToFile(state.tracePath, summary + "\n" + json + "\n");
}
