// The canvas build's AES-256-CBC with zero padding, over LibTomCrypt. Unlike the other
// builds it neither trims decrypted zero bytes nor refuses an empty buffer: the canvas
// and printer plugins rely on both.
#include <tomcrypt.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "util/EncryptionUtil.h"

namespace {

constexpr int kAes256KeyLength = 32;
constexpr int kDefaultRounds = 0;

// Registered once: LibTomCrypt's descriptor table is not guarded against the canvas
// plugin's concurrent workers.
int AesCipherIndex() {
  static const int index = [] {
    register_cipher(&aes_desc);
    const int found = find_cipher("aes");
    return found >= 0 ? found : find_cipher("rijndael");
  }();
  return index;
}

enum class Direction { Encrypt, Decrypt };

// Zero-pads `data` to the cipher's block length and runs CBC over it. Null when no
// AES cipher is available or the library fails; throws a C string when memory runs out.
unsigned char* RunCbc(Direction direction, const unsigned char* key, const unsigned char* iv, const unsigned char* data,
                      int length, int& paddedLength) {
  // A crash on a null pointer or a negative length helps nobody: refuse quietly.
  if (key == nullptr || iv == nullptr || length < 0 || (data == nullptr && length > 0)) return nullptr;
  const int cipher = AesCipherIndex();
  if (cipher < 0) return nullptr;
  const long block = cipher_descriptor[cipher].block_length;
  const long padded = (length + block - 1) / block * block;
  if (padded > INT_MAX) return nullptr;  // its length could not be reported

  // One byte at least, so an empty result is still a buffer the caller can free.
  auto* result = static_cast<unsigned char*>(std::malloc(padded > 0 ? padded : 1));
  if (result == nullptr) throw "Out of memory!";
  auto* work = static_cast<unsigned char*>(std::calloc(padded > 0 ? padded : 1, 1));
  if (work == nullptr) {
    std::free(result);
    throw "Out of Memory!";
  }
  if (length > 0) std::memcpy(work, data, static_cast<size_t>(length));

  symmetric_CBC cbc;
  bool done = cbc_start(cipher, iv, key, kAes256KeyLength, kDefaultRounds, &cbc) == CRYPT_OK;
  if (done && padded > 0) {
    done = (direction == Direction::Encrypt ? cbc_encrypt(work, result, padded, &cbc)
                                            : cbc_decrypt(work, result, padded, &cbc)) == CRYPT_OK;
  }
  if (done) cbc_done(&cbc);
  std::free(work);
  if (!done) {
    std::free(result);
    return nullptr;
  }
  paddedLength = static_cast<int>(padded);
  return result;
}

}  // namespace

unsigned char* EncryptionUtil::CbcEncryption(const unsigned char* inKey, const unsigned char* inIV,
                                             const unsigned char* inData, int inLength, int& outLength) {
  int paddedLength = 0;
  unsigned char* result = RunCbc(Direction::Encrypt, inKey, inIV, inData, inLength, paddedLength);
  if (result != nullptr) outLength = paddedLength;
  return result;
}

unsigned char* EncryptionUtil::CbcDecryption(const unsigned char* inKey, const unsigned char* inIV,
                                             const unsigned char* inData, int inLength, int& outLength) {
  int paddedLength = 0;
  unsigned char* result = RunCbc(Direction::Decrypt, inKey, inIV, inData, inLength, paddedLength);
  if (result != nullptr) outLength = inLength;
  return result;
}
