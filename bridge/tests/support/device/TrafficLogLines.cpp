/*
 * Reads a traffic log back for checks: Lines splits the file, and Decipher takes one line through
 * Base64, CBC decryption and protobuf parsing. Any stage that fails gives an empty optional rather
 * than an error.
 */
#include "TrafficLogLines.h"

#include <cstdlib>
#include <fstream>

#include "device/log/DeviceTrafficLog.h"
#include "util/Base64.h"
#include "util/EncryptionUtil.h"

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::optional<NativeModel::Bridge::PBCommandLog> Decipher(const std::string& line) {
  std::vector<uint8_t> cipher;
  Encoding::Base64::FromBase64(line, cipher);
  // CBC ciphertext comes in whole 16-byte blocks, so other lengths cannot be a record.
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  const std::vector<uint8_t> material = TrafficLogKeyMaterial();
  int length = 0;
  unsigned char* plain = EncryptionUtil::CbcDecryption(material.data() + 16, material.data(), cipher.data(),
                                                       static_cast<int>(cipher.size()), length);
  if (plain == nullptr) return std::nullopt;
  NativeModel::Bridge::PBCommandLog record;
  const bool parsed = record.ParseFromArray(plain, length);
  // The parsed record holds its own copies, so the buffer is freed before either return.
  std::free(plain);
  if (!parsed) return std::nullopt;
  return record;
}
