// The framed message transport of the plugin programs and their start-up check.
//
// Wire format, both directions, nothing between frames:
//   offset 0, 4 bytes: N, signed 32-bit little-endian, the length of what follows
//   offset 4, N bytes: one serialized protocol-buffer message
#pragma once

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ProcessUtil {
 public:
  // The largest frame body we accept from a peer. Larger announcements are refused
  // before any memory is committed to them.
  static constexpr int32_t kMaxFrameLength = 256 * 1024 * 1024;

  // Reads until `count` bytes arrived or the stream ends; returns the bytes read.
  static size_t ReadFromHandle(FILE* handle, uint8_t* buffer, size_t count);
  // One write call and a flush; returns what the write reported.
  static size_t WriteToHandle(FILE* handle, const uint8_t* buffer, size_t count);
  // Writes all `count` bytes to the descriptor, resuming after partial writes and
  // interrupted calls: 0, or the errno of the write that failed.
  static int WriteAllToDescriptor(int fd, const uint8_t* buffer, size_t count);

  // What one attempt to read a frame found. A session ends the same way after either
  // kind of end; a one-shot program must not take a request cut short for no request.
  enum class FrameRead {
    Message,     // a whole frame arrived and parsed into the message
    EndOfInput,  // input ended before the first byte of a frame
    CutShort,    // input ended inside the length or the body; nothing was parsed
  };

  // One frame from standard input into `message`. Throws CommonError* status 7 when
  // the bytes do not parse or the announced length is negative or absurd.
  static FrameRead ReadProtoFrame(google::protobuf::MessageLite& message);
  static FrameRead ReadProtoFrame(FILE* input, google::protobuf::MessageLite& message);
  // The two halves of ReadProtoFrame, for a reader that answers a length it refuses
  // itself. ReadFrameLength gives Message once the four bytes arrived, whatever length
  // they announce; ReadFrameBody reads and parses `length` bytes (0 to kMaxFrameLength,
  // never allocated before they arrive) and throws as ReadProtoFrame does.
  static FrameRead ReadFrameLength(FILE* input, int32_t& length);
  static FrameRead ReadFrameBody(FILE* input, int32_t length, google::protobuf::MessageLite& message);
  // As ReadProtoFrame, false for either kind of end of input.
  static bool ReadProtoMessage(google::protobuf::MessageLite& message);
  static bool ReadProtoMessage(FILE* input, google::protobuf::MessageLite& message);
  // One frame to standard output in one write and one flush. Throws CommonError*
  // status 7 when the message cannot be serialized; nothing is written then.
  static void WriteProtoMessage(const google::protobuf::MessageLite& message);
  static void WriteProtoMessage(FILE* output, const google::protobuf::MessageLite& message);

  // One whole frame: the length prefix and the serialized message. Throws CommonError*
  // status 7 "inMessage.SerializeToArray FAILED" when the message cannot be serialized
  // or is too large for a frame, before any memory is committed to it.
  static std::vector<uint8_t> FrameMessage(const google::protobuf::MessageLite& message);
  // The length prefix of a frame, as the peer sent it (it may be negative).
  static int32_t DecodeFrameLength(const uint8_t bytes[4]);

  static long GetProcessID();
  static std::string GetProcessRunPath();
};

// The version every util-based plugin program answers with.
inline constexpr const char kPluginVersionText[] = "3.0.0";

// Writes "v" + versionText + one zero byte to standard output and returns true when
// any argument after the program name is exactly "-v" or "--version".
bool AnswerVersionQuery(int argc, char** argv, const std::string& versionText);

// Start-up check of the plugin programs: false when the version was answered and the
// program must stop without reading; true to go on.
bool ParseParams(int argc, char** argv);
