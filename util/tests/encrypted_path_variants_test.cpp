// Encrypted path strings in every build: the envelope layout, round trips of texts
// and [info, path] lists, malformed envelopes, and the refusals, whose texts differ
// in the bridge's build. The canvas build keeps the payload's zero padding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuiltFamily.h"
#include "util/Base64.h"
#include "util/CommonError.h"
#include "util/EncryptionUtil.h"
#include "util/UtilBuild.h"

namespace {

using util_build::Family;
using util_build::kFamily;

using util_test::kBridge;
using util_test::kCanvas;

// A fixed 48-byte key; the cast wraps each value modulo 256, so byte 2 is 158 * 2 + 65 = 381,
// stored as 125. Separate calls return equal keys, which lets one call encrypt and another
// decrypt, and lets KeyBlock() be compared with bytes taken from an envelope.
std::vector<uint8_t> VariantKeyMaterial() {
  std::vector<uint8_t> key(48);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0x9E * i + 0x41);
  return key;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Undoes the Base64 so that a test can look at header, filler, key block and payload by offset.
std::vector<uint8_t> Envelope(const std::string& encrypted) {
  std::vector<uint8_t> bytes;
  Encoding::Base64::FromBase64(encrypted, bytes);
  return bytes;
}

std::string Base64Of(const std::vector<uint8_t>& bytes) {
  std::string text;
  Encoding::Base64::ToBase64(bytes.data(), bytes.size(), text);
  return text;
}

// What the text form gives back for `text`: the canvas build keeps the zero bytes of
// the last block, the others drop every trailing zero byte unless all are zero.
std::string Returned(const std::string& text) {
  std::string expected = text;
  if (kCanvas) {
    // Rounds up to whole 16-byte blocks: 10 bytes become 16, 32 stay 32, and an empty text stays
    // empty.
    expected.resize((text.size() + 15) / 16 * 16, '\0');
  } else if (expected.find_last_not_of('\0') != std::string::npos) {
    expected.resize(expected.find_last_not_of('\0') + 1);
  }
  return expected;
}

std::string Encrypted(const std::string& text) {
  // The old content has to be replaced and not appended to, or "stale" would stand in front of the
  // Base64 that the callers decode.
  std::string out = "stale";
  EncryptionUtil::EncryptPathWithDefaultKey(text, VariantKeyMaterial(), out);
  return out;
}

// A hand-built envelope: header bytes, a filler of 17 bytes (code 3), then the parts.
std::string Crafted(uint8_t code, uint8_t keyBlockLength, const std::vector<uint8_t>& keyBlock,
                    const std::vector<uint8_t>& payload) {
  // Code 3 means 3 + 14 = 17 filler bytes, so the key block starts at offset 2 + 17 = 19, which is
  // also code + 16. The filler stays 17 bytes whatever code is passed; a test that passes another
  // code or length gets a header that disagrees with the real layout.
  std::vector<uint8_t> bytes = {code, keyBlockLength};
  bytes.insert(bytes.end(), 17, 0xC3);
  bytes.insert(bytes.end(), keyBlock.begin(), keyBlock.end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return Base64Of(bytes);
}

// The key material encrypted under itself. Its 48 bytes are three whole blocks, so no padding is
// added and the result is 48 bytes too.
std::vector<uint8_t> KeyBlock() {
  return EncryptionUtil::EncryptBytesWithKey(VariantKeyMaterial(), VariantKeyMaterial());
}

// Runs the call and takes ownership of the CommonError it throws by pointer. Null means that
// nothing was thrown; an exception of another type passes through and fails the test.
template <typename Call>
std::unique_ptr<CommonError> CommonErrorOf(Call call) {
  try {
    call();
  } catch (CommonError* error) {
    return std::unique_ptr<CommonError>(error);
  }
  return nullptr;
}

// The counterpart for refusals thrown as plain C strings. The text is copied into a std::string,
// and the fallback text makes a missing throw show up as a readable mismatch.
template <typename Call>
std::string CStringThrownBy(Call call) {
  try {
    call();
  } catch (const char* text) {
    return text;
  }
  return "(nothing thrown)";
}

TEST(EncryptedPathVariants, EnvelopeHoldsFillerKeyBlockAndPayload) {
  // One text with a partly filled block, one of exactly two blocks, and an empty one, whose
  // envelope ends right after the key block.
  const std::string texts[] = {"0123456789", std::string(32, 'p'), ""};
  for (const std::string& text : texts) {
    const std::string encrypted = Encrypted(text);
    const std::vector<uint8_t> envelope = Envelope(encrypted);
    ASSERT_GE(envelope.size(), 2u);
    const size_t code = envelope[0];
    // The code sets the filler's length, so 3 to 33 stands for 17 to 47 filler bytes.
    EXPECT_GE(code, 3u);
    EXPECT_LE(code, 33u);
    EXPECT_EQ(envelope[1], 48);

    const size_t fillerLength = code + 14;
    const size_t payloadLength = (text.size() + 15) / 16 * 16;  // 10 bytes: 16; 32 bytes: 32
    ASSERT_EQ(envelope.size(), 2 + fillerLength + 48 + payloadLength) << text;
    // Base64 writes four characters for each started group of three bytes. With code 3 and the
    // 10-byte text the envelope has 2 + 17 + 48 + 16 = 83 bytes, which gives 4 * 28 = 112
    // characters.
    EXPECT_EQ(encrypted.size(), 4 * ((envelope.size() + 2) / 3));

    // The key block is the key material under itself, the payload the text under it.
    const auto keyBlockStart = envelope.begin() + static_cast<std::ptrdiff_t>(code + 16);
    // Comparing with a second encryption works because equal input and key give equal bytes here;
    // what varies between envelopes is the code and the filler.
    EXPECT_EQ(std::vector<uint8_t>(keyBlockStart, keyBlockStart + 48), KeyBlock());
    EXPECT_EQ(std::vector<uint8_t>(keyBlockStart + 48, envelope.end()),
              EncryptionUtil::EncryptStringWithKey(text, VariantKeyMaterial()));
  }
}

TEST(EncryptedPathVariants, TextsRoundTrip) {
  const std::string texts[] = {
      "M0 0L1 1",
      "0123456789",
      std::string(16, 'x'),
      std::string(1000, 'q'),
      "caf\xc3\xa9 \xf0\x9f\x98\x80",
      std::string("a\0b", 3),    // inner zero bytes survive
      std::string(16, '\0'),     // a payload zero throughout comes back whole
      std::string("ab\0\0", 4),  // trailing zeros cannot be told from padding
  };
  for (const std::string& text : texts) {
    std::string out = "unchanged";
    EXPECT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(Encrypted(text), VariantKeyMaterial(), out));
    // Returned() carries the difference between the builds: "ab" with two zero bytes comes back as
    // 16 bytes from the canvas build and as "ab" from the others.
    EXPECT_EQ(out, Returned(text)) << text.size();
  }
}

TEST(EncryptedPathVariants, EachEncryptionDrawsAFreshFiller) {
  const std::string first = Encrypted("M0 0L1 1");
  const std::string second = Encrypted("M0 0L1 1");
  // Key, key block and payload are the same in both, so the difference has to come from the filler
  // and the code that gives its length. Code that stores or compares encrypted strings can't use
  // them to tell whether two paths are equal.
  EXPECT_NE(first, second);
  std::string a, b;
  EncryptionUtil::DecryptPathWithDefaultKey(first, VariantKeyMaterial(), a);
  EncryptionUtil::DecryptPathWithDefaultKey(second, VariantKeyMaterial(), b);
  EXPECT_EQ(a, b);
}

TEST(EncryptedPathVariants, ListFormCarriesInfoAndPath) {
  std::string encrypted;
  // Mind the order: the path is the first argument and the info the second, while the encrypted
  // list holds the info first.
  EncryptionUtil::EncryptPathWithDefaultKey("M0 0L1 1", "x", VariantKeyMaterial(), encrypted);

  std::string listText;
  // The string overload does not take the list apart; it returns the JSON text itself, in the
  // canvas build with the zero padding behind it.
  EncryptionUtil::DecryptPathWithDefaultKey(encrypted, VariantKeyMaterial(), listText);
  EXPECT_EQ(listText, Returned(R"(["x","M0 0L1 1"])"));

  PathDecrypted decrypted;
  EXPECT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(encrypted, VariantKeyMaterial(), decrypted));
  EXPECT_EQ(decrypted.info, "x");
  EXPECT_EQ(decrypted.path, "M0 0L1 1");

