// The operations of the C call interface: command lines and encoded commands in, texts and
// encoded responses out, into the caller's buffers or blocks of the process heap.
#include "BvxGeoC/CallInterface.h"

#include <google/protobuf/stubs/logging.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BvxGeoCommands/Commands.h"
#include "BvxGeoProtobuf/CommandDispatch.h"
#include "BvxGeoProtobuf/MessageHandling.h"
#include "BvxGeoProtobuf/ResponseEncoding.h"
#include "BvxSVG/TextRules.h"

namespace bvx::geoc {

namespace {

// Each operation works in two steps: it first builds its whole result as strings, through
// Commands::execute for a command line or encodedProtobufResponse for an encoded command, and only
// then hands it to a delivery helper that cannot throw. So an exception comes before anything of
// the caller's has been written, and the answer functions at the end start from untouched
// arguments. They deliver the failure through the same helpers, so a failed call keeps the same
// capacity and ownership rules. Nothing here takes a lock; callers must keep calls from
// overlapping.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Copies well-formed characters byte for byte and puts one U+FFFD in place of each sequence that
// nextCharacter marks invalid. The result can outgrow the reserved size: a single byte FF becomes
// three bytes.
std::string repairedUTF8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t begin = position;
    bool valid = true;
    // The loop ends only because this call moves position forward, on ill-formed input too.
    svg::nextCharacter(text, position, &valid);
    repaired.append(valid ? text.substr(begin, position - begin) : replacementCharacter);
  }
  return repaired;
}

// Builds a string and so may itself throw when memory is short; the answer functions call it
// inside a try for that reason.
std::string failureText(std::string_view reason) {
  return "Error: The command could not be completed: " + std::string(reason);
}

// The encoded response of a call whose operation threw.
std::string encodedFailure(std::string_view reason) {
  // No id is set, because only the reason reaches this point and not the command.
  BvxGeo::CommandResponse response;
  *response.mutable_error_response() =
      genericErrorResponse(BvxGeo::ErrorResponse::UNKNOWN, failureText(reason));
  return serialized(response);
}

// Copies what fits of the encoded response and reports the count by the call's rule. Every
// response is at most Commands::mostAnswerBytes long, which an int32_t counts.
void deliverEncoded(std::string_view encoded, std::uint8_t* response,
                    std::int32_t* responseLength) noexcept {
  const auto size = static_cast<std::int32_t>(encoded.size());
  // Without a length pointer the capacity counts as 0, so nothing is copied even when response
  // points to a buffer.
  const std::int32_t capacity = responseLength != nullptr ? *responseLength : 0;
  // A negative capacity makes this negative, and the test for copied > 0 must come before the cast
  // to size_t, which would turn it into a huge count.
  const std::int32_t copied = std::min(capacity, size);
  if (response != nullptr && copied > 0)
    std::memcpy(response, encoded.data(), static_cast<std::size_t>(copied));
  // For a 20-byte response, capacity 8 reports 8, capacity 50 reports 20, and capacity 0 or -1
  // reports 20 with nothing copied.
  if (responseLength != nullptr) *responseLength = capacity > 0 ? copied : size;
}

// The block becomes the caller's; without a place to put it, it is freed.
template <class T>
void handOver(T* block, T** destination) noexcept {
  // A null block, left by a failed malloc, is stored like any other, so the caller finds null
  // instead of an old value.
  if (destination != nullptr) {
    *destination = block;
  } else {
    std::free(block);
  }
}

void deliverAllocated(std::string_view encoded, std::uint8_t** response,
                      std::int32_t* responseLength) noexcept {
  // One byte at least, so an empty response is a block too, not a null pointer.
  auto* block = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(encoded.size(), 1)));
  if (block != nullptr && !encoded.empty()) std::memcpy(block, encoded.data(), encoded.size());
  handOver(block, response);
  // The size is reported even when the caller gave no place for the block; it is 0 when the heap
  // had no block to give.
  if (responseLength != nullptr) {
    *responseLength = block != nullptr ? static_cast<std::int32_t>(encoded.size()) : 0;
  }
}

Commands::Result runCommandLine(std::int32_t argumentCount, const char* const* arguments) {
  return Commands::execute(Commands::configuration(), argumentVector(argumentCount, arguments));
}

}  // namespace

std::vector<std::string> argumentVector(std::int32_t count, const char* const* arguments) {
  std::vector<std::string> words;
  // This test must precede the cast below: a count of -1 would become an enormous size and make
  // reserve throw.
  if (arguments == nullptr || count <= 0) return words;
  words.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // A null entry still takes its place as an empty word, so the words after it keep their
    // positions.
    words.push_back(arguments[i] != nullptr ? repairedUTF8(arguments[i]) : std::string());
  }
  return words;
}

void copyText(std::string_view text, char* buffer, std::int32_t capacity) noexcept {
  if (buffer == nullptr || capacity <= 0) return;
  const auto room = static_cast<std::size_t>(capacity);
  // The copy may fill the whole buffer, because the last byte is overwritten afterwards:
  // "123456789" with capacity 4 first copies "1234" and ends as "123" and a zero byte.
  const std::size_t textBytes = std::min(text.size(), room);
  if (textBytes > 0) std::memcpy(buffer, text.data(), textBytes);
  // When the text filled the buffer, this index would lie one past its end.
  if (textBytes < room) buffer[textBytes] = '\0';
  buffer[room - 1] = '\0';
}

