// The device bridge's encryption texts and list cut: its own short messages, and the
// list read from its "[" on.
#include "EncryptionForms.h"

const EncryptionTexts kEncryptionTexts = {
    .encryptKeyEmpty = "cannot be empty",
    .encryptKeyLength = "must be 48 bytes",
    .decryptInputEmpty = "input is empty",
    .decryptKeyEmpty = "key is empty",
    .decryptKeyLength = "key must be 48 bytes",
    .noListBrackets = "path does not contain [ or ]",
    .cbcEncryptKeyLength = "Incorrect length",
    .cbcDecryptKeyLength = "Incorrect length",
};

void CutPathListText(std::string& text, size_t first, size_t last) { text = text.substr(first, last - first + 1); }
