// Geometry messages on a byte stream. A frame is a signed 32-bit little-endian length and
// that many bytes of one serialized message, with nothing between frames; a length of 0 is
// a valid frame (a message with every field at its default).
//
// The reader reads in loops (short reads, EINTR), refuses a negative length, and never
// allocates what the peer announces: the body grows in slices as its bytes arrive, so a
// broken or hostile peer's length decides nothing about memory, and any length the field
// can say is taken. It tells a clean end of input, between frames, apart from an input
// that breaks off inside a frame.
#pragma once

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "BvxGeo.pb.h"

namespace bvx {

struct FrameRead {
  enum class Outcome {
    message,        // a whole frame: payload holds its bytes
    endOfInput,     // the input ended before a frame began
    brokenOff,      // the input ended or failed inside a frame: payload holds what arrived
    lengthRefused,  // a negative length: nothing read
  };
  Outcome outcome = Outcome::endOfInput;
  std::string payload;
  // The length the frame announced; for a cut length prefix, formed from the bytes that
  // arrived with the missing high bytes 0.
  std::int32_t announcedLength = 0;
};

// Reads one frame from a file descriptor.
FrameRead readProtobufMessage(int input);

// Writes the payload as one frame; false when the payload is longer than a frame can say
// or the descriptor refuses the bytes.
bool writeProtobufMessage(std::string_view payload, int output);

// The message encoded and written as one frame; a message that cannot be encoded is
// written as the empty frame.
bool writeCommand(const BvxGeo::Command& command, int output);
bool writeCommandResponse(const BvxGeo::CommandResponse& response, int output);

// The message's binary encoding, or no bytes when it cannot be encoded.
std::string serialized(const google::protobuf::MessageLite& message);

}  // namespace bvx
