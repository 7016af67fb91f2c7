// Writing and reading the encrypted path string envelope (layout in EncryptionUtil.h).
// The refusal texts and the list cut differ by family (EncryptionForms.h).
#include <google/protobuf/struct.pb.h>
#include <google/protobuf/util/json_util.h>

#include <cstdlib>

#include "EncryptionForms.h"
#include "KeyMaterialCbc.h"
#include "PathEnvelope.h"
#include "util/Base64.h"
#include "util/CommonError.h"
#include "util/EncryptionUtil.h"

namespace {

// The filler length is rand() mod 48, raised to 17 at least; the first envelope byte
// carries it minus 14, and the key block starts 16 bytes after that byte's value.
constexpr int kFillerLengthModulus = 48;
constexpr int kMinimumFillerLength = 17;
constexpr int kFillerCodeBias = 14;
constexpr unsigned kKeyBlockOffsetBias = 16;
constexpr size_t kHeaderLength = 2;

}  // namespace

// Every AES step needs a full 48 bytes; shorter material would be read past its end.
void path_envelope::RequireKeyMaterial(const std::vector<uint8_t>& key, const char* emptyMessage,
                                       const char* lengthMessage) {
  if (key.empty()) common_throw_error(kCommonStatusInvalidParameter, emptyMessage, "");
  if (key.size() != key_material::kLength) common_throw_error(kCommonStatusInvalidParameter, lengthMessage, "");
}

namespace {

std::vector<uint8_t> SealEnvelope(const std::string& text, const std::vector<uint8_t>& key) {
  const std::vector<uint8_t> keyBlock = key_material::CbcEncrypt(key.data(), key.data(), key.size());
  int fillerLength = std::rand() % kFillerLengthModulus;
  if (fillerLength < kMinimumFillerLength) fillerLength = kMinimumFillerLength;

  const std::vector<uint8_t> payload =
      key_material::CbcEncrypt(key.data(), reinterpret_cast<const uint8_t*>(text.data()), text.size());

  std::vector<uint8_t> envelope;
  envelope.reserve(kHeaderLength + fillerLength + keyBlock.size() + payload.size());
  envelope.push_back(static_cast<uint8_t>(fillerLength - kFillerCodeBias));
  envelope.push_back(static_cast<uint8_t>(keyBlock.size()));
  for (int i = 0; i < fillerLength; ++i) envelope.push_back(static_cast<uint8_t>(std::rand()));
  envelope.insert(envelope.end(), keyBlock.begin(), keyBlock.end());
  envelope.insert(envelope.end(), payload.begin(), payload.end());
  return envelope;
}

}  // namespace

// The payload is decrypted under the decrypted key block rather than the caller's key
// material; with the right key the two are the same bytes. Every offset and length
// comes from the data, so each is checked against it before use.
bool path_envelope::OpenEnvelope(const std::vector<uint8_t>& envelope, const std::vector<uint8_t>& key,
                                 std::vector<uint8_t>& out) {
  if (envelope.size() < kHeaderLength) return false;
  // An 8-bit sum, as the writers compute it.
  const size_t keyBlockOffset = static_cast<uint8_t>(envelope[0] + kKeyBlockOffsetBias);
  const size_t keyBlockLength = envelope[1];
  if (keyBlockOffset + keyBlockLength > envelope.size()) return false;
  const size_t payloadOffset = keyBlockOffset + keyBlockLength;

  const auto keyBlock = key_material::CbcDecrypt(key.data(), envelope.data() + keyBlockOffset, keyBlockLength);
  if (!keyBlock || keyBlock->bytes.size() < key_material::kLength) return false;

  const auto text = key_material::CbcDecrypt(keyBlock->bytes.data(), envelope.data() + payloadOffset,
                                             envelope.size() - payloadOffset);
  if (!text) return false;
  out.assign(text->bytes.begin(), text->bytes.begin() + static_cast<std::ptrdiff_t>(text->length));
  return true;
}

void EncryptionUtil::EncryptPathWithDefaultKey(const std::string& text, const std::vector<uint8_t>& key,
                                               std::string& out) {
  path_envelope::RequireKeyMaterial(key, kEncryptionTexts.encryptKeyEmpty, kEncryptionTexts.encryptKeyLength);
  const std::vector<uint8_t> envelope = SealEnvelope(text, key);
  Encoding::Base64::ToBase64(envelope.data(), envelope.size(), out);
}

void EncryptionUtil::EncryptPathWithDefaultKey(const std::string& path, const std::string& info,
                                               const std::vector<uint8_t>& key, std::string& out) {
  path_envelope::RequireKeyMaterial(key, kEncryptionTexts.encryptKeyEmpty, kEncryptionTexts.encryptKeyLength);
  google::protobuf::ListValue list;
  list.add_values()->set_string_value(info);
  list.add_values()->set_string_value(path);
  std::string listText;
  google::protobuf::util::MessageToJsonString(list, &listText);
  EncryptPathWithDefaultKey(listText, key, out);
}

bool EncryptionUtil::DecryptPathWithDefaultKey(const std::string& input, const std::vector<uint8_t>& key,
                                               std::string& out) {
  if (input.empty()) common_throw_error(kCommonStatusInvalidParameter, kEncryptionTexts.decryptInputEmpty, "");
  path_envelope::RequireKeyMaterial(key, kEncryptionTexts.decryptKeyEmpty, kEncryptionTexts.decryptKeyLength);
  std::vector<uint8_t> envelope;
  Encoding::Base64::FromBase64(input, envelope);
  std::vector<uint8_t> text;
  if (!path_envelope::OpenEnvelope(envelope, key, text)) return false;
  out.assign(text.begin(), text.end());
  return true;
}

bool EncryptionUtil::DecryptPathWithDefaultKey(const std::string& input, const std::vector<uint8_t>& key,
                                               PathDecrypted& decrypted) {
  std::string text;
  DecryptPathWithDefaultKey(input, key, text);
  const size_t first = text.find('[');
  const size_t last = text.rfind(']');
  if (first == std::string::npos || last == std::string::npos || last < first) throw kEncryptionTexts.noListBrackets;
  CutPathListText(text, first, last);

  google::protobuf::ListValue list;
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = true;
  if (!google::protobuf::util::JsonStringToMessage(text, &list, options).ok()) return false;
  if (list.values_size() == 0) return true;
  decrypted.info = list.values(0).string_value();
  for (int i = 1; i < list.values_size(); ++i) decrypted.path += list.values(i).string_value();
  return true;
}
