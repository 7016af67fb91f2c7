// Error responses: codes chosen by name from a command's error text.
#include "BvxGeoProtobuf/ErrorResponses.h"

#include <unordered_map>

namespace bvx {

namespace {

// Only ASCII letters change, whatever the locale; digits and other characters pass through.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Turns an enum value name into the form used in error texts: INVALID_SVG_DATA gives
// "invalidSvgData".
std::string lowerCamelCase(std::string_view name) {
  std::string text;
  bool wordStart = false;
  for (const char c : name) {
    if (c == '_') {
      // An underscore before any letter raises nothing, so the first letter stays lower case.
      wordStart = !text.empty();
      continue;
    }
    text += wordStart ? raised(c) : lowered(c);
    wordStart = false;
  }
  return text;
}

// The field of the code oneof that holds a code of each command's ErrorCode enum.
const google::protobuf::FieldDescriptor& codeFieldOf(
    const google::protobuf::EnumDescriptor& codes) {
  // Built once, on the first call, and then shared. Descriptors are unique objects, so their
  // addresses can serve as keys.
  static const auto fields = [] {
    std::unordered_map<const google::protobuf::EnumDescriptor*,
                       const google::protobuf::FieldDescriptor*>
        byEnum;
    const google::protobuf::Descriptor& error = *BvxGeo::ErrorResponse::descriptor();
    for (int i = 0; i < error.field_count(); ++i) {
      const google::protobuf::FieldDescriptor* field = error.field(i);
      if (field->enum_type() != nullptr) byEnum.emplace(field->enum_type(), field);
    }
    return byEnum;
  }();
  // at() throws std::out_of_range for an enum that no field of ErrorResponse uses.
  return *fields.at(&codes);
}

}  // namespace

std::string errorSearchText(const google::protobuf::EnumValueDescriptor& code) {
  // The SVG parser names its error with the capitals of "SVG" kept.
  if (code.name() == "INVALID_SVG_DATA") return "invalidSVGData";
  return lowerCamelCase(code.name());
}

// Codes are tried in declaration order and the first name found anywhere in the text wins, so a
// name contained in another matters. No match gives 0.
int errorCodeFor(const google::protobuf::EnumDescriptor& codes, std::string_view errorText) {
  for (int i = 0; i < codes.value_count(); ++i) {
    const google::protobuf::EnumValueDescriptor& code = *codes.value(i);
    if (errorText.find(errorSearchText(code)) != std::string_view::npos) return code.number();
  }
  return 0;
}

BvxGeo::ErrorResponse commandErrorResponse(const google::protobuf::EnumDescriptor& codes,
                                           std::string errorText) {
  BvxGeo::ErrorResponse error;
  // The code must be looked up before errorText is moved into the detail below.
  error.GetReflection()->SetEnumValue(&error, &codeFieldOf(codes), errorCodeFor(codes, errorText));
  error.set_detail(std::move(errorText));
  return error;
}

BvxGeo::ErrorResponse genericErrorResponse(BvxGeo::ErrorResponse::GenericErrorCode code,
                                           std::string detail) {
  BvxGeo::ErrorResponse error;
  error.set_generic_error_code(code);
  error.set_detail(std::move(detail));
  return error;
}

}  // namespace bvx
