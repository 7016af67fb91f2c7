// How a failed command is answered: an ErrorResponse whose code is the failed command's own
// error code, found by searching the command's error text for the codes' search texts in
// declaration order (UNKNOWN, searched as "unknown", first), and whose detail is that error
// text as captured. No match gives the command's own UNKNOWN, never the generic one.
#pragma once

#include <google/protobuf/descriptor.h>

#include <string>
#include <string_view>

#include "BvxGeo.pb.h"

namespace bvx {

// The text that stands for an error code inside an error text: the value's name in lower
// camel case ("INDEX_OUT_OF_RANGE" gives "indexOutOfRange", "INVALID_M_NUMBER"
// "invalidMNumber"), except "invalidSVGData", the name the SVG parser's error carries.
std::string errorSearchText(const google::protobuf::EnumValueDescriptor& code);

// The number of the first code of `codes` whose search text occurs in the error text,
// compared exactly; 0 (UNKNOWN) when none does.
int errorCodeFor(const google::protobuf::EnumDescriptor& codes, std::string_view errorText);

// The answer of a failed command whose response message declares `codes` as its ErrorCode:
// the code chosen from the error text, in that command's own field of the code oneof.
BvxGeo::ErrorResponse commandErrorResponse(const google::protobuf::EnumDescriptor& codes,
                                           std::string errorText);

template <class Response>
BvxGeo::ErrorResponse commandErrorResponse(std::string errorText) {
  return commandErrorResponse(*Response::ErrorCode_descriptor(), std::move(errorText));
}

// An error that belongs to no command.
BvxGeo::ErrorResponse genericErrorResponse(BvxGeo::ErrorResponse::GenericErrorCode code,
                                           std::string detail);

}  // namespace bvx
