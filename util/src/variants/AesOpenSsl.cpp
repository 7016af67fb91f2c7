// AES-256 in ECB and CBC mode with zero padding, over OpenSSL's EVP interface, in every
// build but the canvas's, which takes its CBC pair from AesTomCrypt.cpp instead. How a
// refusal is reported differs by family (AesReport.h).
#include <openssl/evp.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "AesReport.h"
#include "util/EncryptionUtil.h"

namespace {

constexpr int kBlockLength = 16;
// The AES layer's error numbers, printed after "PlusAES reported an error: ".
constexpr int kAesErrorPartialBlock = 1;
// Also reported when the output buffer cannot be allocated.
constexpr int kAesErrorCipherFailed = 2;

// Stops at the first failed check, so only one refusal is reported per call. With needsIv false a
// null `iv` passes, which is how the ECB pair calls it. The key's size cannot be checked here:
// callers must supply 32 readable bytes, and 16 for the IV in CBC mode.
bool ArgumentsAccepted(const unsigned char* key, bool needsIv, const unsigned char* iv, const unsigned char* data,
                       int length) {
  if (key == nullptr) {
    ReportAesRefusal("Error: inKey cannot be null.");
    return false;
  }
  if (needsIv && iv == nullptr) {
    ReportAesRefusal("Error: inIV cannot be null.");
    return false;
  }
  if (data == nullptr) {
    ReportAesRefusal("Error: inData cannot be null.");
    return false;
  }
  if (length <= 0) {
    ReportAesRefusal("Error: inLength must be > 0.");
    return false;
  }
  // The padded length is reported through an int.
  if (length > INT_MAX - (kBlockLength - 1)) {
    ReportAesRefusal("Error: inLength is too large.");
    return false;
  }
  return true;
}

// Rounds up to whole blocks by integer division: 17 becomes 32, 16 stays 16 and 0 stays 0. The
// caller must have bounded the length first, or the addition could overflow.
int PaddedLength(int length) { return (length + kBlockLength - 1) / kBlockLength * kBlockLength; }

// One pass of AES-256 over whole blocks from `in` to `out`. Padding is ours, so the
// library's own is switched off.
bool RunAes256(const EVP_CIPHER* mode, bool encrypt, const unsigned char* key, const unsigned char* iv,
               const unsigned char* in, unsigned char* out, int length) {
  // The smart pointer frees the context on every return below.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!context) return false;
  if (EVP_CipherInit_ex(context.get(), mode, nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
  // Left on, the library's padding would make encryption write one extra block past the end of
  // `out`, and decryption would reject text that ends in our zeros. It is set after the init call,
  // once the context has its cipher.
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  int produced = 0;
  if (EVP_CipherUpdate(context.get(), out, &produced, in, length) != 1) return false;
  int finished = 0;
  if (EVP_CipherFinal_ex(context.get(), out + produced, &finished) != 1) return false;
  // With padding off, whole blocks in must give the same number of bytes out.
  return produced + finished == length;
}

// Copies the data into a zero-filled buffer of whole blocks and encrypts that, so the caller's
// data is never modified. The result comes from malloc and belongs to the caller, who releases it
// with free; outLength is written only on success.
unsigned char* Encrypt(const EVP_CIPHER* mode, const unsigned char* key, const unsigned char* iv,
                       const unsigned char* data, int length, int& outLength) {
  int paddedLength = 0;
  unsigned char* padded = EncryptionUtil::CreateNullPaddedBuffer(length, paddedLength);
  if (padded == nullptr) return nullptr;
  std::memcpy(padded, data, static_cast<size_t>(length));
  auto* cipherText = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(paddedLength)));
  const bool done = cipherText != nullptr && RunAes256(mode, true, key, iv, padded, cipherText, paddedLength);
  // The padded copy is released before the outcome is examined, so both paths below are rid of it.
  std::free(padded);
  if (!done) {
    std::free(cipherText);
    ReportAesError(kAesErrorCipherFailed);
    return nullptr;
  }
  outLength = paddedLength;
  return cipherText;
}

// Needs no padded copy, as cipher text must already be whole blocks; 20 bytes, for example, are
// refused before anything is allocated. The caller frees the result, as with Encrypt.
unsigned char* Decrypt(const EVP_CIPHER* mode, const unsigned char* key, const unsigned char* iv,
                       const unsigned char* data, int length, int& outLength) {
  if (length % kBlockLength != 0) {
    ReportAesError(kAesErrorPartialBlock);
    return nullptr;
  }
  auto* plainText = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
  if (plainText == nullptr || !RunAes256(mode, false, key, iv, data, plainText, length)) {
    std::free(plainText);
    ReportAesError(kAesErrorCipherFailed);
    return nullptr;
  }
  // Only the reported length shrinks; the buffer keeps all `length` bytes, with the zeros still
  // behind the text.
  outLength = EncryptionUtil::DataLengthExcludingNullPadding(plainText, length);
  return plainText;
}

}  // namespace

