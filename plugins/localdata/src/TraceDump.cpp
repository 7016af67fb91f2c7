// Redacted trace dumps of envelopes (see TraceDump.h).
#include "TraceDump.h"

#include <charconv>

namespace {

// Works for any message-typed member of the envelope, given the field number a oneof's case call
// returns. With nothing set that number is 0, which no field can have, so the lookup yields null
// and the text is "none". Reflection then gives the member's name and serialized size without
// touching its contents.
std::string MemberDescription(const NativeLocalData::PBLocalDataInteractionMessage& envelope, int fieldNumber) {
  const google::protobuf::FieldDescriptor* field = envelope.GetDescriptor()->FindFieldByNumber(fieldNumber);
  if (field == nullptr) return "none";
  const google::protobuf::Message& member = envelope.GetReflection()->GetMessage(envelope, field);
  return field->name() + " (" + std::to_string(member.ByteSizeLong()) + " bytes)";
}

// Shortest digits that read back as the same double, independent of locale: 12.5 gives "12.5". No
// terminator is written, so the string must end at result.ptr.
std::string FormatMilliseconds(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string DescribeEnvelope(const NativeLocalData::PBLocalDataInteractionMessage& envelope) {
  std::string text = "instance_id: " + envelope.instance_id() + "\nrequest_id: " + envelope.request_id() +
                     "\nprocessing_time: " + FormatMilliseconds(envelope.processing_time()) +
                     "\nrequest: " + MemberDescription(envelope, envelope.request_case()) +
                     "\nresponse: " + MemberDescription(envelope, envelope.response_case());
  if (envelope.has_response_error()) {
    text += "\nerror_num: " + std::to_string(envelope.response_error().error_num());
  }
  return text;
}
