// Building and throwing CommonError.
#include "util/CommonError.h"

#include <cerrno>
#include <cstring>

void common_throw_error(CommonStatus status, const std::string& message, const std::string& detail) {
  // Taken first: formatting below may itself touch errno.
  const int errorNumber = errno;
  auto* error = new CommonError;
  error->status = status;
  error->errorNumber = errorNumber;
  error->message = message.empty() ? std::string(std::strerror(errorNumber)) : message;
  error->detail = detail;
  throw error;
}
