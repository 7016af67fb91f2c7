// The six exported functions: each takes the one process-wide lock (the command line swaps
// process-wide capture streams for every run, so two calls must never overlap), forwards
// to its operation, and answers a failure instead of letting any exception into the host.
#include <exception>
#include <mutex>
#include <new>

#include "BvxGeoC/BvxGeoC.h"
#include "BvxGeoC/CallInterface.h"

namespace {

// Each command function follows one pattern: take the lock, run the operation of the same name,
// and on an exception pass the reason to the answer function that matches its way of delivery. The
// lock is held until that answer has been written, so a failed call does not overlap the next one
// either. The mutex is not recursive: an operation that called one of these exported functions on
// the same thread would block itself. The two deallocation functions need no catch, since what
// they forward to is noexcept.
std::mutex callLock;

// Why an operation threw, as far as it can tell without allocating.
const char* reasonOf(std::exception_ptr failure) noexcept {
  // Throwing the exception again is how its type is found. The bad_alloc clause must stand before
  // the one for std::exception, its base class, which would otherwise take it.
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "not enough memory";
  } catch (const std::exception& exception) {
    // This text belongs to the exception, so callers must use the pointer inside their catch
    // block, while the exception is still alive.
    return exception.what();
  } catch (...) {
    return "an unexpected failure";
  }
}

}  // namespace

extern "C" {

void BvxGeoExecuteCommand(int32_t argumentCount, const char* const* arguments, char* output,
                          int32_t outputCapacity, char* error, int32_t errorCapacity) {
  const std::lock_guard<std::mutex> lock(callLock);
  try {
    bvx::geoc::executeCommand(argumentCount, arguments, output, outputCapacity, error,
                              errorCapacity);
  } catch (...) {
    // The output buffer is emptied as well, so a failed call does not leave an earlier call's text
    // in it.
    bvx::geoc::answerTextFailure(reasonOf(std::current_exception()), output, outputCapacity, error,
                                 errorCapacity);
  }
}

void BvxGeoExecuteCommandWithAllocatedResult(int32_t argumentCount, const char* const* arguments,
                                             char** output, char** error) {
  const std::lock_guard<std::mutex> lock(callLock);
  try {
    bvx::geoc::executeCommandWithAllocatedResult(argumentCount, arguments, output, error);
  } catch (...) {
    bvx::geoc::answerAllocatedTextFailure(reasonOf(std::current_exception()), output, error);
  }
}

void BvxGeoDeallocateExecuteCommandResult(char* output, char* error) {
  const std::lock_guard<std::mutex> lock(callLock);
  bvx::geoc::deallocateExecuteCommandResult(output, error);
}

void BvxGeoExecuteProtobufCommand(const uint8_t* commandBytes, int32_t commandLength,
                                  uint8_t* response, int32_t* responseLength) {
  const std::lock_guard<std::mutex> lock(callLock);
  try {
    bvx::geoc::executeProtobufCommand(commandBytes, commandLength, response, responseLength);
  } catch (...) {
    // responseLength still holds the capacity the host passed in, so the error response is cut or
    // measured by the same rule as a normal one.
    bvx::geoc::answerProtobufFailure(reasonOf(std::current_exception()), response, responseLength);
  }
}

void BvxGeoExecuteProtobufCommandWithAllocatedResponse(const uint8_t* commandBytes,
                                                       int32_t commandLength, uint8_t** response,
                                                       int32_t* responseLength) {
  const std::lock_guard<std::mutex> lock(callLock);
  try {
    bvx::geoc::executeProtobufCommandWithAllocatedResponse(commandBytes, commandLength, response,
                                                           responseLength);
  } catch (...) {
    bvx::geoc::answerAllocatedProtobufFailure(reasonOf(std::current_exception()), response,
                                              responseLength);
  }
}

void BvxGeoDeallocateExecuteProtobufCommandResponse(uint8_t* response) {
  const std::lock_guard<std::mutex> lock(callLock);
  bvx::geoc::deallocateExecuteProtobufCommandResponse(response);
}

}  // extern "C"
