// The requests the program answers without a handler of its own: path encryption and
// decryption, and point and direction queries on plain path text.
#pragma once

#include <cstdint>
#include <vector>

#include "NativePathOperation.pb.h"

namespace light_requests {

using Envelope = NativePathOperation::PBPathOperationInteractionMessage;

// One encrypted path string per text, "{I:0,U:0}" as its info; an item that cannot be
// encrypted answers an empty text.
void Encrypt(const std::vector<uint8_t>& pathKey, Envelope& envelope);
// The path part of one encrypted path string; any failure fails the request.
void Decrypt(const std::vector<uint8_t>& pathKey, Envelope& envelope);
// The whole decrypted text of each encrypted path string; an item that cannot be
// decrypted answers an empty text.
void ParsePath(const std::vector<uint8_t>& pathKey, Envelope& envelope);
// Every point of the path, curves flattened.
void PathPoints(Envelope& envelope);
// Whether the path's points turn clockwise.
void PathDirection(Envelope& envelope);

}  // namespace light_requests
