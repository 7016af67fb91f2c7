// Texts shared between copies and compared by canonical equivalence.
#include "BvxSVG/UnicodeText.h"

#include <cstdint>
#include <cstring>

#include "BvxSVG/TextRules.h"

namespace bvx::svg {

UnicodeText::UnicodeText(std::string text) {
  if (!text.empty()) bytes_ = std::make_shared<std::string>(std::move(text));
}

const std::string& UnicodeText::str() const {
  static const std::string empty;
  return bytes_ ? *bytes_ : empty;
}

void UnicodeText::append(std::string_view more) {
  if (more.empty()) return;
  if (bytes_ && bytes_.use_count() == 1) {
    // The only owner may grow the text where it stands: the parser appends a text
    // element's characters piece by piece.
    bytes_->append(more);
    return;
  }
  std::string grown = str();
  grown.append(more);
  bytes_ = std::make_shared<std::string>(std::move(grown));
}

bool operator==(const UnicodeText& a, const UnicodeText& b) {
  if (a.bytes_ == b.bytes_) return true;
  return canonicallyEquivalent(a.view(), b.view());
}

void UnicodeText::hashInto(Hasher& hasher) const {
  if (isASCII(view())) {
    hashBytes(hasher, view());
  } else {
    hashBytes(hasher, canonicalComposition(view()));
  }
}

void hashBytes(Hasher& hasher, std::string_view bytes) {
  hasher.combine(static_cast<std::uint64_t>(bytes.size()));
  std::size_t position = 0;
  for (; position + 8 <= bytes.size(); position += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + position, 8);
    hasher.combine(word);
  }
  if (position < bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + position, bytes.size() - position);
    hasher.combine(word);
  }
}

}  // namespace bvx::svg
