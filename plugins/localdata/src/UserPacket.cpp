// Sealing and opening the user packet (layers in UserPacket.h), and the store members
// that read and write it.
#include "UserPacket.h"

#include <snappy.h>

#include "LocalDataUtil.h"
#include "TraceScope.h"
#include "util/Base64.h"
#include "util/CommonError.h"
#include "util/EncryptionUtil.h"
#include "util/PathUtil.h"

namespace user_packet {
namespace {

constexpr unsigned long kMinimumGarbageLength = 16;
// Added as a remainder, so it is exclusive: a random byte of 47 gives 16 + 47 = 63 bytes, 48 wraps
// to 16, and 255 gives 16 + 15 = 31.
constexpr unsigned long kGarbageLengthSpread = 48;

std::string ToBase64(const std::string& bytes) {
  std::string text;
  Encoding::Base64::ToBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text);
  return text;
}

std::vector<uint8_t> FromBase64Bytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  Encoding::Base64::FromBase64(text, bytes);
  return bytes;
}

std::string FromBase64(const std::string& text) {
  const std::vector<uint8_t> bytes = FromBase64Bytes(text);
  return std::string(bytes.begin(), bytes.end());
}

// Declared noreturn so that Decode can use it as a plain guard and carry on below with a checked
// value.
[[noreturn]] void Invalid(const char* message) {
  common_throw_error(static_cast<CommonStatus>(kLocalDataStatusInvalidUserPacket), message, "");
}

// Opens one sealed layer; false for anything that is not a sealed text under `key`.
bool Open(const std::string& sealed, const std::vector<uint8_t>& key, std::string& text) {
  // Both layers need a 48-byte key; a key of any other length counts as a layer that does not open
  // and is never passed to the decryption.
  if (sealed.empty() || key.size() != 48) return false;
  try {
    return EncryptionUtil::DecryptPathWithDefaultKey(sealed, key, text);
  } catch (CommonError* error) {
    // Errors are thrown as pointers, so the handler owns this one and must delete it. Returning
    // false lets Decode name the layer that failed.
    delete error;
    return false;
  }
}

}  // namespace

// Builds the file from the inside out; Decode undoes the same steps in reverse, so a change to the
// order or to an encoding here must be made there too, and files already written would no longer
// open.
std::string Encode(const NativeLocalData::PBUserReturnPacket& packet, const std::vector<uint8_t>& idFileKey) {
  NativeLocalData::PBUserLowerEncryptionPacket lower;
  lower.set_brivex_id(packet.brivex_id());
  lower.set_user_key(ToBase64(packet.user_key()));
  lower.set_local_data_version(packet.local_data_version());
  NativeLocalData::PBUserUpperEncryptionPacket upper;
  // Stored as Base64 text, not decoded, so that Decode can open the lower layer with nothing but
  // the ID-file key and hand the same text back to its caller.
  upper.set_shared_key(packet.shared_base64_key());
  EncryptionUtil::EncryptPathWithDefaultKey(ToBase64(lower.SerializeAsString()),
                                            FromBase64Bytes(packet.shared_base64_key()),
                                            *upper.mutable_encrypted_user_packet());
  const std::vector<uint8_t> spread = EncryptionUtil::GenerateBytes(1);
  const std::vector<uint8_t> garbage =
      EncryptionUtil::GenerateBytes(kMinimumGarbageLength + spread[0] % kGarbageLengthSpread);
  upper.set_garbage(garbage.data(), garbage.size());

  std::string compressed;
  const std::string serialized = upper.SerializeAsString();
  // Compression has to come before sealing, since encrypted bytes hardly shrink. The result is
  // binary, hence the Base64 step before it is sealed as text.
  snappy::Compress(serialized.data(), serialized.size(), &compressed);
  std::string sealed;
  EncryptionUtil::EncryptPathWithDefaultKey(ToBase64(compressed), idFileKey, sealed);
  return sealed;
}

