#include "testkit/Frames.h"

namespace testkit {

std::string LengthPrefix(int32_t length) {
  const auto value = static_cast<uint32_t>(length);
  std::string prefix(4, '\0');
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<char>(value >> (8 * i));
  return prefix;
}

std::string Frame(const std::string& body) {
  return LengthPrefix(static_cast<int32_t>(body.size())) + body;
}

std::optional<std::vector<std::string>> Unframe(const std::string& stream) {
  std::vector<std::string> bodies;
  size_t at = 0;
  while (at < stream.size()) {
    if (stream.size() - at < 4) return std::nullopt;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t(static_cast<unsigned char>(stream[at + i])) << (8 * i);
    at += 4;
    if (stream.size() - at < length) return std::nullopt;
    bodies.push_back(stream.substr(at, length));
    at += length;
  }
  return bodies;
}

}  // namespace testkit