  // The printer's escaping survives the trip.
  EncryptionUtil::EncryptPathWithDefaultKey("a\"b\\c<d>\n", "{I:0,U:0}", VariantKeyMaterial(), encrypted);
  EncryptionUtil::DecryptPathWithDefaultKey(encrypted, VariantKeyMaterial(), listText);
  EXPECT_EQ(listText, Returned(R"(["{I:0,U:0}","a\"b\\c\u003cd\u003e\n"])"));
  PathDecrypted escaped;
  EncryptionUtil::DecryptPathWithDefaultKey(encrypted, VariantKeyMaterial(), escaped);
  EXPECT_EQ(escaped.info, "{I:0,U:0}");
  EXPECT_EQ(escaped.path, "a\"b\\c<d>\n");
}

TEST(EncryptedPathVariants, ListElementsAfterTheFirstAreJoined) {
  // Each starts from info "old" and path "pre": info is assigned, path appended to.
  const struct {
    std::string listText, info, path;
  } cases[] = {
      // clang-format off
      {R"([{}, "a", "b"])", "", "preab"},            // element 0 that is no string
      {R"(["i", "a", 5, "b"])", "i", "preab"},       // a non-string element adds nothing
      {R"(["i"])", "i", "pre"},
      {R"(["i", "p"] trailing text)", "i", "prep"},  // whatever follows the last "]" is cut
      {R"(["i", "p"]]])", "old", "pre"},             // kept through the last "]": no parse
      // clang-format on
  };
  for (const auto& c : cases) {
    // Set up afresh for each case, because the path is appended to and would otherwise carry over
    // into the next one. Encrypted() wraps the list text as it stands, which allows lists that the
    // encrypting overload would not write.
    PathDecrypted decrypted{"old", "pre"};
    EncryptionUtil::DecryptPathWithDefaultKey(Encrypted(c.listText), VariantKeyMaterial(), decrypted);
    EXPECT_EQ(decrypted.info, c.info) << c.listText;
    EXPECT_EQ(decrypted.path, c.path) << c.listText;
  }
}

