// Texts shared between copies and compared by canonical equivalence.
#include "BvxSVG/UnicodeText.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "BvxSVG/ElementArena.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

// Header and characters share one block, and no terminating zero is stored, so readers must use
// the size.
UnicodeText::UnicodeText(std::string_view text) {
  if (text.empty()) return;
  void* const memory = ::operator new(sizeof(Bytes) + text.size());
  mBytes = new (memory) Bytes;
  mBytes->size = text.size();
  std::memcpy(mBytes->characters(), text.data(), text.size());
}

void UnicodeText::destroy(Bytes* bytes) {
  // Read before the destructor ends the header's life; it decides which allocator gets the block
  // back.
  const bool inArena = bytes->inArena;
  bytes->~Bytes();
  if (inArena) {
    ElementArena::deallocate(bytes);
  } else {
    ::operator delete(bytes);
  }
}

// Builds a new text, so other holders keep theirs, and more may even point into this text.
void UnicodeText::append(std::string_view more) {
  if (more.empty()) return;
  std::string grown(view());
  grown.append(more);
  *this = UnicodeText(std::string_view(grown));
}

bool operator==(const UnicodeText& a, const UnicodeText& b) {
  if (a.mBytes == b.mBytes) return true;
  return canonicallyEquivalent(a.view(), b.view());
}

void UnicodeText::hashInto(Hasher& hasher) const {
  // ASCII is its own composition, so this shortcut keeps hashes consistent with equality.
  if (isASCII(view())) {
    hashBytes(hasher, view());
  } else {
    hashBytes(hasher, canonicalComposition(view()));
  }
}

void hashBytes(Hasher& hasher, std::string_view bytes) {
  // The length separates "a" from "a" plus a zero byte, whose zero-filled last words are equal.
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
