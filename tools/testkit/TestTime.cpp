#include "testkit/TestTime.h"

#include <cmath>
#include <cstdlib>

namespace testkit {

namespace {

double ReadScale() {
  const char* text = std::getenv("BRIVEX_TEST_TIME_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  const double factor = std::strtod(text, &end);
  // A factor below 1 would shorten deadlines, which is never what the setting is for.
  if (*end != '\0' || !std::isfinite(factor) || factor < 1.0) return 1.0;
  return factor;
}

}  // namespace

double TestTimeScale() {
  static const double factor = ReadScale();
  return factor;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds deadline) {
  return std::chrono::milliseconds(
      static_cast<long long>(std::ceil(static_cast<double>(deadline.count()) * TestTimeScale())));
}

}  // namespace testkit
