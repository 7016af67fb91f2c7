/*
 * Packs messages as a four-byte little-endian length followed by the body, and unpacks them again.
 * A frame leaves the front of a buffer only once it is whole, so a caller can keep appending bytes
 * and try again. Splitting a complete stream repeats that step and fails if a partial frame is
 * left over.
 */
#include "testkit/Frames.h"

#include <utility>

namespace testkit {

std::string LengthPrefix(int32_t length) {
  const auto value = static_cast<uint32_t>(length);
  std::string prefix(4, '\0');
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<char>(value >> (8 * i));
  return prefix;
}

std::string Frame(const std::string& body) { return LengthPrefix(static_cast<int32_t>(body.size())) + body; }

uint32_t PrefixedLength(const std::string& prefix) {
  uint32_t length = 0;
  // Without the unsigned cast, a byte such as 0x80 would be sign-extended where char is signed and
  // would set all the higher bits of the length.
  for (int i = 0; i < 4; ++i) length |= uint32_t(static_cast<unsigned char>(prefix[i])) << (8 * i);
  return length;
}

std::optional<std::string> TakeFrame(std::string& stream) {
  if (stream.size() < 4) return std::nullopt;
  const uint32_t length = PrefixedLength(stream);
  if (stream.size() - 4 < length) return std::nullopt;
  std::string body = stream.substr(4, length);
  stream.erase(0, 4 + static_cast<size_t>(length));
  return body;
}

std::optional<std::vector<std::string>> Unframe(const std::string& stream) {
  std::vector<std::string> bodies;
  std::string rest = stream;
  while (!rest.empty()) {
    std::optional<std::string> body = TakeFrame(rest);
    if (!body) return std::nullopt;
    bodies.push_back(std::move(*body));
  }
  return bodies;
}

}  // namespace testkit
