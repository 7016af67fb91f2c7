// Wave fill: sine waves built as cubic path text and laid one spacing apart.
#include "WaveFill.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "FillPathText.h"

namespace pathops::fills {
namespace {

// A half sine wave is drawn as four cubic segments over 12 steps of b; these are the
// heights of the control and end points in units of the amplitude, and the step is
// the half wave's length / π times this factor (π/12, as stored).
constexpr double kStepFactor = 0.261799388;
constexpr double kHeights[12] = {
    0.26120387428571434, 0.5224077485714287, 0.70710678,         0.8918058114285714,  1, 1, 1,
    0.8918058114285714,  0.70710678,         0.5224077485714287, 0.26120387428571434, 0};

// The waves of a fill always have at least this many half waves more than requested.
constexpr int kExtraHalfWaves = 4;

// Half waves narrower than a fill unit across the whole coordinate range cannot be
// drawn; more than this many would only exhaust memory.
constexpr long long kMaxHalfWaves = 2 * kClipperRange;

}  // namespace

WaveFill::WaveFill(const std::string& path, const NativePathOperation::PBMatVectorFillData& settings)
    : LineFill(path, settings),
      mWaveType(settings.wave_type()),
      mWavePhase(settings.wave_phase()),
      mWaveAmplitude(settings.wave_amplitude()),
      mHalfWaveCount(static_cast<long long>(settings.wave_number_of_half_waves()) + kExtraHalfWaves) {}

std::string WaveFill::GetFillPath() {
  return GuardedFill("WaveFill: Unknown error",
                     [this] { return FillWith([this](const _RECTDOUBLE& r) { return CreateWaves(r); }); });
}

IntPaths WaveFill::CreateWaves(const _RECTDOUBLE& r) const {
  if (mWaveType == NativePathOperation::SINE_VFWT) return CreateSineWaves(r);
  throw std::invalid_argument("wave type not implemented");
}

IntPaths WaveFill::CreateSineWaves(const _RECTDOUBLE& r) const {
  if (mHalfWaveCount > kMaxHalfWaves) throw std::length_error("too many half waves");
  const double n = static_cast<double>(mHalfWaveCount);
  const double a = mWaveAmplitude;
  const double s = mSpacing;
  const double m = ((r.size.width + r.origin.x) - r.origin.x) / n * 2;
  const double l = (a + a) * kFillScale;

  const double startX = (r.origin.x - m) / kFillScale;
  const double endX = ((r.size.width + r.origin.x) + m) / kFillScale;
  const double topY = (r.origin.y - l) / kFillScale;

  const IntPaths flattened = FlattenPath(SineWavePathText(startX, endX, topY));
  const IntPath wave = flattened.empty() ? IntPath() : flattened.front();
  const double total = ((r.size.height + r.origin.y) + l) - (r.origin.y - l);
  IntPaths waves;
  if (total < 0) return waves;

  RequireGeneratedPointsWithinLimit((total / s + 1) * static_cast<double>(wave.size()));
  const double phaseStep = mWavePhase / 100 * m;
  double lineOffset = 0;
  int u = 0;
  do {
    IntPaths copy{wave};
    if (u % 2 == 1) std::reverse(copy.front().begin(), copy.front().end());
    const double dx = mWavePhase != 0 ? std::fmod(u * phaseStep, m) : 0.0;
    _MATRIXDOUBLE shift;
    shift.Translate(dx, lineOffset);
    copy = TransformIntPaths(copy, shift);
    SetAllZ(copy, u);
    waves.push_back(std::move(copy.front()));
    lineOffset = lineOffset + s;
    ++u;
  } while (total >= lineOffset);
  return waves;
}

std::string WaveFill::SineWavePathText(double x0, double x1, double y0) const {
  const double length = x1 - x0;
  const long long n = mHalfWaveCount;
  double a = mWaveAmplitude;
  std::string text = "M " + PointText(x0, y0);
  if (n > 0) {
    const double b = length / (static_cast<double>(n) * kPi) * kStepFactor;
    double x = x0;
    for (long long halfWave = 0; halfWave < n; ++halfWave) {
      for (int k = 1; k <= 12; ++k) {
        // Each cubic segment takes three points and starts with its letter.
        text += (k % 3 == 1) ? " C " : " ";
        const double step = (k == 2) ? b + b : k * b;
        text += PointText(step + x, y0 + a * kHeights[k - 1]);
      }
      x = x + length / static_cast<double>(n);
      a = -a;
    }
  }
  return text;
}

std::string PointText(double x, double y) {
  char buffer[700];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr;
  *end++ = ' ';
  end = std::to_chars(end, buffer + sizeof buffer, y, std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

}  // namespace pathops::fills
