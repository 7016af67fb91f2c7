// The encryption texts and list cut of every build but the device bridge's: messages
// that name the operation, and the list read from the text's start.
#include "EncryptionForms.h"

const EncryptionTexts kEncryptionTexts = {
    .encryptKeyEmpty = "EncryptPath: key is empty",
    .encryptKeyLength = "EncryptPath: key must be 48 bytes",
    .decryptInputEmpty = "DecryptPath: input is empty",
    .decryptKeyEmpty = "DecryptPath: key is empty",
    .decryptKeyLength = "DecryptPath: key must be 48 bytes",
    .noListBrackets = "error decrypting path! path does not contain [ or ]",
    .cbcEncryptKeyLength = "Incorrect encryption key length",
    .cbcDecryptKeyLength = "Incorrect decryption key length",
};

void CutPathListText(std::string& text, size_t /*first*/, size_t last) { text.resize(last + 1); }
