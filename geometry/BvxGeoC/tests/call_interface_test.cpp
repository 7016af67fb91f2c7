// The six functions in-process: how texts fit the caller's buffers, what allocated blocks
// hold, how the response size is asked for and delivered, the answer to bytes that are no
// command, and to an operation the geometry kernel refuses as too much work.
#include "BvxGeoC/CallInterface.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "BvxGeoC/BvxGeoC.h"
#include "testkit/CrossingCombs.h"

namespace bvx::geoc {
namespace {

// The tests call the delivery and failure pieces directly where only their own rule matters, and
// go through the exported functions, lock included, for whole calls. Buffers are filled with a
// marker first, so a test can show which bytes were written and also which were left alone.
// Commands are written as protobuf text and encoded by a helper, and answers are decoded again
// before they are compared. Blocks from the allocating variants go back through the matching
// deallocation function, which matters when the tests run under a leak checker.
constexpr char untouched = '#';

// A mistyped command text is recorded as a test failure, but the test goes on with whatever was
// parsed.
std::string encoded(const std::string& commandText) {
  BvxGeo::Command command;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(commandText, &command));
  return command.SerializeAsString();
}

// The message holds its own copy of the data, so callers may free the block right after decoding
// and still examine the answer.
BvxGeo::CommandResponse decoded(const std::uint8_t* bytes, std::int32_t length) {
  BvxGeo::CommandResponse response;
  EXPECT_TRUE(response.ParseFromArray(bytes, length));
  return response;
}

// The pointer is good only while the string lives and stays unchanged, so the encoded command must
// be kept in a named variable.
const std::uint8_t* bytesOf(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(CallInterface, TextsAreCutToTheCapacityAndAlwaysEnded) {
  std::array<char, 100> buffer;
  buffer.fill(untouched);
  copyText("123456789", buffer.data(), 4);
  // Five bytes are compared with an explicit length, since the text holds a zero byte: three
  // characters, the zero in place of the fourth, and the marker just past the capacity.
  EXPECT_EQ(std::string(buffer.data(), 5), std::string("123\0#", 5));

  buffer.fill(untouched);
  copyText("hello", buffer.data(), 100);
  EXPECT_EQ(std::string(buffer.data(), 6), std::string("hello\0", 6));
  // Only the byte after the text and the last byte of the buffer are set to zero; bytes 6 to 98
  // are not cleared.
  for (std::size_t i = 6; i < 99; ++i) EXPECT_EQ(buffer[i], untouched) << i;
  EXPECT_EQ(buffer[99], '\0');

  for (const std::int32_t capacity : {0, -5}) {
    buffer.fill(untouched);
    copyText("hello", buffer.data(), capacity);
    EXPECT_EQ(buffer[0], untouched);
  }
  // There is nothing to compare here; the call only has to return without writing through the null
  // pointer.
  copyText("hello", nullptr, 100);

  buffer.fill(untouched);
  // With room for one byte, the copied "h" is replaced by the closing zero, so the text comes out
  // empty.
  copyText("hello", buffer.data(), 1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], untouched);
}

TEST(CallInterface, ArgumentsAreReadAsUTF8WithIllFormedSequencesReplaced) {
  // The second word is well formed and stays as it is. The third ends after two bytes of a
  // three-byte character and gets one replacement for both, FF can begin no character, and the
  // null entry becomes an empty word.
  const char* words[] = {"curve-bounds", "caf\xC3\xA9", "a\xE2\x82", "\xFF", nullptr};
  EXPECT_EQ(argumentVector(5, words),
            (std::vector<std::string>{"curve-bounds", "caf\xC3\xA9", "a\xEF\xBF\xBD",
                                      "\xEF\xBF\xBD", ""}));
  // The list itself is valid here, so the negative count alone must give no words; the next line
  // tests the reverse.
  EXPECT_TRUE(argumentVector(-1, words).empty());
  EXPECT_TRUE(argumentVector(3, nullptr).empty());
}

TEST(CallInterface, ACommandLineDeliversEachTextToItsOwnBuffer) {
  const char* bounds[] = {"curve-bounds", "--", "M 0 0 L 10 5"};
  std::array<char, 64> output;
  std::array<char, 64> error;
  output.fill(untouched);
  error.fill(untouched);
  BvxGeoExecuteCommand(3, bounds, output.data(), 64, error.data(), 64);
  EXPECT_STREQ(output.data(), "0.0,0.0,10.0,5.0\n");
  // The marker is gone from the first byte, so an empty error text was really delivered as a zero
  // byte and not skipped.
  EXPECT_EQ(error[0], '\0');

  // No room for the output: it is dropped, the error text still arrives.
  const char* failing[] = {"path-contour", "--", "3", "M0 0L1 1"};
  output.fill(untouched);
  // The path has a single contour, so index 3 fails; the output capacity of 0 must not keep the
  // error from its own buffer.
  BvxGeoExecuteCommand(4, failing, output.data(), 0, error.data(), 64);
  EXPECT_EQ(output[0], untouched);
  EXPECT_STREQ(error.data(), "\nError: indexOutOfRange");
  error.fill(untouched);
  // The reverse case: the output arrives while a negative error capacity leaves the error buffer
  // alone.
  BvxGeoExecuteCommand(3, bounds, output.data(), 64, error.data(), -1);
  EXPECT_STREQ(output.data(), "0.0,0.0,10.0,5.0\n");
  EXPECT_EQ(error[0], untouched);

  // No command line at all asks for the help text, which comes as the error text.
  BvxGeoExecuteCommand(-3, bounds, output.data(), 64, error.data(), 64);
  // The buffer still held the bounds from the call before, so this zero shows that an empty output
  // replaces older text.
  EXPECT_EQ(output[0], '\0');
  EXPECT_EQ(
      std::string(error.data()).rfind("\nOVERVIEW: Brivex Geometry Command Line Interface", 0), 0u);
}

TEST(CallInterface, AllocatedTextsAreWholeAndANullPointerDropsItsText) {
  const char* bounds[] = {"curve-bounds", "--", "M 0 0 L 10 5"};
  char* output = nullptr;
  char* error = nullptr;
  BvxGeoExecuteCommandWithAllocatedResult(3, bounds, &output, &error);
  ASSERT_NE(output, nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(output, "0.0,0.0,10.0,5.0\n");
  // No error is an empty text in a block of its own, not a null pointer, and it has to be freed
  // too.
  EXPECT_STREQ(error, "");
  BvxGeoDeallocateExecuteCommandResult(output, error);

  // The leak checker sees to it that the dropped error block is freed inside the call.
  output = nullptr;
  BvxGeoExecuteCommandWithAllocatedResult(3, bounds, &output, nullptr);
  EXPECT_STREQ(output, "0.0,0.0,10.0,5.0\n");
  BvxGeoDeallocateExecuteCommandResult(output, nullptr);
  // Both texts are dropped at once here, and freeing two null pointers must do nothing.
  BvxGeoExecuteCommandWithAllocatedResult(3, bounds, nullptr, nullptr);
  BvxGeoDeallocateExecuteCommandResult(nullptr, nullptr);
}

TEST(CallInterface, BytesThatAreNoCommandWithACaseAreAnsweredAsInvalid) {
  // Three bytes encode this: a tag, the length 1 and the character 7. They decode without error,
  // so only the missing case makes the command invalid.
  const std::string withoutCase = encoded(R"(id: "7")");
  // Each of these bytes announces that another follows, so the first tag never ends and parsing
  // fails.
  const std::string garbage = "\xff\xff\xff";
  struct Case {
    const std::uint8_t* bytes;
    std::int32_t length;
    std::string claimed;
  };
  // The claimed length is the caller's number and not the count of bytes read: null bytes with
  // length 12 read nothing and still report 12, and -5 is reported as it was passed.
  const Case cases[] = {
      {nullptr, 0, "0"},
      {nullptr, 12, "12"},
      {bytesOf(withoutCase), static_cast<std::int32_t>(withoutCase.size()), "3"},
      {bytesOf(garbage), 3, "3"},
      {bytesOf(garbage), -5, "-5"},
  };
  for (const Case& c : cases) {
    // Both variables start with values that a successful call has to replace, and they are fresh
    // for each case.
    std::uint8_t* response = nullptr;
    std::int32_t length = -1;
    BvxGeoExecuteProtobufCommandWithAllocatedResponse(c.bytes, c.length, &response, &length);
    ASSERT_NE(response, nullptr);
    const BvxGeo::CommandResponse answer = decoded(response, length);
    BvxGeoDeallocateExecuteProtobufCommandResponse(response);
    // The id is empty even for the input that carried "7": an invalid command's id is not taken
    // over into the answer.
    EXPECT_EQ(answer.id(), "");
    EXPECT_EQ(answer.error_response().generic_error_code(), BvxGeo::ErrorResponse::COMMAND_INVALID);
    EXPECT_EQ(
        answer.error_response().detail(),
        "Command data could not be parsed to a valid command. Claimed length was: " + c.claimed);
  }
}

// The runtime refuses a text field that is no UTF-8 and would say so on standard error: in
// the host's process it must not.
TEST(CallInterface, ATextFieldThatIsNoUTF8IsRefusedWithoutAWordOnStandardError) {
  BvxGeo::Command command;
  command.mutable_curve_bounds()->set_curvedata("M0 0L1 1");
  std::string bytes = command.SerializeAsString();
  // The last encoded byte is the final character of the curve data. Replacing it keeps every
  // length correct, so the text's encoding is the only thing wrong with the message.
  bytes.back() = '\xff';
  std::uint8_t response[256];
  std::int32_t length = sizeof response;
  ::testing::internal::CaptureStderr();
  BvxGeoExecuteProtobufCommand(bytesOf(bytes), static_cast<std::int32_t>(bytes.size()), response,
                               &length);
  // Reading the captured text also ends the capture, so this has to come after the call and before
  // later output is wanted on standard error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(decoded(response, length).error_response().generic_error_code(),
            BvxGeo::ErrorResponse::COMMAND_INVALID);
}

TEST(CallInterface, ACapacityOfZeroAsksForTheSizeAndASmallerOneCutsTheResponse) {
  const std::string command = encoded(R"(id: "42" curve_bounds { curveData: "M 0 0 L 10 5" })");
  const auto length = static_cast<std::int32_t>(command.size());
  std::array<std::uint8_t, 256> response;
  response.fill(0xAA);

  // A capacity of 0 only measures, even though a real buffer is passed; its first byte must keep
  // the marker.
  std::int32_t size = 0;
  BvxGeoExecuteProtobufCommand(bytesOf(command), length, response.data(), &size);
  EXPECT_GT(size, 0);
  EXPECT_EQ(response[0], 0xAA);

  std::int32_t capacity = size;
  BvxGeoExecuteProtobufCommand(bytesOf(command), length, response.data(), &capacity);
  EXPECT_EQ(capacity, size);
  EXPECT_EQ(decoded(response.data(), size).ShortDebugString(),
            "id: \"42\" curve_bounds_response { bounds { width: 10 height: 5 } }");
  // The byte just past the response still holds the marker, so a capacity of exactly the size is
  // not overrun.
  EXPECT_EQ(response[static_cast<std::size_t>(size)], 0xAA);

  // This copy is the reference for the cut response and the allocated one below, as the buffer is
  // about to be overwritten.
  const std::vector<std::uint8_t> whole(response.begin(), response.begin() + size);
  response.fill(0xAA);
  capacity = size - 3;
  BvxGeoExecuteProtobufCommand(bytesOf(command), length, response.data(), &capacity);
  EXPECT_EQ(capacity, size - 3);
  // A cut response is a plain prefix of the whole one, three bytes short here, and the marker
  // follows directly after it.
  EXPECT_TRUE(std::equal(whole.begin(), whole.end() - 3, response.begin()));
  EXPECT_EQ(response[static_cast<std::size_t>(size - 3)], 0xAA);

  // A negative capacity copies nothing and reports the size; no length, no bytes.
  capacity = -1;
  BvxGeoExecuteProtobufCommand(bytesOf(command), length, response.data(), &capacity);
  EXPECT_EQ(capacity, size);
  // Without a length there is no capacity and nowhere to report a size, so the call only has to
  // return.
  BvxGeoExecuteProtobufCommand(bytesOf(command), length, response.data(), nullptr);
  // The capacity equals the size at this point, and the same number must come back although there
  // is no buffer to copy to.
  BvxGeoExecuteProtobufCommand(bytesOf(command), length, nullptr, &capacity);
  EXPECT_EQ(capacity, size);

  std::uint8_t* allocated = nullptr;
  std::int32_t allocatedSize = 0;
  BvxGeoExecuteProtobufCommandWithAllocatedResponse(bytesOf(command), length, &allocated,
                                                    &allocatedSize);
  EXPECT_EQ(std::vector<std::uint8_t>(allocated, allocated + allocatedSize), whole);
  BvxGeoDeallocateExecuteProtobufCommandResponse(allocated);
  // A null response pointer drops the block inside the call, but the size is still reported.
  BvxGeoExecuteProtobufCommandWithAllocatedResponse(bytesOf(command), length, nullptr,
                                                    &allocatedSize);
  EXPECT_EQ(allocatedSize, size);
  BvxGeoDeallocateExecuteProtobufCommandResponse(nullptr);
}

// Two combs laid across each other cross 4 million times: the kernel refuses the operation
// within its work limit, each call answers that refusal as the command's error, and the
// next call is served as ever.
TEST(CallInterface, AnOperationBeyondTheWorkLimitIsAnsweredAsItsCommandsError) {
  const testkit::CombPathData combs = testkit::CrossingCombs(1000);
  const char* bounds[] = {"curve-bounds", "--", "M 0 0 L 10 5"};
  const char* refused[] = {"path-intersection", "--", combs.upright.c_str(), combs.across.c_str()};
  char* output = nullptr;
  char* error = nullptr;
  BvxGeoExecuteCommandWithAllocatedResult(4, refused, &output, &error);
  // The refusal is an ordinary command result, with an empty output and a text that begins with a
  // line break. A thrown failure would read "Error: The command could not be completed" instead.
  EXPECT_STREQ(output, "");
  EXPECT_EQ(std::string(error).rfind("\nError: the path operation exceeds the geometry "
                                     "kernel's work limit",
                                     0),
            0u)
      << error;
  BvxGeoDeallocateExecuteCommandResult(output, error);
  // The same two variables are used again, which is fine only because their blocks were freed just
  // before.
  BvxGeoExecuteCommandWithAllocatedResult(3, bounds, &output, &error);
  EXPECT_STREQ(output, "0.0,0.0,10.0,5.0\n");
  EXPECT_STREQ(error, "");
  BvxGeoDeallocateExecuteCommandResult(output, error);

  BvxGeo::Command union_;
  union_.set_id("combs");
  union_.mutable_path_union()->set_pathdata(combs.upright);
  union_.mutable_path_union()->set_otherpathdata(combs.across);
  const std::string command = union_.SerializeAsString();
  std::uint8_t* response = nullptr;
  std::int32_t length = 0;
  BvxGeoExecuteProtobufCommandWithAllocatedResponse(
      bytesOf(command), static_cast<std::int32_t>(command.size()), &response, &length);
  const BvxGeo::CommandResponse answer = decoded(response, length);
  BvxGeoDeallocateExecuteProtobufCommandResponse(response);
  // The id comes back because the command was decoded and run; the answers for undecodable bytes
  // and for thrown failures carry none.
  EXPECT_EQ(answer.id(), "combs");
  // The error sits in the union command's own error field and not in the generic one, so a host
  // can tell a refused operation from a broken call.
  EXPECT_EQ(answer.error_response().code_case(),
            BvxGeo::ErrorResponse::kPathUnionResponseErrorCode);
  EXPECT_NE(answer.error_response().detail().find("work limit"), std::string::npos)
      << answer.error_response().detail();

  // A normal answer here shows that the refused command left nothing behind that disturbs the next
  // one.
  const std::string next = encoded(R"(id: "next" curve_bounds { curveData: "M 0 0 L 10 5" })");
  BvxGeoExecuteProtobufCommandWithAllocatedResponse(
      bytesOf(next), static_cast<std::int32_t>(next.size()), &response, &length);
  const BvxGeo::CommandResponse served = decoded(response, length);
  BvxGeoDeallocateExecuteProtobufCommandResponse(response);
  EXPECT_EQ(served.ShortDebugString(),
            "id: \"next\" curve_bounds_response { bounds { width: 10 height: 5 } }");
}

// What a call answers when its operation fails on its own account (the heap gives out):
// an error, never an exception into the host.
TEST(CallInterface, AFailedCallAnswersItsFailure) {
  std::array<char, 128> output;
  std::array<char, 128> error;
  output.fill(untouched);
  // The answer functions are called directly with the reason that reasonOf gives for bad_alloc, so
  // the test need not exhaust the heap.
  answerTextFailure("not enough memory", output.data(), 128, error.data(), 128);
  EXPECT_STREQ(output.data(), "");
  EXPECT_STREQ(error.data(), "Error: The command could not be completed: not enough memory");

  std::uint8_t response[256];
  // The array's size goes in as the capacity; left at 0, the call would only report the size and
  // copy nothing to decode.
  std::int32_t length = sizeof response;
  answerProtobufFailure("not enough memory", response, &length);
  const BvxGeo::CommandResponse answer = decoded(response, length);
  EXPECT_EQ(answer.error_response().code_case(), BvxGeo::ErrorResponse::kGenericErrorCode);
  EXPECT_EQ(answer.error_response().generic_error_code(), BvxGeo::ErrorResponse::UNKNOWN);
  EXPECT_EQ(answer.error_response().detail(),
            "Error: The command could not be completed: not enough memory");
}

}  // namespace
}  // namespace bvx::geoc
