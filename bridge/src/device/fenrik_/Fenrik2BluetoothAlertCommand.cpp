/*
 * Sends the alert frame shared with the Fenrik command, but judges the raw reply itself. A
 * recognised reply sets the value Answer returns; any other throws CommandError and leaves that
 * value unchanged.
 */
#include "device/fenrik_/Fenrik2BluetoothAlertCommand.h"

#include <optional>

#include "device/CommandError.h"
#include "device/fenrik_/FenrikBluetoothAlertCommand.h"

namespace {

std::optional<bool> AnswerOf(const std::vector<uint8_t>& reply) {
  // Bytes past the end read as zero: a short reply fits no shape that needs them.
  const auto at = [&reply](size_t index) -> uint8_t { return index < reply.size() ? reply[index] : 0; };
  if (at(0) == 16) return false;
  if (at(0) == 7 && at(1) == 1 && at(6) == 'H') return false;
  if (at(0) == 2 && at(1) == 0xE5) {
    if (at(2) == 0x86) return false;
    if (at(2) == 0x55) return true;
  }
  // Reached also by an E5 reply whose third byte is neither known answer.
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> Fenrik2BluetoothAlertCommand::BuildRequest() { return FenrikBluetoothAlertCommand::AlertFrame(); }

void Fenrik2BluetoothAlertCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  const std::optional<bool> answer = AnswerOf(reply);
  if (!answer) throw CommandError(kUnexpectedReplyText);
  mBootloader = *answer;
}
