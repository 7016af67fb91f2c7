/*
 * Asks which program answers on the machine and turns the reply into a yes or no for the
 * bootloader. ProcessResponse first matches the echo with its length, then lets BootloaderAnswer
 * read the byte after it. The answer is stored only when both steps succeed; otherwise a
 * CommandError is thrown.
 */
#include "device/orvida_/OrvidaBluetoothAlertCommand.h"

#include <optional>
#include <sstream>

#include "base/BridgeLogName.h"
#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "util/KelvoLog.h"

namespace {

constexpr uint8_t kOrvidaBluetoothAlertOpcode = 0xE5;
constexpr size_t kFrameLength = 64;
constexpr int kApplicationReplyLength = 62;
constexpr uint8_t kBootloaderEcho = 0x65;  // "e"
constexpr int kBootloaderReplyLength = 2;
constexpr const char* kSourceName = "OrvidaBluetoothAlertCommand.cpp";

// An empty optional marks an unknown byte, which the caller must keep apart from false, meaning
// the application.
std::optional<bool> BootloaderAnswer(uint8_t byte) {
  if (byte == 'W' || byte == 'Y') return true;
  if (byte == 'h' || byte == 0x86) return false;
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> OrvidaBluetoothAlertCommand::BuildRequest() {
  std::vector<uint8_t> frame(kFrameLength, 0x00);
  // The length is big-endian like the device's usual header, so 62 leaves byte 0 at zero and goes
  // in byte 1.
  frame[1] = static_cast<uint8_t>(kFrameLength - 2);
  frame[2] = kOrvidaBluetoothAlertOpcode;
  return frame;
}

void OrvidaBluetoothAlertCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  KELVO_LOG(BridgeLogName(), TRACE) << kSourceName << "::process_result(): entering()...";
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  const uint8_t echo = reader.Byte();
  std::ostringstream sizes;
  sizes << "process_result expected size=[" << kApplicationReplyLength << "]; expected command=["
        << static_cast<int>(kOrvidaBluetoothAlertOpcode) << "]; actual size=[" << length << "]; actual command=["
        << static_cast<char>(echo) << "]";
  KELVO_LOG(BridgeLogName(), DEBUG) << sizes.str();

  // Echo and length must belong together: 0xE5 with 2 bytes is refused although each value is
  // valid alone.
  const bool shapeFits = (echo == kOrvidaBluetoothAlertOpcode && length == kApplicationReplyLength) ||
                         (echo == kBootloaderEcho && length == kBootloaderReplyLength);
  const std::optional<bool> answer = shapeFits && payload.size() > 1 ? BootloaderAnswer(payload[1]) : std::nullopt;
  if (!answer) {
    KELVO_LOG(BridgeLogName(), ERROR) << sizes.str();
    throw CommandError(kUnexpectedReplyText);
  }
  mBootloader = *answer;
  KELVO_LOG(BridgeLogName(), TRACE) << kSourceName << "::process_result(): exiting...";
}