TEST(EncryptedPathVariants, TextBeforeTheFirstBracketIsKeptOnlyOutsideTheBridge) {
  PathDecrypted decrypted;
  // The bridge starts at the first "[" and finds a valid list. The other builds keep "lead" in
  // front of it, which is not JSON, so the call returns false and both fields stay empty.
  const bool read =
      EncryptionUtil::DecryptPathWithDefaultKey(Encrypted(R"(lead["i","p"])"), VariantKeyMaterial(), decrypted);
  EXPECT_EQ(read, kBridge);
  EXPECT_EQ(decrypted.info, kBridge ? "i" : "");
  EXPECT_EQ(decrypted.path, kBridge ? "p" : "");
}

TEST(EncryptedPathVariants, ListTextThatDoesNotParseLeavesTheResultUnchanged) {
  // Both brackets are there, so this is not the refusal by exception tested next: text that is
  // bracketed but no JSON makes the call return false.
  PathDecrypted decrypted{"info", "path"};
  EXPECT_FALSE(EncryptionUtil::DecryptPathWithDefaultKey(Encrypted("[not json]"), VariantKeyMaterial(), decrypted));
  EXPECT_EQ(decrypted.info, "info");
  EXPECT_EQ(decrypted.path, "path");
}

TEST(EncryptedPathVariants, TextWithoutListBracketsIsRefused) {
  const std::string expected =
      kBridge ? "path does not contain [ or ]" : "error decrypting path! path does not contain [ or ]";
  // No bracket, just one of the two, and both in the wrong order: "][" counts as having no list.
  // These cases throw a C string, while bracketed text that fails to parse gives false.
  for (const std::string text : {"M0 0L1 1", "[\"open\"", "\"close\"]", "][", ""}) {
    PathDecrypted decrypted;
    // An empty text stands for an envelope that does not decrypt.
    const std::string encrypted = text.empty() ? Crafted(3, 0, {}, {}) : Encrypted(text);
    testing::internal::CaptureStderr();
    const std::string thrown =
        CStringThrownBy([&] { EncryptionUtil::DecryptPathWithDefaultKey(encrypted, VariantKeyMaterial(), decrypted); });
    // Ends the capture. Google Test allows one stderr capture at a time, so every CaptureStderr
    // needs this call before the next round of the loop.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(thrown, expected) << text;
  }
}