// Peels the layers one at a time and checks each before using what it holds, because the key to
// the lower layer is only known once the upper one is parsed. The garbage is simply ignored.
NativeLocalData::PBUserReturnPacket Decode(const std::string& fileContent, const std::vector<uint8_t>& idFileKey) {
  // Tested ahead of Open, which also refuses empty text but would have it reported as an invalid
  // upper packet.
  if (fileContent.empty()) Invalid("User Packet is empty");

  std::string upperText;
  if (!Open(fileContent, idFileKey, upperText)) Invalid("Retrieved Upper Packet invalid");
  const std::string compressed = FromBase64(upperText);
  std::string serialized;
  NativeLocalData::PBUserUpperEncryptionPacket upper;
  // The order matters: parsing may only run once decompression has filled `serialized`.
  if (!snappy::Uncompress(compressed.data(), compressed.size(), &serialized) || !upper.ParseFromString(serialized)) {
    Invalid("Retrieved Upper Packet invalid");
  }
  // A successful parse does not prove that the fields were present, as an unset one reads as
  // empty.
  if (upper.shared_key().empty() || upper.encrypted_user_packet().empty()) Invalid("User Packet is empty or invalid.");

  std::string lowerText;
  // A recorded shared key that decodes to, say, 32 bytes ends here too, because Open accepts only
  // 48.
  if (!Open(upper.encrypted_user_packet(), FromBase64Bytes(upper.shared_key()), lowerText)) {
    Invalid("Retrieved Lower Packet invalid");
  }
  NativeLocalData::PBUserLowerEncryptionPacket lower;
  if (!lower.ParseFromString(FromBase64(lowerText))) Invalid("Retrieved Lower Packet invalid");
  if (lower.user_key().empty()) Invalid("User Packet is empty or invalid.");

  NativeLocalData::PBUserReturnPacket packet;
  packet.set_brivex_id(lower.brivex_id());
  packet.set_user_key(FromBase64(lower.user_key()));
  packet.set_local_data_version(lower.local_data_version());
  packet.set_shared_base64_key(upper.shared_key());
  return packet;
}

}  // namespace user_packet

namespace {

std::string UserPacketDirectory() { return Files::UserSession::DirectoryName; }

}  // namespace

NativeLocalData::PBUserReturnPacket LocalDataUtil::GetStoredUserPacket() {
  TraceScope trace(mLogName, "GetStoredUserPacket");
  const std::string content =
      GetRawFileWithDirectoryCheck(UserPacketDirectory(), Files::UserSession::UserPacketFileName, UserRelative);
  NativeLocalData::PBUserReturnPacket packet = user_packet::Decode(content, StaticValues::IDFileKeyBytes());
  // The ID-file key is not tied to a user, so another user's packet would decode just as well;
  // only this comparison binds the file to the current session.
  if (packet.brivex_id() != mUserId) {
    common_throw_error(
        kCommonStatusInvalidParameter,
        "Invalid user " + std::to_string(packet.brivex_id()) + ", doesn't match currently logged in user", "");
  }
  return packet;
}

void LocalDataUtil::PutUserKeyPacket(const std::string& userKey) {
  TraceScope trace(mLogName, "PutUserKeyPacket");
  // Stops before anything is encoded or written, so the packet already on disk stays as it is.
  if (mSharedKey.empty()) common_throw_error(kCommonStatusObjectMissing, "Default Key is invalid or empty.", "");
  NativeLocalData::PBUserReturnPacket packet;
  packet.set_brivex_id(mUserId);
  packet.set_user_key(userKey);
  packet.set_local_data_version(StaticValues::LocalDataVersion);
  packet.set_shared_base64_key(mSharedKey);
  // The file holds the only copy of the database key: PathUtil writes it under a
  // temporary name in the same folder, flushes it and renames it over the old one.
  PutRawFileWithDirectoryCheck(UserPacketDirectory(), Files::UserSession::UserPacketFileName,
                               user_packet::Encode(packet, StaticValues::IDFileKeyBytes()), UserRelative);
}
