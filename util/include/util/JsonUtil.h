// Protocol-buffer messages as JSON text (the trace dumps of requests and responses),
// and wide strings carried as repeated 32-bit code-point fields of the schemas.
#pragma once

#include <google/protobuf/message.h>
#include <google/protobuf/repeated_field.h>

#include <cstdint>
#include <string>

class JsonUtil {
 public:
  // The library's JSON parser with default options: an unknown field name or enum name
  // is an error. True when the parser reported success.
  static bool FromString(const std::string& json, google::protobuf::Message& message);
  // Indented, one field per line, default values left out, enums by name, field names
  // in their JSON (lower camel case) form. True when the printer reported success.
  static bool ToString(const google::protobuf::Message& message, std::string& json);

  // Replaces the field's elements with the text's code points, one per wide character.
  static void EncodeString(google::protobuf::RepeatedField<uint32_t>* field, const std::wstring& text);
  // Appends one wide character per element of the field to `text`.
  static void DecodeString(const google::protobuf::RepeatedField<uint32_t>& field, std::wstring& text);
};