TEST(EncryptedPathVariants, EmptyOrWrongKeysAndEmptyInputAreRefused) {
  const std::vector<uint8_t> empty;
  const std::vector<uint8_t> short47(47, 1), long49(49, 1);
  // A sound envelope, so that in the decrypting cases with a bad key nothing but the key can be
  // the cause.
  const std::string valid = Encrypted("text");
  std::string out = "unchanged";
  PathDecrypted decrypted;
  // Each call is wrapped in a function, so building the table throws nothing and CommonErrorOf can
  // run the calls one by one. The case with both an empty input and an empty key fixes the order
  // of the checks: the input is reported first.
  const struct {
    const char* name;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"encrypt, empty key", [&] { EncryptionUtil::EncryptPathWithDefaultKey("t", empty, out); },
       kBridge ? "cannot be empty" : "EncryptPath: key is empty"},
      {"encrypt list, empty key", [&] { EncryptionUtil::EncryptPathWithDefaultKey("p", "i", empty, out); },
       kBridge ? "cannot be empty" : "EncryptPath: key is empty"},
      {"encrypt, 47-byte key", [&] { EncryptionUtil::EncryptPathWithDefaultKey("t", short47, out); },
       kBridge ? "must be 48 bytes" : "EncryptPath: key must be 48 bytes"},
      {"encrypt list, 49-byte key", [&] { EncryptionUtil::EncryptPathWithDefaultKey("p", "i", long49, out); },
       kBridge ? "must be 48 bytes" : "EncryptPath: key must be 48 bytes"},
      {"decrypt, empty input before empty key", [&] { EncryptionUtil::DecryptPathWithDefaultKey("", empty, out); },
       kBridge ? "input is empty" : "DecryptPath: input is empty"},
      {"decrypt list, empty input",
       [&] { EncryptionUtil::DecryptPathWithDefaultKey("", VariantKeyMaterial(), decrypted); },
       kBridge ? "input is empty" : "DecryptPath: input is empty"},
      {"decrypt, empty key", [&] { EncryptionUtil::DecryptPathWithDefaultKey(valid, empty, out); },
       kBridge ? "key is empty" : "DecryptPath: key is empty"},
      {"decrypt, 47-byte key", [&] { EncryptionUtil::DecryptPathWithDefaultKey(valid, short47, out); },
       kBridge ? "key must be 48 bytes" : "DecryptPath: key must be 48 bytes"},
      {"decrypt list, 49-byte key", [&] { EncryptionUtil::DecryptPathWithDefaultKey(valid, long49, decrypted); },
       kBridge ? "key must be 48 bytes" : "DecryptPath: key must be 48 bytes"},
  };
  for (const auto& c : cases) {
    auto error = CommonErrorOf(c.call);
    // Stops here when nothing was thrown, since the lines below dereference the error.
    ASSERT_NE(error, nullptr) << c.name;
    EXPECT_EQ(error->status, kCommonStatusInvalidParameter) << c.name;
    EXPECT_EQ(error->message, c.message) << c.name;
    EXPECT_EQ(error->detail, "") << c.name;
  }
  // The text cases share this output, so one check at the end shows that no refused call wrote to
  // it.
  EXPECT_EQ(out, "unchanged");
}

