/*
 * Asks over Bluetooth whether the machine runs its application or its bootloader. BuildRequest
 * wraps the fixed frame in trace logging, and ProcessResponse extracts the payload, classifies it
 * and keeps the result. A reply of unknown shape throws CommandError before the stored answer
 * changes.
 */
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"

#include <optional>
#include <sstream>

#include "base/BridgeLogName.h"
#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "util/KelvoLog.h"

namespace {

constexpr uint8_t kFenrikBluetoothAlertOpcode = 0xE5;
constexpr size_t kFrameLength = 64;
constexpr int kAlertReplyLength = 2;
constexpr uint8_t kApplicationAnswer = 0x86;
constexpr uint8_t kBootloaderAnswer = 0x55;
constexpr const char* kSourceName = "src/device/fenrik_/fenrik_bluetooth_alert_command.cpp";

// The answer a reply payload of `length` bytes gives; none for a shape the alert
// does not know.
std::optional<bool> AnswerOf(const std::vector<uint8_t>& payload, int length) {
  const uint8_t first = payload.empty() ? 0 : payload[0];
  // A two-byte E5 reply is settled inside this branch; an unknown second byte is refused and does
  // not reach the length test below.
  if (first == kFenrikBluetoothAlertOpcode && length == kAlertReplyLength) {
    const uint8_t second = payload.size() > 1 ? payload[1] : 0;
    if (second == kApplicationAnswer) return false;
    if (second == kBootloaderAnswer) return true;
    return std::nullopt;
  }
  // These shapes count as the application although they carry no alert answer: 7 or 8 bytes
  // starting with 1, or 16 bytes whatever the first one is.
  if (((length == 7 || length == 8) && first == 1) || length == 16) return false;
  return std::nullopt;
}

}  // namespace

// Kept apart from BuildRequest so that the Fenrik2 command can send the same frame without this
// class's logging.
std::vector<uint8_t> FenrikBluetoothAlertCommand::AlertFrame() {
  std::vector<uint8_t> frame(kFrameLength, 0x00);
  // The length byte does not count itself: 63 for a 64-byte frame.
  frame[0] = static_cast<uint8_t>(kFrameLength - 1);
  frame[1] = kFenrikBluetoothAlertOpcode;
  return frame;
}

std::vector<uint8_t> FenrikBluetoothAlertCommand::BuildRequest() {
  KELVO_LOG(BridgeLogName(), TRACE) << kSourceName << "::to_bytes(): entering...";
  std::vector<uint8_t> frame = AlertFrame();
  KELVO_LOG(BridgeLogName(), TRACE) << kSourceName << "::to_bytes(): exiting...";
  return frame;
}

void FenrikBluetoothAlertCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  KELVO_LOG(BridgeLogName(), TRACE) << kSourceName << "::process_result(): entering...";
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  std::ostringstream sizes;
  sizes << "process_result expected size=[" << kAlertReplyLength << "]; expected command=["
        << static_cast<int>(kFenrikBluetoothAlertOpcode) << "]; actual size=[" << length << "]; actual command=["
        << static_cast<char>(payload.empty() ? 0 : payload[0]) << "]";
  // Logged before the answer is checked, so the sizes of a refused reply are logged too.
  KELVO_LOG(BridgeLogName(), DEBUG) << sizes.str();
  const std::optional<bool> answer = AnswerOf(payload, length);
  if (!answer) throw CommandError(kUnexpectedReplyText);
  mBootloader = *answer;
  KELVO_LOG(BridgeLogName(), TRACE) << kSourceName << "::process_result(): exiting...";
}
