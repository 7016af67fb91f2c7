// A text of the SVG document model (an id, a language, a label, path data, a text
// element's content, a font family or pattern name): UTF-8 that compares by Unicode
// canonical equivalence, so a precomposed and a decomposed "é" are the same text, and
// hashes alike. Copies share the bytes until one of them changes.
//
// A text is one pointer: documents hold millions of them, most absent or short. The
// bytes follow a small header in one allocation (from a parse's arena, or the general
// allocator); the empty text has none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "BvxPrimitive/Hash.h"

namespace bvx::svg {

class ElementArena;

class UnicodeText {
 public:
  UnicodeText() = default;
  UnicodeText(std::string_view text);
  UnicodeText(const std::string& text) : UnicodeText(std::string_view(text)) {}
  UnicodeText(const char* text) : UnicodeText(std::string_view(text)) {}
  UnicodeText(const UnicodeText& other) noexcept : mBytes(other.mBytes) { retain(mBytes); }
  UnicodeText(UnicodeText&& other) noexcept : mBytes(other.mBytes) { other.mBytes = nullptr; }
  UnicodeText& operator=(const UnicodeText& other) noexcept {
    Bytes* const previous = mBytes;
    mBytes = other.mBytes;
    retain(mBytes);
    release(previous);
    return *this;
  }
  UnicodeText& operator=(UnicodeText&& other) noexcept {
    if (this != &other) {
      release(mBytes);
      mBytes = other.mBytes;
      other.mBytes = nullptr;
    }
    return *this;
  }
  ~UnicodeText() { release(mBytes); }

  std::string str() const { return std::string(view()); }
  std::string_view view() const {
    return mBytes ? std::string_view(mBytes->characters(), mBytes->size) : std::string_view();
  }
  bool empty() const { return mBytes == nullptr; }
  std::size_t size() const { return mBytes ? mBytes->size : 0; }

  void append(std::string_view more);

  friend bool operator==(const UnicodeText& a, const UnicodeText& b);
  // Feeds the canonical composition, so equivalent texts feed the same bytes.
  void hashInto(Hasher& hasher) const;

 private:
  friend class ElementArena;
  struct Bytes {
    std::atomic<std::uint32_t> references{1};
    bool inArena = false;
    std::size_t size = 0;
    char* characters() { return reinterpret_cast<char*>(this + 1); }
    const char* characters() const { return reinterpret_cast<const char*>(this + 1); }
  };
  // Takes over bytes made elsewhere (a parse's arena); never empty.
  explicit UnicodeText(Bytes* bytes) : mBytes(bytes) {}
  static void retain(Bytes* bytes) {
    if (bytes != nullptr) bytes->references.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Bytes* bytes) {
    if (bytes != nullptr && bytes->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
      destroy(bytes);
  }
  static void destroy(Bytes* bytes);

  Bytes* mBytes = nullptr;  // null for the empty text; never changed while shared
};

// Feeds a text's bytes and length.
void hashBytes(Hasher& hasher, std::string_view bytes);

}  // namespace bvx::svg
