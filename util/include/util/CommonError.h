// The one error object of the util library and the plugin programs built on it.
//
// Failures travel as a heap-allocated `CommonError` thrown by pointer; the catch
// site owns it (`std::unique_ptr<CommonError>` adopts it) and copies what its response
// schema has room for into the answer's error field.
#pragma once

#include <cstdint>
#include <string>

// Shared numbering of every util-based program; programs add their own above 100.
enum CommonStatus : int32_t {
  kCommonStatusOK = 0,
  kCommonStatusRequestCanceled = 1,
  kCommonStatusRequestTimeout = 2,
  kCommonStatusNativeOSCall = 3,
  kCommonStatusNativeLibraryCall = 4,
  kCommonStatusExceptionThrown = 5,
  kCommonStatusSignalAbort = 6,
  kCommonStatusParsingRequest = 7,
  kCommonStatusSerializingResponse = 8,
  kCommonStatusUnhandledRequestType = 9,
  kCommonStatusInvalidParameter = 10,
  kCommonStatusObjectMissing = 11,
};

struct CommonError {
  int32_t status = 0;
  int32_t errorNumber = 0;  // errno at the moment of the throw
  int32_t thirdCode = 4;    // fixed; read by no one, kept for the layout peers mirror
  int32_t fourthCode = 5;   // fixed, likewise
  std::string message;
  std::string detail;
};

// Throws a new CommonError*. An empty message becomes strerror(errno) of the errno
// current at the call, read before anything else can change it.
[[noreturn]] void common_throw_error(CommonStatus status, const std::string& message, const std::string& detail);
