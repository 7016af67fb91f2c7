// Framing against real streams: what the peer announces never sizes our memory, and a
// frame cut short is never parsed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "util/CommonError.h"
#include "util/ProcessUtil.h"
#include "util_test_messages.pb.h"

namespace {

using brivex::utiltest::Sample;

// Checks length-prefixed protobuf framing by running ProcessUtil's writer and reader over
// temporary files. LengthBytes builds a prefix by hand, so a test can announce a length that no
// body backs, while WrittenFrame captures what the writer really emits. Input replays bytes to the
// reader, and StatusOfRead turns a thrown CommonError into its status. The tests go from whole
// frames, through input that stops at various points, to lengths and bodies that are refused by
// throwing.
std::string LengthBytes(uint32_t length) {
  std::string bytes(4, '\0');
  // Lowest byte first: 300 is 0x12C and becomes 2C 01 00 00. The cast keeps the low eight bits of
  // each shifted value.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(length >> (8 * i));
  return bytes;
}

// A read-only stream over the given bytes.
struct Input {
  explicit Input(const std::string& bytes) {
    file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Writing leaves the position at the end, so without the rewind a reader would see end of
    // input at once.
    std::rewind(file);
  }
  // Owns the stream; closing a tmpfile also removes it from disk.
  ~Input() { std::fclose(file); }
  FILE* file;
};

std::string WrittenFrame(const Sample& message) {
  FILE* out = std::tmpfile();
  ProcessUtil::WriteProtoMessage(out, message);
  // The position after writing equals the frame's size, so it has to be taken before the rewind.
  const long size = std::ftell(out);
  std::rewind(out);
  std::string bytes(static_cast<size_t>(size), '\0');
  std::fread(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return bytes;
}

// Returns -1 when the read returns normally, whether with true or false, so a test expecting a
// status fails if nothing was thrown.
int StatusOfRead(const std::string& bytes) {
  Input in(bytes);
  Sample message;
  try {
    ProcessUtil::ReadProtoMessage(in.file, message);
  } catch (CommonError* raw) {
    // The error arrives as a raw pointer, so the catcher has to delete it; unique_ptr does that
    // once status has been read.
    std::unique_ptr<CommonError> error(raw);
    return error->status;
  }
  return -1;
}

// The body is serialised a second time on its own, which pins the prefix's value and byte order
// and shows that nothing follows the body.
TEST(Framing, WrittenFrameIsLengthThenBody) {
  Sample message;
  message.set_name("abc");
  message.set_count(300);
  const std::string frame = WrittenFrame(message);
  const std::string body = message.SerializeAsString();
  EXPECT_EQ(frame, LengthBytes(static_cast<uint32_t>(body.size())) + body);
}

TEST(Framing, EmptyMessageIsFourZeroBytes) {
  EXPECT_EQ(WrittenFrame(Sample()), std::string(4, '\0'));
  Input in(std::string(4, '\0'));
  Sample message;
  message.set_name("left over");
  // A length of zero is a message in its own right, so the result is true and not the false of end
  // of input.
  ASSERT_TRUE(ProcessUtil::ReadProtoMessage(in.file, message));
  EXPECT_EQ(message.ByteSizeLong(), 0u) << "a read replaces the previous contents";
}

// The first read must stop exactly at the second prefix; taking even one byte more would spoil the
// second message.
TEST(Framing, BackToBackFramesReadAsTwoMessages) {
  Sample first, second;
  first.set_name("one");
  second.add_values(2.5);
  Input in(WrittenFrame(first) + WrittenFrame(second));
  Sample message;
  ASSERT_TRUE(ProcessUtil::ReadProtoMessage(in.file, message));
  EXPECT_EQ(message.name(), "one");
  ASSERT_TRUE(ProcessUtil::ReadProtoMessage(in.file, message));
  EXPECT_EQ(message.values_size(), 1);
  EXPECT_FALSE(ProcessUtil::ReadProtoMessage(in.file, message)) << "clean end between frames";
}

TEST(Framing, InputEndingEarlyIsEndOfInputAndParsesNothing) {
  Sample full;
  full.set_name("a longer name than the cut");
  const std::string frame = WrittenFrame(full);
  // The cuts are no bytes, half a prefix, a prefix without its body, and all but the last byte.
  // The preset count of 7 survives because the message is left alone.
  for (const std::string& cut :
       {std::string(), frame.substr(0, 2), frame.substr(0, 4), frame.substr(0, frame.size() - 1)}) {
    Input in(cut);
    Sample message;
    message.set_count(7);
    EXPECT_FALSE(ProcessUtil::ReadProtoMessage(in.file, message)) << cut.size();
    EXPECT_EQ(message.count(), 7) << "nothing parsed from " << cut.size() << " bytes";
  }
}

// ReadProtoMessage gives false for both endings; ReadProtoFrame separates them. Stopping before
// the first prefix byte is EndOfInput, while stopping after one byte or more of a frame is
// CutShort.
TEST(Framing, EndBetweenFramesIsToldApartFromAFrameCutShort) {
  Sample full;
  full.set_name("a longer name than the cut");
  const std::string frame = WrittenFrame(full);
  const struct {
    std::string input;
    ProcessUtil::FrameRead expected;
  } cases[] = {
      {std::string(), ProcessUtil::FrameRead::EndOfInput},
      {frame.substr(0, 1), ProcessUtil::FrameRead::CutShort},
      {frame.substr(0, 3), ProcessUtil::FrameRead::CutShort},
      {frame.substr(0, 4), ProcessUtil::FrameRead::CutShort},
      {frame.substr(0, frame.size() - 1), ProcessUtil::FrameRead::CutShort},
      {LengthBytes(32) + "abc", ProcessUtil::FrameRead::CutShort},
      {frame, ProcessUtil::FrameRead::Message},
  };
  for (const auto& c : cases) {
    Input in(c.input);
    Sample message;
    EXPECT_EQ(ProcessUtil::ReadProtoFrame(in.file, message), c.expected) << c.input.size() << " bytes";
  }
  // Six bytes hold the second frame's full prefix and two bytes of its body.
  Input in(frame + frame.substr(0, 6));
  Sample message;
  ASSERT_EQ(ProcessUtil::ReadProtoFrame(in.file, message), ProcessUtil::FrameRead::Message);
  EXPECT_EQ(ProcessUtil::ReadProtoFrame(in.file, message), ProcessUtil::FrameRead::CutShort)
      << "a second frame cut short after a whole one";
}

TEST(Framing, HugeAnnouncementWithFewBytesIsEndOfInputNotAnAllocation) {
  Input in(LengthBytes(200u * 1024 * 1024) + "abc");
  Sample message;
  // CutShort instead of a thrown error shows that 200 MiB is still an accepted length; it is the
  // three-byte body that falls short.
  EXPECT_EQ(ProcessUtil::ReadProtoFrame(in.file, message), ProcessUtil::FrameRead::CutShort);
}

// As signed 32-bit values the first two lengths are -1 and the minimum. Two of the inputs have no
// body at all, so the prefix alone must trigger the error; otherwise they would count as cut short
// and StatusOfRead would give -1.
TEST(Framing, NegativeOrAbsurdLengthIsAFramingError) {
  EXPECT_EQ(StatusOfRead(LengthBytes(0xFFFFFFFFu)), kCommonStatusParsingRequest);
  EXPECT_EQ(StatusOfRead(LengthBytes(0x80000000u) + "xyz"), kCommonStatusParsingRequest);
  EXPECT_EQ(StatusOfRead(LengthBytes(ProcessUtil::kMaxFrameLength + 1u)), kCommonStatusParsingRequest);
}

TEST(Framing, BytesThatDoNotParseRaiseStatusSeven) {
  // Field 1 as a length-delimited value that runs past the body.
  const std::string garbage =
      "\x0a\x10"
      "ab";
  // The prefix is truthful, so the frame is complete and reaches the parser. There 0x10 announces
  // 16 bytes while two are left.
  Input in(LengthBytes(static_cast<uint32_t>(garbage.size())) + garbage);
  Sample message;
  try {
    ProcessUtil::ReadProtoMessage(in.file, message);
    FAIL() << "no error";
  } catch (CommonError* raw) {
    std::unique_ptr<CommonError> error(raw);
    EXPECT_EQ(error->status, 7);
    EXPECT_EQ(error->message, "outMessage.ParseFromArray FAILED");
    EXPECT_EQ(error->detail, "");
  }
}

TEST(Framing, ProcessQueries) {
  EXPECT_GT(ProcessUtil::GetProcessID(), 0);
  const std::string path = ProcessUtil::GetProcessRunPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
}

}  // namespace
