// Reading the host's requests from standard input.
//
// Wire format of a request: a 32-bit little-endian length N, then N bytes: the
// serialized PBCommonBridge, zero-padded to a multiple of 16 bytes and enciphered with
// AES-256 in ECB mode (each 16-byte block on its own) under the request key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "NativeModel.Bridge.pb.h"

// Reads up to `count` bytes. Returns 0 at once when nothing is waiting; once the
// first byte has come it waits (pumping the run loop) until all `count` bytes came or
// the input ended, and returns the count read.
size_t ReadStdinFully(int fd, uint8_t* buffer, size_t count);

// One request into `request`. False when no request was waiting, and when a request
// was dropped: input that ended inside a frame, or a body that does not parse (both
// logged). Throws CommonError* status 7 "outMessage.ParseFromArray FAILED" for a
// length that is negative, absurdly large, 0 or not a multiple of 16: the stream
// cannot be trusted after such a frame.
bool ReadBridgeRequest(NativeModel::Bridge::PBCommonBridge& request);

// Parses a deciphered body into `request`. The zero padding cannot be told from
// zero bytes that end the message itself, so the text without trailing zeros is tried
// first, then with one more of the deciphered zeros each time; since padding never
// fills a whole block, no other length more than 15 bytes short of `fullLength` is
// tried (an empty message, sent as one block of zeros, parses at its trimmed length).
// False when none parses; `request` is then cleared.
bool ParsePaddedRequest(const uint8_t* plaintext, int trimmedLength, int fullLength,
                        NativeModel::Bridge::PBCommonBridge& request);