// Offsets and lengths come from the data: none may lead outside it, and every
// malformed envelope leaves the output as it was.
TEST(EncryptedPathVariants, MalformedEnvelopesLeaveTheOutputUnchanged) {
  const std::vector<uint8_t> payload = EncryptionUtil::EncryptStringWithKey("M0 0L1 1", VariantKeyMaterial());
  const std::string valid = Crafted(3, 48, KeyBlock(), payload);
  const std::vector<uint8_t> keyBlock = KeyBlock();
  // One whole block, so its length suits the cipher, but it can yield 16 bytes of key material at
  // most, not 48.
  const std::vector<uint8_t> shortKeyBlock(keyBlock.begin(), keyBlock.begin() + 16);
  // The numbers behind the cases: the sound envelope has 2 + 17 + 48 + 16 = 83 bytes with its key
  // block at 19. Forty Base64 characters are 30 bytes, so 11 bytes of the key block remain. A key
  // block of 64 would end at 19 + 64 = 83, but without a payload there are 67 bytes. Code 200 puts
  // the key block at 216. A block of 17 bytes is no multiple of 16.
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"one byte", Base64Of({3})},
      {"header only", Base64Of({3, 48})},
      {"not Base64 at all", "!!!!"},
      {"Base64 cut inside the key block", valid.substr(0, 40)},
      {"key block past the end", Crafted(3, 64, KeyBlock(), {})},
      {"key block offset past the end", Crafted(200, 48, KeyBlock(), payload)},
      {"empty key block", Crafted(3, 0, {}, payload)},
      {"key block of 16 bytes", Crafted(3, 16, shortKeyBlock, payload)},
      {"key block of 17 bytes", Crafted(3, 17, std::vector<uint8_t>(17, 5), payload)},
  };
  for (const auto& c : cases) {
    std::string out = "unchanged";
    testing::internal::CaptureStderr();  // the AES layer names its refusals there
    EXPECT_FALSE(EncryptionUtil::DecryptPathWithDefaultKey(c.input, VariantKeyMaterial(), out)) << c.name;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "unchanged") << c.name;
  }

  // The control for the cases above: the same builder with a matching header decrypts, so their
  // failures come from what each one alters and not from Crafted().
  std::string out;
  EXPECT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(valid, VariantKeyMaterial(), out))
      << "the crafted form is sound";
  EXPECT_EQ(out, Returned("M0 0L1 1"));
}

TEST(EncryptedPathVariants, MissingOrPartialPayloadFailsOutsideTheCanvasBuild) {
  std::vector<uint8_t> partial = EncryptionUtil::EncryptStringWithKey("M0 0L1 1", VariantKeyMaterial());
  // The payload was one block of 16 bytes; with this one it has 17 and is no longer whole blocks.
  partial.push_back(0x01);
  for (const std::string& input : {Crafted(3, 48, KeyBlock(), {}), Crafted(3, 48, KeyBlock(), partial)}) {
    std::string out = "unchanged";
    testing::internal::CaptureStderr();
    const bool decrypted = EncryptionUtil::DecryptPathWithDefaultKey(input, VariantKeyMaterial(), out);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(decrypted, kCanvas);
    // For the canvas build the loop checks the return value alone; its text for the missing
    // payload is checked below.
    if (!kCanvas) {
      EXPECT_EQ(out, "unchanged");
    }
  }
  // The canvas build decrypts no payload bytes to an empty text.
  std::string out = "unchanged";
  testing::internal::CaptureStderr();
  EncryptionUtil::DecryptPathWithDefaultKey(Crafted(3, 48, KeyBlock(), {}), VariantKeyMaterial(), out);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, kCanvas ? "" : "unchanged");
}

