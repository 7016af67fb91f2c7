// Seeding and uniform values of the particle fill's generator.
#include "ParticleRandom.h"

namespace pathops::fills {
namespace {

std::mt19937::result_type SeedFromSystem() {
  std::random_device device("/dev/urandom");
  return device();
}

}  // namespace

ParticleRandom::ParticleRandom() : mEngine(SeedFromSystem()) {}

double ParticleRandom::Uniform(double a, double b) {
  const double low = static_cast<double>(mEngine());
  const double high = static_cast<double>(mEngine());
  // 2^-64: the two 32-bit outputs as one 64-bit fraction of one.
  const double unit = (low + high * 4294967296.0) * 5.421010862427522e-20;
  return unit * (b - a) + a;
}

}  // namespace pathops::fills
