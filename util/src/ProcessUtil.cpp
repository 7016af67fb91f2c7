// Length-framed protocol-buffer messages on standard input and output.
#include "util/ProcessUtil.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Process.h"
#include "util/CommonError.h"

namespace {

// The body is read in slices so that the memory we commit follows the bytes that
// actually arrived, never the length the peer announced.
constexpr size_t kReadSlice = 1 << 20;

}  // namespace

// Keeps reading until count bytes are there, so a smaller result means that the stream ended or
// failed.
size_t ProcessUtil::ReadFromHandle(FILE* handle, uint8_t* buffer, size_t count) {
  size_t total = 0;
  while (total < count) {
    const size_t got = std::fread(buffer + total, 1, count - total, handle);
    total += got;
    if (got == 0) {
      // A signal can cut a read short without the stream having ended.
      if (std::ferror(handle) && errno == EINTR) {
        // The stream's error flag stays set until cleared, and would make a later end of input
        // look like another interrupted read.
        std::clearerr(handle);
        continue;
      }
      break;
    }
  }
  return total;
}

// The flush sends the bytes on at once; left in the stream's buffer, they could keep a waiting
// peer from its answer. The count returned is what fwrite accepted before the flush.
size_t ProcessUtil::WriteToHandle(FILE* handle, const uint8_t* buffer, size_t count) {
  const size_t written = std::fwrite(buffer, 1, count, handle);
  std::fflush(handle);
  return written;
}

// Returns 0 or the errno of the failed write. One write may take only part of the bytes, so the
// loop moves on by what was taken; on failure an earlier part may already be out.
int ProcessUtil::WriteAllToDescriptor(int fd, const uint8_t* buffer, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, buffer, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    buffer += written;
    count -= static_cast<size_t>(written);
  }
  return 0;
}

bool ProcessUtil::ReadProtoMessage(google::protobuf::MessageLite& message) { return ReadProtoMessage(stdin, message); }

// End of input and a cut-short frame both become false here; callers that must tell them apart use
// ReadProtoFrame.
bool ProcessUtil::ReadProtoMessage(FILE* input, google::protobuf::MessageLite& message) {
  return ReadProtoFrame(input, message) == FrameRead::Message;
}

ProcessUtil::FrameRead ProcessUtil::ReadProtoFrame(google::protobuf::MessageLite& message) {
  return ReadProtoFrame(stdin, message);
}

ProcessUtil::FrameRead ProcessUtil::ReadProtoFrame(FILE* input, google::protobuf::MessageLite& message) {
  int32_t length = 0;
  const FrameRead lengthRead = ReadFrameLength(input, length);
  if (lengthRead != FrameRead::Message) return lengthRead;
  // Checked before any of the body is read. The length is signed, so four bytes of 0xFF arrive as
  // -1 and are refused here.
  if (length < 0 || length > kMaxFrameLength) {
    common_throw_error(kCommonStatusParsingRequest, "frame length out of range",
                       "announced length " + std::to_string(length));
  }
  return ReadFrameBody(input, length, message);
}

// Input that ends before the first length byte is an orderly end between frames; after one to
// three bytes it is a cut-short frame. The length is set only when Message is returned.
ProcessUtil::FrameRead ProcessUtil::ReadFrameLength(FILE* input, int32_t& length) {
  uint8_t lengthBytes[4];
  const size_t lengthRead = ReadFromHandle(input, lengthBytes, sizeof lengthBytes);
  if (lengthRead == 0) return FrameRead::EndOfInput;
  if (lengthRead < sizeof lengthBytes) return FrameRead::CutShort;
  length = DecodeFrameLength(lengthBytes);
  return FrameRead::Message;
}

ProcessUtil::FrameRead ProcessUtil::ReadFrameBody(FILE* input, int32_t length, google::protobuf::MessageLite& message) {
  std::vector<uint8_t> body;
  // A negative length counts as zero, since the cast to size_t would otherwise turn it into a huge
  // one.
  const size_t wanted = static_cast<size_t>(std::max<int32_t>(length, 0));
  while (body.size() < wanted) {
    // A body of 2.5 MiB is read as slices of 1, 1 and 0.5 MiB, the vector growing before each.
    const size_t slice = std::min(kReadSlice, wanted - body.size());
    const size_t filled = body.size();
    body.resize(filled + slice);
    const size_t got = ReadFromHandle(input, body.data() + filled, slice);
    if (got < slice) return FrameRead::CutShort;  // nothing is parsed
  }

  if (!message.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
    common_throw_error(kCommonStatusParsingRequest, "outMessage.ParseFromArray FAILED", "");
  }
  return FrameRead::Message;
}

void ProcessUtil::WriteProtoMessage(const google::protobuf::MessageLite& message) {
  WriteProtoMessage(stdout, message);
}

void ProcessUtil::WriteProtoMessage(FILE* output, const google::protobuf::MessageLite& message) {
  const std::vector<uint8_t> frame = FrameMessage(message);
  WriteToHandle(output, frame.data(), frame.size());
}

std::vector<uint8_t> ProcessUtil::FrameMessage(const google::protobuf::MessageLite& message) {
  const size_t size = message.ByteSizeLong();
  // The length travels as a signed 32-bit value and SerializeToArray takes an int, so a larger
  // size would be mangled by both.
  if (size > static_cast<size_t>(INT32_MAX)) {
    common_throw_error(kCommonStatusParsingRequest, "inMessage.SerializeToArray FAILED", "");
  }
  std::vector<uint8_t> frame(size + 4);
  // Lowest byte first, whatever the machine's own order: a size of 300 (0x12C) is written as 2C 01
  // 00 00. DecodeFrameLength must mirror this.
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(size >> (8 * i));
  if (!message.SerializeToArray(frame.data() + 4, static_cast<int>(size))) {
    common_throw_error(kCommonStatusParsingRequest, "inMessage.SerializeToArray FAILED", "");
  }
  return frame;
}

int32_t ProcessUtil::DecodeFrameLength(const uint8_t bytes[4]) {
  // Each byte is widened to unsigned before its shift, so that a high top byte does not shift into
  // an int's sign bit.
  const uint32_t value =
      uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

long ProcessUtil::GetProcessID() { return platform::CurrentProcessId(); }

std::string ProcessUtil::GetProcessRunPath() { return platform::ExecutablePath(); }

// The answer goes out without a length frame and ends with a zero byte that is part of the count:
// for "1.2" five bytes are written. The first matching argument ends the search, so it is answered
// once.
bool AnswerVersionQuery(int argc, char** argv, const std::string& versionText) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--version") == 0) {
      std::string answer = "v" + versionText;
      answer.push_back('\0');
      ProcessUtil::WriteToHandle(stdout, reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
      return true;
    }
  }
  return false;
}

// True means that the program should carry on; false means that the version has been written
// instead. Other arguments are passed over.
bool ParseParams(int argc, char** argv) {
  if (argc < 2) return true;
  return !AnswerVersionQuery(argc, argv, kPluginVersionText);
}
