// Skimming and refusing an oversized request (see OversizedRequest.h).
#include "OversizedRequest.h"

#include <algorithm>
#include <string>
#include <utility>

#include "util/ProcessUtil.h"

namespace {

using Envelope = NativeLocalData::PBLocalDataInteractionMessage;

// The wire types of the protocol-buffer encoding that the skimmer steps over.
constexpr uint64_t kWireVarint = 0;
constexpr uint64_t kWireFixed64 = 1;
constexpr uint64_t kWireLengthDelimited = 2;
constexpr uint64_t kWireFixed32 = 5;
// Ids are short texts; a longer field is dropped like the rest rather than held.
constexpr uint64_t kLongestIdKept = 64 * 1024;
constexpr size_t kDropSlice = 64 * 1024;

// The frame body as a stream of bytes that are counted off as they are read.
class FrameSkimmer {
 public:
  FrameSkimmer(FILE* input, uint32_t length) : mInput(input), mLeft(length) {}

  // False at the end of the frame, at the end of input or on bytes that are no field;
  // afterwards Ended() tells the end of input apart.
  bool NextField(uint64_t& number, uint64_t& wireType) {
    uint64_t tag = 0;
    if (mLeft == 0 || !ReadVarint(tag)) return false;
    number = tag >> 3;
    wireType = tag & 7;
    return number != 0;
  }
  bool ReadVarint(uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t byte = 0;
      if (!Read(&byte, 1)) return false;
      value |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool ReadText(uint64_t size, std::string& text) {
    if (size > mLeft) return false;
    text.resize(size);
    return Read(reinterpret_cast<uint8_t*>(text.data()), size);
  }
  bool Drop(uint64_t size) {
    if (size > mLeft) return false;
    uint8_t slice[kDropSlice];
    while (size > 0) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(size, sizeof slice));
      if (!Read(slice, count)) return false;
      size -= count;
    }
    return true;
  }
  bool DropRest() { return Drop(mLeft); }
  bool Ended() const { return mEnded; }

 private:
  bool Read(uint8_t* bytes, size_t count) {
    if (count > mLeft) return false;
    const size_t got = ProcessUtil::ReadFromHandle(mInput, bytes, count);
    mLeft -= got;
    if (got < count) mEnded = true;
    return got == count;
  }

  FILE* mInput;
  uint64_t mLeft;
  bool mEnded = false;
};

const google::protobuf::FieldDescriptor* RequestMember(uint64_t number) {
  const google::protobuf::Descriptor* descriptor = Envelope::descriptor();
  if (number > static_cast<uint64_t>(google::protobuf::FieldDescriptor::kMaxNumber)) return nullptr;
  const google::protobuf::FieldDescriptor* field = descriptor->FindFieldByNumber(static_cast<int>(number));
  const google::protobuf::OneofDescriptor* requests = descriptor->FindOneofByName("request");
  return field != nullptr && field->containing_oneof() == requests ? field : nullptr;
}

// One field of the top level; false when the bytes stop being an envelope.
bool SkimField(FrameSkimmer& frame, uint64_t number, uint64_t wireType, Envelope& skimmed,
               const google::protobuf::FieldDescriptor*& request) {
  uint64_t value = 0;
  switch (wireType) {
    case kWireVarint: return frame.ReadVarint(value);
    case kWireFixed64: return frame.Drop(8);
    case kWireFixed32: return frame.Drop(4);
    case kWireLengthDelimited: break;
    default: return false;
  }
  uint64_t size = 0;
  if (!frame.ReadVarint(size)) return false;
  const bool isId = number == Envelope::kInstanceIdFieldNumber || number == Envelope::kRequestIdFieldNumber;
  if (isId && size <= kLongestIdKept) {
    std::string text;
    if (!frame.ReadText(size, text)) return false;
    if (number == Envelope::kInstanceIdFieldNumber) {
      skimmed.set_instance_id(std::move(text));
    } else {
      skimmed.set_request_id(std::move(text));
    }
    return true;
  }
  // As in parsing, the last member of the oneof wins.
  if (const google::protobuf::FieldDescriptor* member = RequestMember(number)) request = member;
  return frame.Drop(size);
}

}  // namespace

OversizedRequestError::OversizedRequestError(Envelope skimmed, uint32_t length)
    : std::runtime_error("Request of " + std::to_string(length) + " bytes refused: a request may have at most " +
                         std::to_string(ProcessUtil::kMaxFrameLength) + " bytes"),
      mSkimmed(std::move(skimmed)) {}

bool SkimOversizedFrame(FILE* input, uint32_t length, Envelope& skimmed) {
  FrameSkimmer frame(input, length);
  const google::protobuf::FieldDescriptor* request = nullptr;
  uint64_t number = 0;
  uint64_t wireType = 0;
  while (frame.NextField(number, wireType) && SkimField(frame, number, wireType, skimmed, request)) {
  }
  if (frame.Ended() || !frame.DropRest()) return false;
  if (request != nullptr) skimmed.GetReflection()->MutableMessage(&skimmed, request);
  return true;
}