char* allocatedText(std::string_view text) noexcept {
  // The extra byte means an empty text also gets a block, so null can only mean that malloc
  // failed. The block must come from malloc because the deallocation functions use std::free.
  auto* block = static_cast<char*>(std::malloc(text.size() + 1));
  if (block == nullptr) return nullptr;
  if (!text.empty()) std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

std::string encodedProtobufResponse(const std::uint8_t* commandBytes, std::int32_t commandLength) {
  // Null bytes or a negative length become an empty input, which parses successfully as a Command
  // without a case and so ends in the COMMAND_INVALID answer below.
  const int size = commandBytes != nullptr && commandLength > 0 ? commandLength : 0;
  BvxGeo::Command command;
  bool decoded = false;
  {
    // The runtime reports a text field that is no UTF-8 on standard error; the host's
    // process is not ours to print into. The answer says enough.
    google::protobuf::LogSilencer silence;
    decoded = command.ParseFromArray(commandBytes, size);
  }
  // A successful parse is not enough: a message with only an id also decodes. The silencer's scope
  // has ended here, so the runtime's logging is back before the command runs.
  if (decoded && command.type_case() != BvxGeo::Command::TYPE_NOT_SET) {
    return encodedResponse(command);
  }
  BvxGeo::CommandResponse response;
  *response.mutable_error_response() = genericErrorResponse(
      BvxGeo::ErrorResponse::COMMAND_INVALID,
      "Command data could not be parsed to a valid command. Claimed length was: " +
          std::to_string(commandLength));
  return serialized(response);
}

void executeCommand(std::int32_t argumentCount, const char* const* arguments, char* output,
                    std::int32_t outputCapacity, char* error, std::int32_t errorCapacity) {
  const Commands::Result result = runCommandLine(argumentCount, arguments);
  copyText(result.output, output, outputCapacity);
  copyText(result.error, error, errorCapacity);
}

void executeCommandWithAllocatedResult(std::int32_t argumentCount, const char* const* arguments,
                                       char** output, char** error) {
  // After this line nothing can throw, so no block is already handed over when a failure answer
  // overwrites the pointers.
  const Commands::Result result = runCommandLine(argumentCount, arguments);
  handOver(allocatedText(result.output), output);
  handOver(allocatedText(result.error), error);
}

void deallocateExecuteCommandResult(char* output, char* error) noexcept {
  std::free(output);
  std::free(error);
}

void executeProtobufCommand(const std::uint8_t* commandBytes, std::int32_t commandLength,
                            std::uint8_t* response, std::int32_t* responseLength) {
  // Encoding finishes before *responseLength is overwritten, so after a throw
  // answerProtobufFailure still reads the caller's capacity from it.
  deliverEncoded(encodedProtobufResponse(commandBytes, commandLength), response, responseLength);
}

void executeProtobufCommandWithAllocatedResponse(const std::uint8_t* commandBytes,
                                                 std::int32_t commandLength,
                                                 std::uint8_t** response,
                                                 std::int32_t* responseLength) {
  deliverAllocated(encodedProtobufResponse(commandBytes, commandLength), response, responseLength);
}

void deallocateExecuteProtobufCommandResponse(std::uint8_t* response) noexcept {
  std::free(response);
}

void answerTextFailure(std::string_view reason, char* output, std::int32_t outputCapacity,
                       char* error, std::int32_t errorCapacity) noexcept {
  copyText({}, output, outputCapacity);
  try {
    copyText(failureText(reason), error, errorCapacity);
  } catch (...) {
    // The fixed word needs no allocation, so it can be delivered even when building the full text
    // failed.
    copyText("Error", error, errorCapacity);
  }
}

void answerAllocatedTextFailure(std::string_view reason, char** output, char** error) noexcept {
  // The output is an empty text in its own block, to be freed like the output of a successful
  // call.
  if (output != nullptr) *output = allocatedText({});
  if (error == nullptr) return;
  try {
    *error = allocatedText(failureText(reason));
  } catch (...) {
    *error = allocatedText("Error");
  }
}

void answerProtobufFailure(std::string_view reason, std::uint8_t* response,
                           std::int32_t* responseLength) noexcept {
  try {
    deliverEncoded(encodedFailure(reason), response, responseLength);
  } catch (...) {
    if (responseLength != nullptr) *responseLength = 0;
  }
}

void answerAllocatedProtobufFailure(std::string_view reason, std::uint8_t** response,
                                    std::int32_t* responseLength) noexcept {
  try {
    deliverAllocated(encodedFailure(reason), response, responseLength);
  } catch (...) {
    // Both results are set, so a caller that left its variables uninitialized does not read or
    // free a stray pointer.
    if (response != nullptr) *response = nullptr;
    if (responseLength != nullptr) *responseLength = 0;
  }
}

}  // namespace bvx::geoc
