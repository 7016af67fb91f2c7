// AES-256 against the NIST SP 800-38A vectors, the zero padding, the refusals and the
// random source, in every build of the library: the canvas build runs its CBC on a
// different library and keeps decrypted zero bytes; the bridge's build refuses
// silently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "util/EncryptionUtil.h"
#include "util/UtilBuild.h"

namespace {

using util_build::Family;
using util_build::kFamily;

// Selects the decrypted length to expect: for "ab" and two zeros, a trimming build reports 2 and
// the canvas build the padded 16.
constexpr bool kTrimsZeroBytes = kFamily != Family::Canvas;
constexpr bool kPrintsRefusals = kFamily == Family::Plugin || kFamily == Family::Renderer;

// The library's buffers are released with std::free, so a plain unique_ptr, which would use
// delete, must not own them.
struct FreeDeleter {
  void operator()(unsigned char* buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// Reads two digits per byte, so "6b" becomes 0x6B. An odd last digit is dropped by the `i + 1`
// bound, and std::stoi throws if a pair does not start with a hex digit.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Copies exactly `length` bytes, so the buffer must be non-null and at least that long.
std::vector<uint8_t> Contents(const Buffer& buffer, int length) {
  return std::vector<uint8_t>(buffer.get(), buffer.get() + length);
}

// NIST SP 800-38A, appendix F: the AES-256 key, the CBC IV and the four blocks of
// plaintext shared by F.1.5/F.1.6 (ECB) and F.2.5/F.2.6 (CBC).
const std::vector<uint8_t> kNistKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::vector<uint8_t> kNistIv = Hex("000102030405060708090a0b0c0d0e0f");
// Four 16-byte blocks, 64 bytes in all, which is where the 64 in the vector tests comes from. The
// blocks are whole, so no padding enters the comparison.
const std::vector<uint8_t> kNistPlaintext = Hex(
    // clang-format off
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    // clang-format on
    "f69f2445df4f9b17ad2b417be66c3710");
const std::vector<uint8_t> kNistEcbCiphertext = Hex(
    // clang-format off
    "f3eed1bdb5d2a03c064b5a7e3db181f8"
    "591ccb10d410ed26dc5ba74a31362870"
    "b6ed21b99ca6f4f9f153e7b1beafed1d"
    // clang-format on
    "23304b7a39f9f3ff067d8d8f9e24ecc7");
// Same key and plaintext as the ECB vector, yet different from the first block on, because CBC
// mixes the IV into block one and each ciphertext block into the next.
const std::vector<uint8_t> kNistCbcCiphertext = Hex(
    // clang-format off
    "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
    "9cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461"
    // clang-format on
    "b2eb05e2c39be9fcda6c19078c6a9d1b");

// Encrypts under the fixed key and IV. A refusal comes back as an empty vector, just as an empty
// ciphertext would, so callers also check outLength.
std::vector<uint8_t> CbcEncrypt(const std::vector<uint8_t>& data, int& outLength) {
  Buffer out(EncryptionUtil::CbcEncryption(kNistKey.data(), kNistIv.data(), data.data(), static_cast<int>(data.size()),
                                           outLength));
  if (!out) return {};
  return Contents(out, outLength);
}

// The whole buffer the decryption returned (its first `bufferLength` bytes).
std::vector<uint8_t> CbcDecrypt(const std::vector<uint8_t>& data, int bufferLength, int& outLength) {
  // outLength may be shorter than the buffer where zeros are trimmed, so the caller passes the
  // full padded size to see the trailing zeros too. It must not exceed what the decryption
  // allocated.
  Buffer out(EncryptionUtil::CbcDecryption(kNistKey.data(), kNistIv.data(), data.data(), static_cast<int>(data.size()),
                                           outLength));
  if (!out) return {};
  return Contents(out, bufferLength);
}

// The plaintext ends in 0x10, not in zero, so trimming takes nothing off and 64 is the right
// decrypted length in every build.
TEST(AesVariants, CbcMatchesNistVectors) {
  int outLength = -1;
  EXPECT_EQ(CbcEncrypt(kNistPlaintext, outLength), kNistCbcCiphertext) << "F.2.5";
  EXPECT_EQ(outLength, 64);
  outLength = -1;
  EXPECT_EQ(CbcDecrypt(kNistCbcCiphertext, 64, outLength), kNistPlaintext) << "F.2.6";
  EXPECT_EQ(outLength, 64);
}

// Zero padding cannot be told from zeros that belonged to the text. The table therefore gives both
// the padded size and the length left after trimming: {0, 'a', 0} pads to 16 and reports 2, losing
// its own last zero but keeping the leading one.
TEST(AesVariants, CbcZeroPadsAndTrimsWhereTheBuildDoes) {
  const struct {
    std::vector<uint8_t> plaintext;
    int padded;
    int decryptedLength;  // what the decryption reports in builds that trim
  } cases[] = {
      {{1, 2, 3}, 16, 3},
      {std::vector<uint8_t>(32, 7), 32, 32},  // a whole number of blocks gets no extra block
      {std::vector<uint8_t>(16, 0), 16, 16},  // zero throughout comes back whole
      {{'a', 'b', 0, 0}, 16, 2},              // zeros of the text are lost with the padding
      {{0, 'a', 0}, 16, 2},
  };
  for (const auto& c : cases) {
    int encryptedLength = -1;
    const std::vector<uint8_t> cipherText = CbcEncrypt(c.plaintext, encryptedLength);
    EXPECT_EQ(encryptedLength, c.padded);
    ASSERT_EQ(cipherText.size(), static_cast<size_t>(c.padded));

    int decryptedLength = -1;
    // The expected buffer is the plaintext filled up with zeros, {1, 2, 3} becoming 16 bytes.
    // Trimming shortens only the reported length, so this comparison holds in both kinds of build.
    std::vector<uint8_t> expected = c.plaintext;
    expected.resize(c.padded, 0);
    EXPECT_EQ(CbcDecrypt(cipherText, c.padded, decryptedLength), expected) << "the buffer holds every block";
    EXPECT_EQ(decryptedLength, kTrimsZeroBytes ? c.decryptedLength : c.padded);
  }
}

#if !defined(BRIVEX_UTIL_CANVAS)
// ECB takes no IV and encrypts each block on its own. The ECB tests and the refusal table are left
// out when the canvas macro is defined.
TEST(AesVariants, EcbMatchesNistVectors) {
  int outLength = -1;
  Buffer encrypted(EncryptionUtil::EcbEncryption(kNistKey.data(), kNistPlaintext.data(), 64, outLength));
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(outLength, 64);
  EXPECT_EQ(Contents(encrypted, 64), kNistEcbCiphertext) << "F.1.5";

  outLength = -1;
  Buffer decrypted(EncryptionUtil::EcbDecryption(kNistKey.data(), kNistEcbCiphertext.data(), 64, outLength));
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(outLength, 64);
  EXPECT_EQ(Contents(decrypted, 64), kNistPlaintext) << "F.1.6";
}

// The fill byte 0x5A is not zero, so trimming stops exactly at the original length: 17 bytes
// encrypt to 32 and decrypt to a reported 17. Lengths of 16 and 32 gain no extra block.
TEST(AesVariants, EcbPadsToWholeBlocksOnly) {
  for (const auto& [length, padded] : {std::pair{5, 16}, {16, 16}, {17, 32}, {32, 32}}) {
    const std::vector<uint8_t> data(static_cast<size_t>(length), 0x5A);
    int outLength = -1;
    Buffer encrypted(EncryptionUtil::EcbEncryption(kNistKey.data(), data.data(), length, outLength));
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(outLength, padded) << length;

    int decryptedLength = -1;
    // Decryption is given the padded length, since a ciphertext that is not whole blocks is
    // refused.
    Buffer decrypted(EncryptionUtil::EcbDecryption(kNistKey.data(), encrypted.get(), padded, decryptedLength));
    ASSERT_TRUE(decrypted);
    EXPECT_EQ(decryptedLength, length);
    std::vector<uint8_t> expected = data;
    expected.resize(padded, 0);
    EXPECT_EQ(Contents(decrypted, padded), expected);
  }
}

// The ECB pair in the CBC pair's shape, so one table drives all four.
unsigned char* EcbEncrypt(const unsigned char* key, const unsigned char*, const unsigned char* data, int length,
                          int& outLength) {
  // The unnamed second parameter is the IV slot. It is ignored and exists only so that the
  // function fits the pointer type in the refusal table.
  return EncryptionUtil::EcbEncryption(key, data, length, outLength);
}
unsigned char* EcbDecrypt(const unsigned char* key, const unsigned char*, const unsigned char* data, int length,
                          int& outLength) {
  return EncryptionUtil::EcbDecryption(key, data, length, outLength);
}

// Each refusal: a null result, outLength untouched, and one line naming the fault on
// standard error (none in the bridge's build). No key or data byte is ever printed.
TEST(AesVariants, RefusalsReturnNullAndNameTheFault) {
  // Seventeen bytes cover the longest length in the table, so no row claims more data than there
  // is.
  const std::vector<uint8_t> data(17, 0x33);
  const unsigned char* key = kNistKey.data();
  const unsigned char* iv = kNistIv.data();
  // The use flags choose between a real pointer and null for each argument. ECB rows keep useIv
  // true because their wrappers ignore it. The row lacking both key and IV fixes the order of the
  // checks: the key is reported first. Lengths 15 and 17 pass the "> 0" check and fail as
  // incomplete blocks, which is why their line carries the PlusAES error.
  const struct {
    const char* name;
    unsigned char* (*call)(const unsigned char*, const unsigned char*, const unsigned char*, int, int&);
    bool useKey, useIv, useData;
    int length;
    const char* line;
  } cases[] = {
      {"ECB encrypt, no key", EcbEncrypt, false, true, true, 16, "Error: inKey cannot be null.\n"},
      {"ECB decrypt, no data", EcbDecrypt, true, true, false, 16, "Error: inData cannot be null.\n"},
      {"ECB encrypt, length 0", EcbEncrypt, true, true, true, 0, "Error: inLength must be > 0.\n"},
      {"ECB decrypt, 17 bytes", EcbDecrypt, true, true, true, 17, "PlusAES reported an error: 1\n"},
      {"CBC encrypt, no IV", &EncryptionUtil::CbcEncryption, true, false, true, 16, "Error: inIV cannot be null.\n"},
      {"CBC decrypt, no key before no IV", &EncryptionUtil::CbcDecryption, false, false, true, 16,
       "Error: inKey cannot be null.\n"},
      {"CBC decrypt, negative length", &EncryptionUtil::CbcDecryption, true, true, true, -16,
       "Error: inLength must be > 0.\n"},
      {"CBC decrypt, 15 bytes", &EncryptionUtil::CbcDecryption, true, true, true, 15, "PlusAES reported an error: 1\n"},
  };
  for (const auto& c : cases) {
    // No length could be -7, so finding it afterwards shows that the refused call did not write
    // outLength.
    int outLength = -7;
    // GoogleTest allows one stderr capture at a time, so each round must collect its output before
    // the next begins.
    testing::internal::CaptureStderr();
    Buffer result(c.call(c.useKey ? key : nullptr, c.useIv ? iv : nullptr, c.useData ? data.data() : nullptr, c.length,
                         outLength));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(outLength, -7) << c.name;
    EXPECT_EQ(printed, kPrintsRefusals ? c.line : "") << c.name;
  }
}
#else
// Here length 0 is accepted in both directions and gives a non-null buffer with outLength 0, where
// the other builds refuse it. A caller must therefore free the buffer even when nothing was
// produced.
TEST(AesVariants, CanvasCbcTakesEmptyDataAndRefusesOnlyNullsQuietly) {
  const std::vector<uint8_t> data(16, 0x33);
  int outLength = -7;
  Buffer empty(EncryptionUtil::CbcEncryption(kNistKey.data(), kNistIv.data(), data.data(), 0, outLength));
  EXPECT_TRUE(empty) << "an empty ciphertext is still a buffer to free";
  EXPECT_EQ(outLength, 0);
  outLength = -7;
  Buffer emptyPlain(EncryptionUtil::CbcDecryption(kNistKey.data(), kNistIv.data(), data.data(), 0, outLength));
  EXPECT_TRUE(emptyPlain);
  EXPECT_EQ(outLength, 0);

  testing::internal::CaptureStderr();
  // One outLength serves all four refusals, a negative length among them, and is checked once at
  // the end: a write by any of them would show. The temporary Buffers free the result should a
  // call unexpectedly succeed.
  outLength = -7;
  EXPECT_FALSE(Buffer(EncryptionUtil::CbcEncryption(nullptr, kNistIv.data(), data.data(), 16, outLength)));
  EXPECT_FALSE(Buffer(EncryptionUtil::CbcDecryption(kNistKey.data(), nullptr, data.data(), 16, outLength)));
  EXPECT_FALSE(Buffer(EncryptionUtil::CbcEncryption(kNistKey.data(), kNistIv.data(), nullptr, 16, outLength)));
  EXPECT_FALSE(Buffer(EncryptionUtil::CbcDecryption(kNistKey.data(), kNistIv.data(), data.data(), -16, outLength)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(outLength, -7);
}
#endif

// Asking for 0 bytes gives an empty vector. Two independent 64-byte draws match with a chance of 1
// in 2^512, so the inequality checks do not fail by accident in practice.
TEST(AesVariants, GeneratesFreshRandomBytes) {
  EXPECT_TRUE(EncryptionUtil::GenerateBytes(0).empty());
  const std::vector<uint8_t> first = EncryptionUtil::GenerateBytes(64);
  const std::vector<uint8_t> second = EncryptionUtil::GenerateBytes(64);
  ASSERT_EQ(first.size(), 64u);
  EXPECT_NE(first, second) << "every call draws from a fresh seed";
  EXPECT_NE(first, std::vector<uint8_t>(64, 0));
}

}  // namespace
