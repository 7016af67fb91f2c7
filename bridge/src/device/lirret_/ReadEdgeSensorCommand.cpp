/*
 * Turns a sensor reply into a list of numbered results and copies the first three into named
 * fields as well. CopyResults then hands out whatever the last reply left.
 */
#include "device/lirret_/ReadEdgeSensorCommand.h"

#include "device/ReplyPayload.h"

namespace {

// One state byte followed by four value bytes.
constexpr size_t kRecordLength = 5;

}  // namespace

void ReadEdgeSensorCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  mResults.Clear();
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != 0xE1 || payload.size() < 1 + kRecordLength) return;
  // The echoed opcode is not counted, and a partial record is dropped: 17 bytes give 16 / 5 = 3
  // records.
  const size_t records = (payload.size() - 1) / kRecordLength;
  for (size_t i = 0; i < records; ++i) {
    const bool state = reader.Byte() != 0;
    const int32_t value = static_cast<int32_t>(reader.BigEndian32());
    NativeModel::Bridge::PBSensorResult* result = mResults.add_results();
    result->set_order_number(static_cast<int32_t>(i));
    result->set_is_digital_or_analog(state);
    result->set_result(value);
    // Records from the fourth on appear only in the list.
    switch (i) {
      case 0:
        mResults.set_front_left_sensor_flag(state);
        mResults.set_front_left_sensor_result(value);
        break;
      case 1:
        mResults.set_front_right_sensor_flag(state);
        mResults.set_front_right_sensor_result(value);
        break;
      case 2:
        mResults.set_rear_sensor_flag(state);
        mResults.set_rear_sensor_result(value);
        break;
      default: break;
    }
  }
}
