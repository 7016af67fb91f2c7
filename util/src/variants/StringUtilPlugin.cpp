// StringUtil as the plugin family, the device bridge and the canvas build it: unsigned
// decimal texts, number reads that fail without a number, and the UTF-8 conversions
// under their encode names.
#include <cstdio>

#include "Utf8Codec.h"
#include "util/StringUtil.h"

std::string StringUtil::Int64ToString(const unsigned long long& value, bool hex) {
  if (!hex) return std::to_string(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llX", value);
  return buffer;
}

bool StringUtil::StringToDouble(std::string_view text, double& out) {
  const DoubleRead read = ReadDouble(text);
  if (read.length == 0 || read.outOfRange) return false;
  out = read.value;
  return true;
}

std::string StringUtil::EncodeToSingleByte(const std::wstring& text) { return utf8_codec::Encode(text); }
std::wstring StringUtil::EncodeToMultiByte(const std::string& text) { return utf8_codec::Decode(text); }
