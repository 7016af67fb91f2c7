// The operations behind the six exported functions of BvxGeoC.h, one each, with the same
// parameters and rules, and the pieces they share. They may throw (out of memory); the
// exported functions catch everything and answer the failure instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BvxGeo.pb.h"

namespace bvx::geoc {

// The texts as strings, in order; an ill-formed UTF-8 sequence becomes U+FFFD, a null text
// the empty string. A negative count or null list gives no texts.
std::vector<std::string> argumentVector(std::int32_t count, const char* const* arguments);

// The text and a zero byte, cut to the capacity with the buffer's last byte set to zero;
// nothing for a null buffer or a capacity of 0 or less.
void copyText(std::string_view text, char* buffer, std::int32_t capacity) noexcept;

// A block of the process heap holding the text and a zero byte; null when the heap has none.
char* allocatedText(std::string_view text) noexcept;

// The encoded answer to command bytes: the command's response, or COMMAND_INVALID when the
// bytes are no Command with a case.
std::string encodedProtobufResponse(const std::uint8_t* commandBytes, std::int32_t commandLength);

void executeCommand(std::int32_t argumentCount, const char* const* arguments, char* output,
                    std::int32_t outputCapacity, char* error, std::int32_t errorCapacity);
void executeCommandWithAllocatedResult(std::int32_t argumentCount, const char* const* arguments,
                                       char** output, char** error);
void deallocateExecuteCommandResult(char* output, char* error) noexcept;
void executeProtobufCommand(const std::uint8_t* commandBytes, std::int32_t commandLength,
                            std::uint8_t* response, std::int32_t* responseLength);
void executeProtobufCommandWithAllocatedResponse(const std::uint8_t* commandBytes,
                                                 std::int32_t commandLength,
                                                 std::uint8_t** response,
                                                 std::int32_t* responseLength);
void deallocateExecuteProtobufCommandResponse(std::uint8_t* response) noexcept;

// What a call answers when its operation threw: the failure as the error text (no output
// text), or as a CommandResponse holding the generic UNKNOWN error. Never throw; when even
// that answer cannot be made, the call answers nothing.
void answerTextFailure(std::string_view reason, char* output, std::int32_t outputCapacity,
                       char* error, std::int32_t errorCapacity) noexcept;
void answerAllocatedTextFailure(std::string_view reason, char** output, char** error) noexcept;
void answerProtobufFailure(std::string_view reason, std::uint8_t* response,
                           std::int32_t* responseLength) noexcept;
void answerAllocatedProtobufFailure(std::string_view reason, std::uint8_t** response,
                                    std::int32_t* responseLength) noexcept;

}  // namespace bvx::geoc