TEST(EncryptedPathVariants, AWrongKeyGoesUndetected) {
  std::vector<uint8_t> otherKey = VariantKeyMaterial();
  // One changed bit is enough to get a different text, yet the call returns true: the envelope has
  // no checksum to compare with. A true result therefore does not prove that the key was right.
  otherKey[20] ^= 0x01;
  std::string out;
  EXPECT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(Encrypted("M0 0L1 1 M2 2"), otherKey, out));
  EXPECT_NE(out, Returned("M0 0L1 1 M2 2"));
}

TEST(EncryptedPathVariants, PlainFamilyNeedsExactly48BytesOfKey) {
  // These functions throw a C string, not a CommonError pointer, so a caller needs another handler
  // than for the path functions. An empty key gets the same text as a wrong length.
  const std::string encryptText = kBridge ? "Incorrect length" : "Incorrect encryption key length";
  const std::string decryptText = kBridge ? "Incorrect length" : "Incorrect decryption key length";
  for (size_t length : {0u, 47u, 49u}) {
    const std::vector<uint8_t> key(length, 1);
    EXPECT_EQ(CStringThrownBy([&] { EncryptionUtil::EncryptStringWithKey("ab", key); }), encryptText) << length;
    EXPECT_EQ(CStringThrownBy([&] { EncryptionUtil::EncryptBytesWithKey({1}, key); }), encryptText) << length;
    // Sixteen bytes are a whole block, which leaves the key's length as the one thing to refuse.
    EXPECT_EQ(CStringThrownBy([&] { EncryptionUtil::DecryptBytesWithKeyToString(std::vector<uint8_t>(16), key); }),
              decryptText)
        << length;
    EXPECT_EQ(CStringThrownBy([&] { EncryptionUtil::DecryptBytesWithKeyToBytes(std::vector<uint8_t>(16), key); }),
              decryptText)
        << length;
  }
}

TEST(EncryptedPathVariants, PlainFamilyCutsAtTheFirstZeroByte) {
  const std::vector<uint8_t> key = VariantKeyMaterial();
  // The explicit length 5 is needed, as a string built from the literal alone would end at the
  // zero byte. Decrypting returns "ab" and loses "cd", whereas the path functions keep inner zero
  // bytes.
  const std::vector<uint8_t> cipherText = EncryptionUtil::EncryptStringWithKey(std::string("ab\0cd", 5), key);
  EXPECT_EQ(cipherText.size(), 16u);
  EXPECT_EQ(EncryptionUtil::DecryptBytesWithKeyToBytes(cipherText, key), Bytes("ab"));
  EXPECT_EQ(EncryptionUtil::DecryptBytesWithKeyToString(cipherText, key), "ab");

  // With no zero byte in the text, the end of the data ends the result.
  const std::vector<uint8_t> whole = EncryptionUtil::EncryptBytesWithKey(Bytes(std::string(32, 'z')), key);
  EXPECT_EQ(whole.size(), 32u) << "whole blocks get no padding block";
  EXPECT_EQ(EncryptionUtil::DecryptBytesWithKeyToString(whole, key), std::string(32, 'z'));

  EXPECT_TRUE(EncryptionUtil::EncryptStringWithKey("", key).empty());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(EncryptionUtil::DecryptBytesWithKeyToBytes({}, key).empty());
  const std::string partial = EncryptionUtil::DecryptBytesWithKeyToString(std::vector<uint8_t>(15, 1), key);
  // What the canvas build returns for a partial block is not checked here.
  if (!kCanvas) {
    EXPECT_TRUE(partial.empty()) << "not whole blocks";
  }
  testing::internal::GetCapturedStderr();
}

}  // namespace
