/*
 * Decodes ten fixed-size sensor records into members and later copies them into a protobuf
 * message. Both passes walk the records in the same order and take record 7 apart from the on/off
 * states, so they must be changed together.
 */
#include "device/tamsel_/TamselReadSensorStatesCommand.h"

#include "device/ReplyPayload.h"
#include "device/tamsel_/TamselRequestFields.h"

namespace {

constexpr size_t kValueRecord = 7;
// The one record whose sensor is analog.
constexpr size_t kAnalogRecord = 6;
// The echo and ten records of five bytes: 1 + 10 * 5.
constexpr size_t kTamselReadSensorStatesReplyLength = 51;

}  // namespace

void TamselReadSensorStatesCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  valid = false;
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (!EchoesOpcode(payload, 0xE1) || payload.size() < kTamselReadSensorStatesReplyLength) return;
  PayloadReader reader(payload);
  reader.Skip(1);
  // Counts apart from the record number because record 7 takes no slot: record 8 lands in
  // states[7] and record 9 in states[8].
  size_t state = 0;
  for (size_t record = 0; record < kRecords; ++record) {
    reader.Skip(1);
    const uint32_t word = reader.BigEndian32();
    if (record == kValueRecord) {
      value = static_cast<int32_t>(word);
    } else {
      states[state++] = word != 0;
    }
  }
  valid = true;
}

void TamselReadSensorStatesCommand::CopyResults(NativeModel::Bridge::PBReadEdgeSensorCommand& results) const {
  if (!valid) return;
  results.Clear();
  // Advances just as it did while decoding, which puts each state back at its record number.
  size_t state = 0;
  for (size_t record = 0; record < kRecords; ++record) {
    NativeModel::Bridge::PBSensorResult* result = results.add_results();
    result->set_order_number(static_cast<int32_t>(record));
    result->set_result(record == kValueRecord ? value : (states[state++] ? 1 : 0));
    result->set_is_digital_or_analog(record == kAnalogRecord);
  }
}
