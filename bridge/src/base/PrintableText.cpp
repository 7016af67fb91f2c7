/*
 * Filters a string in place, keeping bytes 0x20 to 0x7E in their order.
 */
#include "base/PrintableText.h"

void TrimNonPrintable(std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) kept.push_back(c);
  }
  text.swap(kept);
}
