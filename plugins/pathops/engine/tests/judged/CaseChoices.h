// Where a generated case's decisions come from: a seeded generator for the fixed-seed
// tables, or the fuzzer's input bytes, so that one generator serves both and a case is
// made again from its seed or its input alone, the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace pathops_judged {

class CaseChoices {
 public:
  virtual ~CaseChoices() = default;
  // A whole number from 0 to count - 1 (count at least 1).
  virtual uint32_t Below(uint32_t count) = 0;

  int Integer(int low, int high);           // low to high, both included
  double Uniform(double low, double high);  // in 2^24 even steps from low
  double LogUniform(double low, double high);
  bool OneIn(uint32_t count);
  template <typename T, size_t N>
  const T& OneOf(const T (&values)[N]) {
    return values[Below(N)];
  }
};

// The raw Mersenne twister only: the standard distributions differ between libraries.
class SeededChoices : public CaseChoices {
 public:
  explicit SeededChoices(uint32_t seed) : mRandom(seed) {}
  uint32_t Below(uint32_t count) override;

 private:
  std::mt19937 mRandom;
};

// Each choice reads the fewest bytes that tell its count apart (one byte up to 256, and
// so on), so that a mutated byte changes one decision; once the input is used up every
// choice is 0.
class InputChoices : public CaseChoices {
 public:
  InputChoices(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  uint32_t Below(uint32_t count) override;

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mRead = 0;
};

}  // namespace pathops_judged
