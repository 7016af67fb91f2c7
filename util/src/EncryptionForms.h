// Where the device bridge's encryption differs from every other build's: the texts of its
// refusals, and the part of a decrypted path text it reads as the list.
#pragma once

#include <cstddef>
#include <string>

struct EncryptionTexts {
  // Encrypted path strings: the CommonError messages of the refusals, and the C string
  // thrown for a decrypted text that holds no list.
  const char* encryptKeyEmpty;
  const char* encryptKeyLength;
  const char* decryptInputEmpty;
  const char* decryptKeyEmpty;
  const char* decryptKeyLength;
  const char* noListBrackets;
  // Plain CBC under key material: the C strings thrown for a key of the wrong length.
  const char* cbcEncryptKeyLength;
  const char* cbcDecryptKeyLength;
};

extern const EncryptionTexts kEncryptionTexts;

// Cuts the decrypted text to the list between its first "[" and its last "]", at
// `first` and `last`.
void CutPathListText(std::string& text, size_t first, size_t last);
