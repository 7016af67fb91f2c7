// AES-256 with zero padding and the encrypted path string built on it.
//
// The library holds no key of its own: every key comes from the caller. Key material
// for the CBC uses is 48 bytes, the 16-byte initialisation vector first, then the
// 32-byte AES-256 key.
//
// Encrypted path string: the standard Base64 text of this envelope
//   offset 0,          1 byte:  C, the filler's length minus 14 (3 to 33)
//   offset 1,          1 byte:  K, the key block's length (48)
//   offset 2,          C + 14:  filler bytes, never read
//   offset C + 16,     K:       the key material, CBC-encrypted under itself
//   offset C + 16 + K, rest:    the text, CBC-encrypted under the key material and
//                               zero-padded to whole 16-byte blocks
// A zero byte at the end of a text cannot be told from padding and is lost.
//
// Every build declares every function; one that only some families' builds have says
// so, and the others do not define it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A decrypted list text ["info", "path" ...]: element 0 and the rest joined.
struct PathDecrypted {
  std::string info;
  std::string path;
};

class EncryptionUtil {
 public:
  // --- Raw AES-256 over caller buffers ---
  // Keys are 32 bytes, IVs 16 bytes, data inLength bytes; none of that is checked.
  // Results are malloc'ed and the caller frees them. A refused call returns null,
  // leaves outLength alone and writes its reason (never key or data bytes) on
  // standard error, except in the device bridge's build, which stays silent.
  // Encryption zero-fills up to the next multiple of 16 and returns that many bytes.
  // Decryption refuses a length that is not a multiple of 16, returns inLength bytes
  // and reports the length without trailing zero bytes (the whole length when every
  // byte is zero).
  //
  // The canvas build's CBC pair refuses only null pointers and negative lengths, and
  // silently; a length of 0 gives an empty (still freeable) buffer, decryption reports
  // the full input length, and a failed allocation throws a C string. The ECB pair is
  // in every build but the canvas's.
  static unsigned char* EcbEncryption(const unsigned char* inKey, const unsigned char* inData, int inLength,
                                      int& outLength);
  static unsigned char* EcbDecryption(const unsigned char* inKey, const unsigned char* inData, int inLength,
                                      int& outLength);
  static unsigned char* CbcEncryption(const unsigned char* inKey, const unsigned char* inIV,
                                      const unsigned char* inData, int inLength, int& outLength);
  static unsigned char* CbcDecryption(const unsigned char* inKey, const unsigned char* inIV,
                                      const unsigned char* inData, int inLength, int& outLength);

  // Every build but the canvas's, as is the next one. A malloc'ed buffer of `size`
  // rounded up to a multiple of 16 whose bytes from `size` on are zero; the first `size`
  // are the caller's to fill. Null for a negative size.
  static unsigned char* CreateNullPaddedBuffer(int size, int& outSize);
  // `length` without the trailing zero bytes, or `length` when all bytes are zero.
  static int DataLengthExcludingNullPadding(const unsigned char* data, int length);

  // Byte i of data XOR byte (i mod key size) of key. False, with nothing changed, when
  // data or key is empty.
  static bool XorApply(const std::vector<uint8_t>& data, const std::vector<uint8_t>& key, std::vector<uint8_t>& out);
  static bool XorApply(std::vector<uint8_t>& data, const std::vector<uint8_t>& key);

  // `count` bytes from the system's random source (the kernel's; the canvas build's
  // from LibTomCrypt). Throws CommonError when the source fails.
  static std::vector<uint8_t> GenerateBytes(const unsigned long& count);

  // --- Encrypted path strings ---
  // Refusals: CommonError status 10 for empty input, empty key material or key
  // material that is not 48 bytes, before any other work.
  // Replaces `out` with the encrypted path string of `text`.
  static void EncryptPathWithDefaultKey(const std::string& text, const std::vector<uint8_t>& key, std::string& out);
  // Encrypts the compact JSON list [info, path].
  static void EncryptPathWithDefaultKey(const std::string& path, const std::string& info,
                                        const std::vector<uint8_t>& key, std::string& out);
  // Replaces `out` with the decrypted text, trailing zero bytes dropped. False, with
  // `out` unchanged, for an envelope that is malformed; a wrong key is not detected.
  static bool DecryptPathWithDefaultKey(const std::string& input, const std::vector<uint8_t>& key, std::string& out);
  // Reads the decrypted text as the list [info, path ...]: `info` is assigned, the path
  // elements are appended to `path`. Throws a C string when the text holds no "[ ... ]";
  // false, with `decrypted` unchanged, when the list text does not parse.
  static bool DecryptPathWithDefaultKey(const std::string& input, const std::vector<uint8_t>& key,
                                        PathDecrypted& decrypted);
  // The plugin family and the renderer only: the same envelope without Base64 (encrypted
  // files). No emptiness refusals; key
  // material that is not 48 bytes is refused as above. False, with `out` unchanged,
  // for a malformed envelope.
  static bool DecryptBytesWithDefaultKey(const std::vector<uint8_t>& input, const std::vector<uint8_t>& key,
                                         std::vector<uint8_t>& out);

  // --- Plain CBC under 48 bytes of key material, no envelope ---
  // A key of any other length throws a C string. Empty input gives an empty result;
  // decryption cuts the plaintext at its first zero byte and gives an empty result
  // for input that is not whole 16-byte blocks.
  static std::vector<uint8_t> EncryptStringWithKey(const std::string& text, const std::vector<uint8_t>& key);
  static std::vector<uint8_t> EncryptBytesWithKey(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& key);
  static std::string DecryptBytesWithKeyToString(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& key);
  static std::vector<uint8_t> DecryptBytesWithKeyToBytes(const std::vector<uint8_t>& bytes,
                                                         const std::vector<uint8_t>& key);
};
