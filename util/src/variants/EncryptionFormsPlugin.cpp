// The encryption texts and list cut of every build but the device bridge's: messages
// that name the operation, and the list read from the text's start.
#include "EncryptionForms.h"

const EncryptionTexts kEncryptionTexts = {
    "EncryptPath: key is empty",
    "EncryptPath: key must be 48 bytes",
    "DecryptPath: input is empty",
    "DecryptPath: key is empty",
    "DecryptPath: key must be 48 bytes",
    "error decrypting path! path does not contain [ or ]",
    "Incorrect encryption key length",
    "Incorrect decryption key length",
};

void CutPathListText(std::string& text, size_t /*first*/, size_t last) { text.resize(last + 1); }
