// The device bridge's encryption texts and list cut: its own short messages, and the
// list read from its "[" on.
#include "EncryptionForms.h"

const EncryptionTexts kEncryptionTexts = {
    "cannot be empty",
    "must be 48 bytes",
    "input is empty",
    "key is empty",
    "key must be 48 bytes",
    "path does not contain [ or ]",
    "Incorrect length",
    "Incorrect length",
};

void CutPathListText(std::string& text, size_t first, size_t last) { text = text.substr(first, last - first + 1); }
