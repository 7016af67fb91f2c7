// Flag access on the packed words of BitField.
#include "util/BitField.h"

void BitField::SetValues(const std::vector<uint32_t>& words) { m_words = words; }

std::vector<uint32_t> BitField::GetValues() const { return m_words; }

// An empty field reads true at every index, but a non-empty one reads false beyond its last word.
// The first SetAt, even of false, therefore turns the other indices false.
bool BitField::GetAt(size_t index) const {
  if (m_words.empty()) return true;
  const size_t word = index / kFlagsPerWord;
  if (word >= m_words.size()) return false;
  return (m_words[word] >> (index % kFlagsPerWord)) & 1u;
}

void BitField::SetAt(size_t index, bool value) {
  const size_t word = index / kFlagsPerWord;
  if (word >= m_words.size()) m_words.resize(word + 1, 0);
  const uint32_t mask = uint32_t{1} << (index % kFlagsPerWord);
  if (value) {
    m_words[word] |= mask;
  } else {
    m_words[word] &= ~mask;
  }
}

// Counts whole words, so it can exceed the highest index ever set.
size_t BitField::GetRange() const { return m_words.size() * kFlagsPerWord; }
