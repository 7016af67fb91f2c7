// JSON forms of protocol-buffer messages through the library's own JSON mapping, so
// the dumps read the same as what any other protobuf JSON tool prints.
#include "util/JsonUtil.h"

#include <google/protobuf/util/json_util.h>

#include <vector>

#include "util/StringUtil.h"

bool JsonUtil::FromString(const std::string& json, google::protobuf::Message& message) {
  return google::protobuf::util::JsonStringToMessage(json, &message).ok();
}

bool JsonUtil::ToString(const google::protobuf::Message& message, std::string& json) {
  google::protobuf::util::JsonPrintOptions options;
  options.add_whitespace = true;
  // The printer appends; the caller asked for the message's text alone.
  json.clear();
  return google::protobuf::util::MessageToJsonString(message, &json, options).ok();
}

void JsonUtil::EncodeString(google::protobuf::RepeatedField<uint32_t>* field, const std::wstring& text) {
  std::vector<unsigned int> points;
  StringUtil::ToCodePoints(text, points);
  field->Clear();
  field->Add(points.begin(), points.end());
}

void JsonUtil::DecodeString(const google::protobuf::RepeatedField<uint32_t>& field, std::wstring& text) {
  const std::vector<unsigned int> points(field.begin(), field.end());
  StringUtil::FromCodePoints(points, text);
}
