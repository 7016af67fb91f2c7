// The path-encryption method actions: the host's path text encrypted into, or
// decrypted from, the util library's encrypted path string under the key the host
// gives Base64-encoded in its settings.
#pragma once

#include "NativeModel.Bridge.pb.h"

// ENCRYPT_AES_PATH_MA: `message` becomes the encrypted path string of `message`, with
// the header text "{I:0,U:0}". Throws (CommonError*) on a key that is not 48 bytes.
void EncryptPathForHost(NativeModel::Bridge::PBCommonBridge& envelope);
// DECRYPT_AES_PATH_MA: `message` becomes the path text decrypted from `message`.
// Throws on a malformed key, a string that does not decrypt, or a text without its
// "[ ... ]" list.
void DecryptPathForHost(NativeModel::Bridge::PBCommonBridge& envelope);
