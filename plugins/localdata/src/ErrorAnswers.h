// The error answer both the start-up and the session loop put in an envelope.
#pragma once

#include <cstdint>
#include <string>

#include "NativeLocalData.pb.h"

// The error numbers of failures that carry no errno of their own.
inline constexpr int32_t kDatabaseErrorNumber = 4;
inline constexpr int32_t kExceptionErrorNumber = 5;

inline void SetErrorAnswer(NativeLocalData::PBLocalDataInteractionMessage& envelope, const std::string& text,
                           int32_t number) {
  NativeLocalData::ResponseError* error = envelope.mutable_response_error();
  error->set_error(text);
  error->set_error_num(number);
}
