// The user packet file: the only copy of a user's database key.
//
// Layers, innermost first:
//   lower  PBUserLowerEncryptionPacket {brivex_id, user_key = Base64 of the key text,
//          local_data_version}, serialized, Base64, sealed as an encrypted path string
//          under the shared key (the host's settings10, Base64 of 48 bytes);
//   upper  PBUserUpperEncryptionPacket {shared_key = the shared key's Base64 text,
//          encrypted_user_packet = the sealed lower packet, garbage = 16 to 63 random
//          bytes so that equal contents never give equal sizes}, serialized,
//          snappy-compressed, Base64, sealed as an encrypted path string under the
//          build's ID-file key.
// The file holds the outer sealed text. The shared key is recorded because a later
// start may come without one; the packet can therefore be opened by anyone who has
// the program's ID-file key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NativeLocalData.pb.h"

namespace user_packet {

// The file content for the packet; throws CommonError* status 10 when the shared key
// is not Base64 of 48 bytes.
std::string Encode(const NativeLocalData::PBUserReturnPacket& packet, const std::vector<uint8_t>& idFileKey);

// The packet stored in `fileContent`. Throws CommonError* status 103: "User Packet is
// empty" for an empty file, "Retrieved Upper Packet invalid" or "Retrieved Lower
// Packet invalid" for a layer that does not open, "User Packet is empty or invalid."
// for a packet without key or shared key.
NativeLocalData::PBUserReturnPacket Decode(const std::string& fileContent, const std::vector<uint8_t>& idFileKey);

}  // namespace user_packet
