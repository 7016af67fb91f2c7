// Where a parse allocates the payloads of the elements it reads and the bytes of their
// texts. A document's payloads are many (one per element) and small, made together and
// most often freed together: they are cut in order from blocks of 64 KiB instead of each
// taking its own trip through the general allocator, and a block goes back when the last
// piece cut from it is freed, on whichever thread that happens. Each piece records its
// block in the word before it. Freed blocks are kept, up to a bound, for the next parse:
// memory the process already has needs no page faults. A payload copied on change
// (Element::makeOwn) comes from the general allocator as always; one element kept from a
// document keeps its block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "BvxSVG/Element.h"

namespace bvx::svg {

class ElementArena {
 public:
  ElementArena() = default;
  ElementArena(const ElementArena&) = delete;
  ElementArena& operator=(const ElementArena&) = delete;
  // The payloads already made stay valid; the block being cut from is handed over to them.
  ~ElementArena();

  // A new element of the payload's kind, with its defaults, made in place in the arena.
  template <class Kind>
  Element make() {
    using Node = Element::NodeOf<Kind>;
    static_assert(alignof(Node) <= pieceAlignment);
    void* const memory = allocate(sizeof(Node));
    Node* node = nullptr;
    try {
      node = new (memory) Node();
    } catch (...) {
      deallocate(memory);
      throw;
    }
    node->inArena = true;
    return Element(static_cast<Element::Node*>(node));
  }

  // A text whose bytes are made in the arena, unless they are many: a long path or text
  // content takes its own allocation rather than a block's room.
  UnicodeText text(std::string_view characters) {
    constexpr std::size_t longestTextInABlock = 1024;
    if (characters.empty()) return UnicodeText();
    if (characters.size() > longestTextInABlock) return UnicodeText(characters);
    using Bytes = UnicodeText::Bytes;
    static_assert(alignof(Bytes) <= pieceAlignment);
    Bytes* const bytes = new (allocate(sizeof(Bytes) + characters.size())) Bytes;
    bytes->inArena = true;
    bytes->size = characters.size();
    std::memcpy(bytes->characters(), characters.data(), characters.size());
    return UnicodeText(bytes);
  }

  // Every piece is cut at this alignment, that of the payloads and texts: a pointer's.
  static constexpr std::size_t pieceAlignment = alignof(void*);

  // Bytes of the blocks freed so far and kept for later parses (for tests).
  static std::size_t keptBytes();

 private:
  friend class Element;
  friend class UnicodeText;
  struct Block;

  void* allocate(std::size_t bytes);
  static void deallocate(void* pointer);
  // Ends cutting from the current block: its count of live payloads becomes exact.
  void retireCurrentBlock();

  Block* mCurrent = nullptr;
  std::byte* mNext = nullptr;
  std::byte* mEnd = nullptr;
  std::int64_t mCutFromCurrent = 0;
};

}  // namespace bvx::svg
