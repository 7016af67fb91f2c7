// Requests longer than the program takes in one frame: each is refused alone, with its
// own ids, and the session goes on. The frames are streamed to the program piece by
// piece, as a host writes a large raw file, and never built whole here.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "LocalDataSession.h"
#include "StreamingChild.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "testkit/TestTime.h"
#include "util/ProcessUtil.h"

namespace localdata_test::large_requests {
namespace {

constexpr uint32_t kUser = 5;
constexpr uint32_t kWireLengthDelimited = 2;
const std::string kFolder = "Uploads";
const std::string kBigName = "big.bin";

std::string Varint(uint64_t value) {
  std::string bytes;
  do {
    const uint8_t low = value & 0x7f;
    value >>= 7;
    bytes.push_back(static_cast<char>(value ? low | 0x80 : low));
  } while (value);
  return bytes;
}

// The start of a length-delimited field of `size` bytes.
std::string FieldHead(uint32_t number, uint64_t size) {
  return Varint(uint64_t(number) << 3 | kWireLengthDelimited) + Varint(size);
}

std::string IdFields(const std::string& instanceId, const std::string& requestId) {
  return FieldHead(Envelope::kInstanceIdFieldNumber, instanceId.size()) + instanceId +
         FieldHead(Envelope::kRequestIdFieldNumber, requestId.size()) + requestId;
}

// A frame sent in three parts: `head`, `zeros` zero bytes, `tail`.
struct StreamedFrame {
  std::string head;
  uint64_t zeros = 0;
  std::string tail;
  uint64_t BodyLength() const { return head.size() + zeros + tail.size(); }
};

// A raw-file put of `payload` zero bytes, its ids before or after the request member,
// as protocol-buffer writers may order them.
StreamedFrame BigPut(uint64_t payload, bool idsFirst, const std::string& requestId) {
  NativeLocalData::RequestLocalDataPutRawFile names;
  names.set_file_path(kFolder);
  names.set_file_name(kBigName);
  const std::string bytesHead = FieldHead(3, payload);
  const std::string memberHead =
      FieldHead(Envelope::kRequestPutRawFileFieldNumber, names.ByteSizeLong() + bytesHead.size() + payload) +
      names.SerializeAsString() + bytesHead;
  const std::string ids = IdFields("big-instance", requestId);
  if (idsFirst) return {ids + memberHead, payload, ""};
  return {memberHead, payload, ids};
}

// The payload size that makes BigPut's body exactly `bodyLength` bytes long.
uint64_t PayloadForBody(uint64_t bodyLength, bool idsFirst, const std::string& requestId) {
  uint64_t payload = bodyLength;
  for (;;) {
    const uint64_t overhead = BigPut(payload, idsFirst, requestId).BodyLength() - payload;
    if (overhead + payload == bodyLength) return payload;
    payload = bodyLength - overhead;
  }
}

void Send(StreamingChild& child, const StreamedFrame& frame) {
  const std::string prefix = testkit::LengthPrefix(static_cast<int32_t>(frame.BodyLength()));
  child.SendBytes(prefix.data(), prefix.size());
  child.SendBytes(frame.head.data(), frame.head.size());
  const std::string slice(1 << 20, '\0');
  for (uint64_t left = frame.zeros; left > 0;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(left, slice.size()));
    child.SendBytes(slice.data(), count);
    left -= count;
  }
  child.SendBytes(frame.tail.data(), frame.tail.size());
}

Envelope Receive(StreamingChild& child) {
  const std::optional<std::string> frame = child.ReceiveFrame(testkit::Scaled(std::chrono::seconds(60)));
  Envelope envelope;
  if (!frame || !envelope.ParseFromString(*frame)) ADD_FAILURE() << "no answer from the program";
  return envelope;
}

Envelope SmallPut(const std::string& name, const std::string& bytes) {
  Envelope envelope;
  envelope.set_instance_id("instance");
  envelope.set_request_id("after");
  auto* put = envelope.mutable_request_put_raw_file();
  put->set_file_path(kFolder);
  put->set_file_name(name);
  put->set_bytes(bytes);
  return envelope;
}

std::string Refusal(uint64_t bodyLength) {
  return "Request of " + std::to_string(bodyLength) + " bytes refused: a request may have at most " +
         std::to_string(ProcessUtil::kMaxFrameLength) + " bytes";
}

TEST(LocalDataLargeRequests, EachIsRefusedWithItsOwnIdsAndTheSessionGoesOn) {
  constexpr uint64_t kJustOver = uint64_t(ProcessUtil::kMaxFrameLength) + 1;
  struct Case {
    const char* name;
    StreamedFrame frame;
    std::string instanceId;  // expected in the refusal; empty when the frame holds none
    std::string requestId;
    bool namesPut;  // the refusal carries an (empty) raw-file put
  } cases[] = {
      {"a 500 MB raw file, ids first", BigPut(500000000, true, "big-1"), "big-instance", "big-1", true},
      {"one byte over, ids after the data", BigPut(PayloadForBody(kJustOver, false, "big-2"), false, "big-2"),
       "big-instance", "big-2", true},
      {"one byte over, no envelope at all", {std::string(16, '\xff'), kJustOver - 16, ""}, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    StreamingChild child(testkit::ProgramPath("BrivexPluginLocalData"));
    child.SendFrame(StartRequest(sandbox.appData(), kUser, kSharedKey).SerializeAsString());
    ASSERT_TRUE(Receive(child).has_response_start_interaction());

    Send(child, c.frame);
    const Envelope refused = Receive(child);
    EXPECT_EQ(refused.response_error().error(), Refusal(c.frame.BodyLength()));
    EXPECT_EQ(refused.response_error().error_num(), 5);
    EXPECT_EQ(refused.instance_id(), c.instanceId);
    EXPECT_EQ(refused.request_id(), c.requestId);
    EXPECT_EQ(refused.has_request_put_raw_file(), c.namesPut);
    EXPECT_EQ(refused.request_put_raw_file().bytes(), "");

    // The next frame is found again and served; the big file was never written.
    child.SendFrame(SmallPut("small.bin", "small").SerializeAsString());
    const Envelope after = Receive(child);
    EXPECT_EQ(after.request_id(), "after");
    EXPECT_TRUE(after.has_response_put_raw_file()) << after.response_error().error();
    child.SendFrame(StopRequest().SerializeAsString());
    EXPECT_EQ(Receive(child).request_id(), "stop");
    EXPECT_TRUE(Receive(child).has_response_start_interaction());
    EXPECT_EQ(child.WaitForExit(), 0);
    EXPECT_EQ(ListTree(sandbox.userFolder(kUser) + "/" + kFolder), std::vector<std::string>{"small.bin"});
  }
}

TEST(LocalDataLargeRequests, InputEndingInsideOneEndsTheSessionQuietly) {
  Sandbox sandbox;
  StreamingChild child(testkit::ProgramPath("BrivexPluginLocalData"));
  child.SendFrame(StartRequest(sandbox.appData(), kUser, kSharedKey).SerializeAsString());
  ASSERT_TRUE(Receive(child).has_response_start_interaction());
  StreamedFrame cut = BigPut(300000000, true, "cut");
  const std::string prefix = testkit::LengthPrefix(static_cast<int32_t>(cut.BodyLength()));
  child.SendBytes(prefix.data(), prefix.size());
  child.SendBytes(cut.head.data(), cut.head.size());
  const std::string slice(1 << 20, '\0');
  child.SendBytes(slice.data(), slice.size());
  // As for any frame cut short: no answer to it, the start response once more, status 0.
  EXPECT_EQ(child.WaitForExit(), 0);
  EXPECT_TRUE(Receive(child).has_response_start_interaction());
  EXPECT_FALSE(child.ReceiveFrame(testkit::Scaled(std::chrono::seconds(5))).has_value());
}

}  // namespace
}  // namespace localdata_test::large_requests
