// The raw-envelope reader of the plugin build (encrypted files): the same envelope as
// the encrypted path string without its Base64.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "util/Base64.h"
#include "util/CommonError.h"
#include "util/EncryptionUtil.h"

namespace {

std::vector<uint8_t> KeyMaterial() {
  std::vector<uint8_t> key(48);
  // The cast keeps the value modulo 256: byte 5 is 53 * 5 + 7 = 272, stored as 16. Being fixed,
  // the key is the same for encrypting and decrypting.
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0x35 * i + 0x07);
  return key;
}

// Builds the raw form by encrypting to the text form and undoing its Base64.
std::vector<uint8_t> RawEnvelope(const std::string& text) {
  std::string encrypted;
  EncryptionUtil::EncryptPathWithDefaultKey(text, KeyMaterial(), encrypted);
  std::vector<uint8_t> envelope;
  Encoding::Base64::FromBase64(encrypted, envelope);
  return envelope;
}

TEST(EncryptedPath, RawEnvelopeDecryptsToTheBytes) {
  const std::string text = "file contents\nsecond line";
  std::vector<uint8_t> out = {1, 2, 3};
  EXPECT_TRUE(EncryptionUtil::DecryptBytesWithDefaultKey(RawEnvelope(text), KeyMaterial(), out));
  EXPECT_EQ(out, std::vector<uint8_t>(text.begin(), text.end())) << "the old content is replaced";
}

TEST(EncryptedPath, MalformedRawEnvelopeLeavesTheOutputUnchanged) {
  const std::vector<uint8_t> sound = RawEnvelope("0123456789abcdef0123");
  // The 20 text bytes fill two blocks, 32 bytes, at the end of the envelope. Cutting 20 leaves 12,
  // which is no whole block.
  std::vector<uint8_t> truncated(sound.begin(), sound.end() - 20);
  std::vector<uint8_t> wrongLength = sound;
  // Byte 1 holds the key block's length, normally 48; 200 reaches past the end of this envelope.
  wrongLength[1] = 200;
  const std::vector<uint8_t> cases[] = {{}, {3}, truncated, wrongLength};
  for (const auto& input : cases) {
    std::vector<uint8_t> out = {9};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(EncryptionUtil::DecryptBytesWithDefaultKey(input, KeyMaterial(), out)) << input.size();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, std::vector<uint8_t>{9}) << input.size();
  }
}

TEST(EncryptedPath, RawEnvelopeRefusesKeyMaterialThatIsNot48Bytes) {
  // Length 0 has its own message; 16, 47 and 49 share the one about 48 bytes.
  for (size_t length : {0u, 16u, 47u, 49u}) {
    std::vector<uint8_t> out;
    try {
      EncryptionUtil::DecryptBytesWithDefaultKey(RawEnvelope("x"), std::vector<uint8_t>(length, 1), out);
      ADD_FAILURE() << length << ": not refused";
    } catch (CommonError* raw) {
      // The thrown pointer is owned here, so it is freed even when an expectation fails.
      std::unique_ptr<CommonError> error(raw);
      EXPECT_EQ(error->status, kCommonStatusInvalidParameter);
      EXPECT_EQ(error->message, length == 0 ? "DecryptPath: key is empty" : "DecryptPath: key must be 48 bytes");
    }
  }
}

}  // namespace
