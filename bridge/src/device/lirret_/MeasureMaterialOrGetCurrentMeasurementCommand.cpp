/*
 * Encodes a measuring request and decodes the reply into public fields, which callers read from
 * the object after Execute.
 */
#include "device/lirret_/MeasureMaterialOrGetCurrentMeasurementCommand.h"

#include "device/ReplyPayload.h"
#include "device/RequestBytes.h"

std::vector<uint8_t> MeasureMaterialOrGetCurrentMeasurementCommand::BuildRequest() {
  // Clearing here keeps an earlier result from showing through when the command is run again.
  measured = 0.0f;
  busy = false;
  ended = false;
  std::vector<uint8_t> payload{0xEE};
  AppendBigEndianFloat(payload, request);
  return FrameRequest(payload);
}

void MeasureMaterialOrGetCurrentMeasurementCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // A first byte of 1 ends parsing. Otherwise 00 01 41 20 00 00 reads as busy with 10.0 measured.
  if (reader.Byte() == 1) {
    ended = true;
    measured = kEndedValue;
    return;
  }
  busy = reader.Byte() != 0;
  measured = reader.BigEndianFloat();
}

void MeasureMaterialOrGetCurrentMeasurementCommand::DescribeRequest(std::ostream& out) const {
  if (request > 0) out << "\nREQUEST MEASURE: " << request << "\n\n";
}

void MeasureMaterialOrGetCurrentMeasurementCommand::DescribeResponse(std::ostream& out) const {
  if (measured > 0) out << "\nRESPONSE MEASURE: " << measured << "\n\n";
}
