// A text of the SVG document model (an id, a language, a label, path data, a text
// element's content, a font family or pattern name): UTF-8 that compares by Unicode
// canonical equivalence, so a precomposed and a decomposed "é" are the same text, and
// hashes alike. Copies share the bytes until one of them changes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "BvxPrimitive/Hash.h"

namespace bvx::svg {

class ElementArena;

class UnicodeText {
 public:
  UnicodeText() = default;
  UnicodeText(std::string text);
  UnicodeText(std::string_view text) : UnicodeText(std::string(text)) {}
  UnicodeText(const char* text) : UnicodeText(std::string(text)) {}

  const std::string& str() const;
  std::string_view view() const { return str(); }
  bool empty() const { return !bytes_ || bytes_->empty(); }
  std::size_t size() const { return bytes_ ? bytes_->size() : 0; }

  void append(std::string_view more);

  friend bool operator==(const UnicodeText& a, const UnicodeText& b);
  // Feeds the canonical composition, so equivalent texts feed the same bytes.
  void hashInto(Hasher& hasher) const;

 private:
  friend class ElementArena;
  // Bytes made elsewhere (a parse's arena); never empty.
  explicit UnicodeText(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}

  std::shared_ptr<std::string> bytes_;  // absent for the empty text; never changed while shared
};

// Feeds a text's bytes and length.
void hashBytes(Hasher& hasher, std::string_view bytes);

}  // namespace bvx::svg
