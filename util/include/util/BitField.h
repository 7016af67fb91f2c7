// Boolean flags packed into 32-bit words the way the schemas carry them: 31 flags to
// a word, in bits 0 to 30. Bit 31 of every word is carried along untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BitField {
 public:
  static constexpr size_t kFlagsPerWord = 31;

  // The words are taken and given as they are, bit 31 included.
  void SetValues(const std::vector<uint32_t>& words);
  std::vector<uint32_t> GetValues() const;

  // An empty field reads as all flags set; a flag beyond the words reads as clear.
  bool GetAt(size_t index) const;
  // Grows the field with zero words as far as the flag's word.
  void SetAt(size_t index, bool value);
  // How many flags the words hold.
  size_t GetRange() const;

 private:
  std::vector<uint32_t> m_words;
};
