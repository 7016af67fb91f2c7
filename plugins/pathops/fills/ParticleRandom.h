// The particle fill's random numbers: a 32-bit Mersenne Twister seeded from the
// system's random device, one generator per placement or shaping pass.
#pragma once

#include <random>

namespace pathops::fills {

class ParticleRandom {
 public:
  ParticleRandom();
  // A value in [a, b) from the next two engine outputs, the first as the low word.
  double Uniform(double a, double b);

 private:
  std::mt19937 mEngine;
};

}  // namespace pathops::fills
