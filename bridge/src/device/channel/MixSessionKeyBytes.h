#pragma once

// One step of the per-machine session-key derivation: copies five bytes of `source` to
// five fixed positions of `key`. Does nothing unless the key holds at least 32 bytes
// and the source at least 12.
void MixSessionKeyBytes(unsigned char* key, int keyLength, const unsigned char* source, int sourceLength);
