// Where a parse allocates the payloads of the elements it reads, and the shared parts of
// their texts. A document's payloads are many (one per element) and of one size (the
// payload variant's), made together and most often freed together: they are cut in order
// from blocks of 64 KiB instead of each taking its own trip through the general
// allocator, and a block goes back when the last piece cut from it is freed, on
// whichever thread that happens. Freed blocks are
// kept, up to a bound, for the next parse: memory the process already has needs no page
// faults. A payload copied on change (Element::ownPayload) comes from the general
// allocator as always; one element kept from a document keeps its block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    return Element(std::allocate_shared<Element::Payload>(Allocator<Element::Payload>(this),
                                                          std::in_place_type<Kind>));
  }

  // A text whose shared bytes are made in the arena (their characters, when too many to
  // stand in the string itself, in the general allocator).
  UnicodeText text(std::string_view characters) {
    if (characters.empty()) return UnicodeText();
    return UnicodeText(std::allocate_shared<std::string>(Allocator<std::string>(this), characters));
  }
  UnicodeText text(std::string&& characters) {
    if (characters.empty()) return UnicodeText();
    return UnicodeText(std::allocate_shared<std::string>(Allocator<std::string>(this), std::move(characters)));
  }

  // Bytes of the blocks freed so far and kept for later parses (for tests).
  static std::size_t keptBytes();

 private:
  struct Block;

  // The allocator the shared payloads are made with: allocation through the arena that
  // makes them, deallocation through the block each payload records it came from, so a
  // payload outliving its arena frees correctly.
  template <class T>
  class Allocator {
   public:
    using value_type = T;
    explicit Allocator(ElementArena* arena) : arena_(arena) {}
    template <class U>
    Allocator(const Allocator<U>& other) : arena_(other.arena_) {}
    T* allocate(std::size_t count) { return static_cast<T*>(arena_->allocate(sizeof(T) * count)); }
    void deallocate(T* pointer, std::size_t) { ElementArena::deallocate(pointer); }
    template <class U>
    friend bool operator==(const Allocator& a, const Allocator<U>& b) {
      return a.arena_ == b.arena_;
    }

   private:
    template <class U>
    friend class Allocator;
    ElementArena* arena_;  // used only while allocating, during the parse
  };

  void* allocate(std::size_t bytes);
  static void deallocate(void* pointer);
  // Ends cutting from the current block: its count of live payloads becomes exact.
  void retireCurrentBlock();

  Block* current_ = nullptr;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::int64_t cutFromCurrent_ = 0;
};

}  // namespace bvx::svg
