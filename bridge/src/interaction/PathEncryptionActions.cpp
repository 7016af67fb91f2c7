// Path-string encryption for the host; the key and the texts are never logged.
#include "interaction/PathEncryptionActions.h"

#include <string>
#include <vector>

#include "util/Base64.h"
#include "util/EncryptionUtil.h"

namespace {

constexpr const char kPathHeaderText[] = "{I:0,U:0}";

// Decodes the key from the envelope's settings on each call; nothing here keeps it between
// actions.
std::vector<uint8_t> PathKey(const NativeModel::Bridge::PBCommonBridge& envelope) {
  std::vector<uint8_t> key;
  Encoding::Base64::FromBase64(envelope.auth_data().settings10(), key);
  return key;
}

}  // namespace

void EncryptPathForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  std::string encrypted;
  // Encrypts into a separate string because the message is still the input; it is replaced only
  // afterwards.
  EncryptionUtil::EncryptPathWithDefaultKey(envelope.message(), kPathHeaderText, PathKey(envelope), encrypted);
  envelope.set_message(encrypted);
}

void DecryptPathForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  PathDecrypted decrypted;
  // A failed decryption throws before the message is touched, so the envelope still holds the text
  // the host sent.
  if (!EncryptionUtil::DecryptPathWithDefaultKey(envelope.message(), PathKey(envelope), decrypted)) {
    throw std::string("path string does not decrypt");
  }
  envelope.set_message(decrypted.path);
}
