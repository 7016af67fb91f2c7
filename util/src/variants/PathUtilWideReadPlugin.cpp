// The wide-path whole-file read, which only the plugin family and the device bridge have.
#include "Utf8Codec.h"
#include "util/PathUtil.h"

bool PathUtil::ReadFileContents(const std::wstring& path, std::vector<unsigned char>& out) {
  return ReadFileContents(utf8_codec::Encode(path), out);
}
