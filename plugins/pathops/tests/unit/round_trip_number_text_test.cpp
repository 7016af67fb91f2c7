// The handlers' shortest fixed-point writer must write exactly what the library writes:
// the engine's inputs, and so every answer, are made of its texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "RoundTripNumberText.h"

namespace {

// What the writer returns marks where the text ends, so the buffer needs no terminating zero.
std::string Written(double value) {
  char buffer[kRoundTripNumberRoom];
  return std::string(buffer, WriteRoundTripFixed(buffer, value));
}

// Without a precision, to_chars writes the shortest digits that read back as the same double. The
// room must hold the longest such text: denorm_min alone takes "0.", 323 zeros and a 5, which is
// 326 characters.
std::string LibraryText(double value) {
  char buffer[kRoundTripNumberRoom];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

double Read(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(RoundTripNumberText, WritesWhatTheLibraryWritesOnEdgeValues) {
  // Several values sit beside powers of two (2^-10, 2^12, 2^52, 2^53), where the gap between
  // doubles is half as wide below as above, so the shortest digits are the hardest to pick.
  // 4503599627370495.5 is the largest double with a fraction; from 9007199254740992 on, odd
  // integers have no double.
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.5,
                          2.5,
                          0.1,
                          0.1 + 0.2,
                          100.0,
                          99.96,
                          1e-9,
                          1.5e-10,
                          123456.789,
                          -523.123456,
                          1e7 + 0.25,
                          111.11111099999999,
                          -0.0009765625,
                          std::nextafter(0.0009765625, 1.0),
                          std::nextafter(0.0009765625, 0.0),
                          std::nextafter(4096.0, 0.0),
                          std::nextafter(4096.0, 1e9),
                          4503599627370495.0,
                          2251799813685247.5,
                          4503599627370495.5,
                          9007199254740991.0,
                          9007199254740992.0,
                          9007199254740994.0,
                          1e22,
                          1e23,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  // Comparing texts rather than numbers tells -0.0 from 0.0 and lets NaN match itself.
  for (double value : cases) EXPECT_EQ(Written(value), LibraryText(value)) << LibraryText(value);
}

// Short decimals (what placed coordinates mostly are), their neighbours one unit in the
// last place away, and doubles of any bits.
TEST(RoundTripNumberText, WritesWhatTheLibraryWritesOnSeededValues) {
  // The fixed seed makes every run with the same standard library draw the same values, so a
  // failure can be repeated.
  std::mt19937_64 random(20261218);
  std::uniform_int_distribution<int> decimalsOf(0, 12);
  std::uniform_int_distribution<int> wholeDigitsOf(0, 16);
  for (int i = 0; i < 200000; ++i) {
    const int wholeDigits = wholeDigitsOf(random);
    std::string text =
        wholeDigits == 0 ? "0" : std::to_string(random() % static_cast<uint64_t>(std::pow(10, wholeDigits)));
    // The drawn decimals may end in zeros: "5.10" must come out as 5.1, which is why the writer is
    // held against the library's text and not against this one.
    if (const int decimals = decimalsOf(random); decimals > 0) {
      text += '.';
      for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
    }
    const double value = (i % 2 == 0 ? 1 : -1) * Read(text);
    for (double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
      ASSERT_EQ(Written(v), LibraryText(v)) << text;
  }
  // Differences and sums of short decimals (placed coordinates moved by the group's
  // corner), which mostly need 16 or 17 digits, at every magnitude the writer works out
  // itself and beyond.
  std::uniform_int_distribution<int> magnitudeOf(-5, 17);
  for (int i = 0; i < 200000; ++i) {
    const double scale = std::pow(10.0, magnitudeOf(random));
    const double a = static_cast<double>(random() % 100000000) / 1e6 * scale;
    const double b = static_cast<double>(random() % 100000000) / 1e6 * scale;
    for (double v : {a - b, a + b, std::nextafter(a - b, 0.0), a * 1.1}) ASSERT_EQ(Written(v), LibraryText(v)) << v;
  }
  // Raw bits spread the exponent evenly, so huge and tiny magnitudes dominate here. About one draw
  // in 2048, some hundred in all, has the exponent of infinities and NaNs.
  for (int i = 0; i < 200000; ++i) {
    const uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    ASSERT_EQ(Written(value), LibraryText(value));
  }
}

}  // namespace