// ECB uses no IV, so null is passed both to the check and to the cipher.
unsigned char* EncryptionUtil::EcbEncryption(const unsigned char* inKey, const unsigned char* inData, int inLength,
                                             int& outLength) {
  if (!ArgumentsAccepted(inKey, false, nullptr, inData, inLength)) return nullptr;
  return Encrypt(EVP_aes_256_ecb(), inKey, nullptr, inData, inLength, outLength);
}

unsigned char* EncryptionUtil::EcbDecryption(const unsigned char* inKey, const unsigned char* inData, int inLength,
                                             int& outLength) {
  if (!ArgumentsAccepted(inKey, false, nullptr, inData, inLength)) return nullptr;
  return Decrypt(EVP_aes_256_ecb(), inKey, nullptr, inData, inLength, outLength);
}

unsigned char* EncryptionUtil::CbcEncryption(const unsigned char* inKey, const unsigned char* inIV,
                                             const unsigned char* inData, int inLength, int& outLength) {
  if (!ArgumentsAccepted(inKey, true, inIV, inData, inLength)) return nullptr;
  return Encrypt(EVP_aes_256_cbc(), inKey, inIV, inData, inLength, outLength);
}

unsigned char* EncryptionUtil::CbcDecryption(const unsigned char* inKey, const unsigned char* inIV,
                                             const unsigned char* inData, int inLength, int& outLength) {
  if (!ArgumentsAccepted(inKey, true, inIV, inData, inLength)) return nullptr;
  return Decrypt(EVP_aes_256_cbc(), inKey, inIV, inData, inLength, outLength);
}

// Gives the caller a buffer to release with free. A size of 0 still yields a one-byte buffer, with
// outSize 0, so null always means failure; outSize is then left untouched.
unsigned char* EncryptionUtil::CreateNullPaddedBuffer(int size, int& outSize) {
  if (size < 0 || size > INT_MAX - (kBlockLength - 1)) return nullptr;
  const int padded = PaddedLength(size);
  // calloc zeroes the caller's part too; only the tail is promised.
  auto* buffer = static_cast<unsigned char*>(std::calloc(padded > 0 ? padded : 1, 1));
  if (buffer == nullptr) return nullptr;
  outSize = padded;
  return buffer;
}

// Counts back over trailing zeros: a block holding 41 42 and fourteen zeros gives 2. Zeros that
// ended the original data look the same as padding and are dropped too.
int EncryptionUtil::DataLengthExcludingNullPadding(const unsigned char* data, int length) {
  int trimmed = length;
  while (trimmed > 0 && data[trimmed - 1] == 0) --trimmed;
  // A buffer of nothing but zeros keeps its full length instead of shrinking to 0, so sixteen
  // zeros give 16.
  return trimmed == 0 ? length : trimmed;
}
