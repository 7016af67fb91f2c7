// Strict conversion between UTF-8 bytes and UTF-32 wide text.
//
// Refuses what the Unicode standard calls ill-formed: stray continuation bytes, lead
// bytes that cannot start a sequence, overlong forms, encoded surrogates, values above
// U+10FFFF and sequences cut off at the end. Refusals throw std::range_error with the
// texts callers of the standard library's converter have always seen.
#pragma once

#include <string>

namespace utf8_codec {

std::string Encode(const std::wstring& text);
std::wstring Decode(const std::string& bytes);

}  // namespace utf8_codec
