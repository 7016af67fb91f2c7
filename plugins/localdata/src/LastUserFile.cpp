// Reading and writing the last-user file (see LastUserFile.h).
#include "LastUserFile.h"

#include <stdexcept>

#include "LocalDataNames.h"
#include "StaticValues.h"
#include "util/CommonError.h"
#include "util/EncryptionUtil.h"
#include "util/PathUtil.h"

// A nonzero id is stored as the last user and returned without further checks. 0 asks for the
// stored user instead, who must still have a user packet on disk.
uint32_t SettleSessionUser(uint32_t requestedId, const std::string& localDataFolder) {
  const std::string filePath = PathUtil::CombinePath(localDataFolder, Files::LastLoggedInUserFileName);
  const std::vector<uint8_t> key = StaticValues::IDFileKeyBytes();

  if (requestedId != 0) {
    // The id is encrypted as decimal text, which the other branch parses back.
    std::string sealed;
    EncryptionUtil::EncryptPathWithDefaultKey(std::to_string(requestedId), key, sealed);
    // Written under a temporary name and renamed, so a crash keeps the old file.
    PathUtil::WriteFileContents(filePath, sealed);
    return requestedId;
  }

  std::string sealed;
  PathUtil::ReadFileContents(filePath, sealed);
  std::string text;
  EncryptionUtil::DecryptPathWithDefaultKey(sealed, key, text);
  // Keeps only what precedes the first zero byte: "42" followed by zeros becomes "42", and text
  // without one stays whole.
  text = text.substr(0, text.find('\0'));
  unsigned long long value = 0;
  try {
    value = std::stoull(text, nullptr, 10);
  } catch (const std::invalid_argument&) {
    // Reached when the text does not begin with a number, for example when it is empty.
    common_throw_error(kCommonStatusParsingRequest, "Invalid Brivex ID File", "");
  }
  const uint32_t userId = static_cast<uint32_t>(value);
  const std::string packetPath =
      PathUtil::CombinePath({localDataFolder, std::to_string(userId), Files::UserSession::DirectoryName,
                             Files::UserSession::UserPacketFileName});
  // A remembered id is no use without that user's data, so the session is refused here.
  if (!PathUtil::Exists(packetPath)) common_throw_error(kCommonStatusObjectMissing, "User information missing", "");
  return userId;
}
