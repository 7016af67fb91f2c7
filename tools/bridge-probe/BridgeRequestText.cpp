// Text, cipher and frame conversions of the bridge probe.
#include "BridgeRequestText.h"

#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/text_format.h>

#include <cstdlib>
#include <memory>

#include "device/channel/RequestKey.h"
#include "testkit/Frames.h"
#include "util/EncryptionUtil.h"

namespace {

// Collects the parser's complaints instead of letting it print them.
class ErrorCollector : public google::protobuf::io::ErrorCollector {
 public:
  void AddError(int line, int column, const std::string& message) override {
    if (text.empty())
      text = "line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1) + ": " + message;
  }
  std::string text;
};

}  // namespace

std::optional<NativeModel::Bridge::PBCommonBridge> RequestFromText(const std::string& text, std::string& error) {
  NativeModel::Bridge::PBCommonBridge request;
  google::protobuf::TextFormat::Parser parser;
  ErrorCollector collector;
  // The parser keeps only a pointer, so the collector has to live until parsing is done.
  parser.RecordErrorsTo(&collector);
  if (!parser.ParseFromString(text, &request)) {
    error = collector.text.empty() ? "request text does not parse" : collector.text;
    return std::nullopt;
  }
  return request;
}

std::string EncipheredRequestFrame(const NativeModel::Bridge::PBCommonBridge& request) {
  // A request with no field set serializes to zero bytes.
  const std::string plain = request.SerializeAsString();
  // An empty message still travels as one block of zeros: the bridge refuses an
  // empty body.
  const std::string body = plain.empty() ? std::string(16, '\0') : plain;
  const std::vector<uint8_t> key = BuildRequestKey();
  int length = 0;
  // The buffer is released with std::free, also if framing throws. The call sets `length` to the
  // size of the enciphered bytes, which padding can make larger than the body.
  const std::unique_ptr<unsigned char, decltype(&std::free)> enciphered(
      EncryptionUtil::EcbEncryption(key.data(), reinterpret_cast<const unsigned char*>(body.data()),
                                    static_cast<int>(body.size()), length),
      &std::free);
  // The length is passed along because enciphered bytes may contain zeros, where a plain C string
  // would end.
  return testkit::Frame(std::string(reinterpret_cast<const char*>(enciphered.get()), static_cast<size_t>(length)));
}

// Takes the body without its length prefix, as NextBody returns it.
std::string ReplyText(const std::string& body) {
  NativeModel::Bridge::PBCommonBridge reply;
  if (!reply.ParseFromString(body))
    return "# a reply of " + std::to_string(body.size()) + " bytes that does not parse\n";
  std::string text;
  google::protobuf::TextFormat::PrintToString(reply, &text);
  return text;
}
