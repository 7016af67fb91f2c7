// Writes contour chains back as SVG path text. Boolean results keep the cubics of the
// input: a run of vertices from one cubic becomes the piece of that cubic between the
// run's parameters. Offset results are written as lines or refitted with new cubics.
#include "PathTextWriters.h"

#include <emmintrin.h>
#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "CurveParameters.h"
#include "CurveSubdivider.h"
#include "PathBooleanEngine.h"
#include "PathTextCodec.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

constexpr int kBooleanDigits = 9;
// Contours far from the origin relative to their size get more digits: each coordinate
// keeps at least this fraction of its contour's extent (the slice answers its pieces
// with six significant digits at their own origin, the same precision).
constexpr double kContourRelativeResolution = 1e-6;
constexpr int kOffsetDigits = 6;
// Error bound of the refitted cubics of offset results.
constexpr double kFitError = 2.0;
// About what the text of a boolean result takes per vertex: two numbers of up to 17
// significant digits and a command; a restored cubic takes more, but spans several.
constexpr size_t kTextPerVertex = 48;

bool IsCurveVertex(const ClipVertex* v) { return v->curveIndex >= 0; }

// The last vertex of the run of vertices from v's cubic that starts at v.
const ClipVertex* RunEnd(const ClipVertex* v, size_t& runLength) {
  runLength = 1;
  while (v->next != nullptr && v->next->curveIndex == v->curveIndex) {
    v = v->next;
    ++runLength;
  }
  return v;
}

bool At(double x, double y, const ClipVertex* v) { return v != nullptr && v->x == x && v->y == y; }

// Powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostFastDigits = 15;  // 10^15 < 2^53: every digit string below is an exact double
// The digits are copied into the text in runs of this fixed length, which compile to a
// few moves where a copy of the exact length would be a call: the bytes past the digits
// land in the room the caller gives a number and are written over or left out.
constexpr size_t kDigitCopy = 16;

// The sixteen digits of number (below 10^16), zero-padded, as characters in text order,
// all at once in the lanes of one vector: the number is split into halves (as integers),
// then quarters, pairs and single digits, each split a multiplication and a shift that
// divides exactly over its lane's range, with no division and no table.
void WriteSixteenDigits(char* out, uint64_t number) {
  const uint64_t high = number / 100000000, low = number % 100000000;
  // 64-bit lanes: the first eight digits, then the last eight.
  const __m128i halves = _mm_set_epi64x(static_cast<int64_t>(low), static_cast<int64_t>(high));
  // x / 10^4 is (x * 0xd1b71759) >> 45 for every x below 10^8.
  const __m128i upper = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(static_cast<int>(0xd1b71759))), 45);
  const __m128i lower = _mm_sub_epi64(halves, _mm_mul_epu32(upper, _mm_set1_epi32(10000)));
  // 32-bit lanes: the four quarters of four digits in text order.
  const __m128i quarters = _mm_or_si128(upper, _mm_slli_epi64(lower, 32));
  // x / 100 is (x * 5243) >> 19 for every x below 10^4.
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(quarters, _mm_set1_epi32(5243)), 3);
  const __m128i rest = _mm_sub_epi16(quarters, _mm_mullo_epi16(hundreds, _mm_set1_epi32(100)));
  // 16-bit lanes: the eight pairs of two digits in text order.
  const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(rest, 16));
  // x / 10 is (x * 6554) >> 16 for every x below 100; a pair's tens digit goes to its
  // lane's low byte and its units digit, the pair less ten tens, to the high byte.
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i digits = _mm_sub_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, _mm_set1_epi16(10 * 256 - 1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi8(digits, _mm_set1_epi8('0')));
}

// Writes value as std::to_chars writes it in general form with `digits` significant
// digits, for the common case that form is fixed notation: the value times a power of
// ten is rounded to an integer of exactly `digits` digits by exact arithmetic. Hands back
// null, having written nothing of use, whenever that case cannot be decided here: a
// fraction too near one half for the product's rounding to tell, scientific notation,
// too many digits, non-finite values. (Out of line and making no call, so that it needs
// no registers kept for one and no frame: the rare cases are the library's.)
// readBack, where given, takes the value the text written reads as.
[[gnu::noinline]] char* AppendFixedGeneral(char* out, double value, int digits, double* readBack) {
  if (digits < 1 || digits > kMostFastDigits) return nullptr;
  if (std::signbit(value)) *out++ = '-';
  const double magnitude = std::fabs(value);
  // (Not finite, a magnitude fails both bounds.)
  if (!(magnitude >= 1e-4) || !(magnitude < kExactPowersOfTen[digits])) {
    if (magnitude != 0) return nullptr;
    *out++ = '0';
    if (readBack != nullptr) *readBack = value;
    return out;
  }
  // The decimal exponent: for a magnitude in [2^b, 2^(b+1)) it is floor(b log10 2) or
  // one more (1233 / 2^12 stands for log10 2 over every b a magnitude below 10^15 has).
  int exponent = 0;
  if (magnitude >= 1) {
    const int binaryExponent = static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52) - 1023;
    exponent = (binaryExponent * 1233) >> 12;
    if (magnitude >= kExactPowersOfTen[exponent + 1]) ++exponent;
  } else {
    exponent = magnitude >= 0.1 ? -1 : magnitude >= 0.01 ? -2 : magnitude >= 0.001 ? -3 : -4;
  }
  const int decimals = digits - 1 - exponent;
  const double scale = kExactPowersOfTen[decimals];
  const double product = magnitude * scale;
  // product lies near [10^(digits-1), 10^digits), at least about 1 and below 2^53: the
  // truncation is its floor, and its fraction and that fraction's distance from one half
  // are exact.
  const auto whole = static_cast<int64_t>(product);
  const double aboveHalf = (product - static_cast<double>(whole)) - 0.5;
  // The product's rounding error is at most half a unit in its last place, below
  // product * 2^-53: a fraction farther than twice that from one half rounds the way its
  // side says. One nearer (about one value in ten million) is left to the library.
  if (!(std::fabs(aboveHalf) > product * 0x1p-52)) return nullptr;
  const int64_t rounded = whole + (aboveHalf > 0 ? 1 : 0);
  const auto lowest = static_cast<int64_t>(kExactPowersOfTen[digits - 1]);
  if (rounded < lowest || rounded >= lowest * 10) return nullptr;
  // The text is the decimal rounded * 10^-decimals, and both are exact doubles: their
  // quotient is that decimal correctly rounded, as a reader makes it.
  if (readBack != nullptr) {
    const double readMagnitude = static_cast<double>(rounded) / kExactPowersOfTen[decimals];
    *readBack = std::signbit(value) ? -readMagnitude : readMagnitude;
  }
  // The digits of the rounded integer with the point put among them (or "0." and zeros
  // before them), then the trailing zeros of the decimals are taken back, and the point
  // with them when none is left.
  // All sixteen digits the rounded integer may have, zero-padded, and room past them for
  // the copy: the number's own digits are the last `digits` of the sixteen.
  char digitText[2 * kDigitCopy];
  WriteSixteenDigits(digitText, static_cast<uint64_t>(rounded));
  const char* const text = digitText + kDigitCopy - digits;
  if (exponent >= 0) {
    const int whole = exponent + 1;
    std::memcpy(out, text, kDigitCopy);
    out += whole;
    if (decimals == 0) return out;
    *out++ = '.';
    std::memcpy(out, text + whole, kDigitCopy);
    out += decimals;
  } else {
    *out++ = '0';
    *out++ = '.';
    for (int zero = exponent + 1; zero < 0; ++zero) *out++ = '0';
    std::memcpy(out, text, kDigitCopy);
    out += digits;
  }
  while (out[-1] == '0') --out;
  return out[-1] == '.' ? out - 1 : out;
}

// Room a number may take in a text buffer: the longest general form std::to_chars writes
// at any precision our writers ask for, with room to spare.
constexpr size_t kNumberRoom = 64;
// A sign, the whole digits, the point and a run of copied digits.
static_assert(kNumberRoom >= 2 + kMostFastDigits + kDigitCopy);

// The library's general form, for the values AppendFixedGeneral leaves; out of line, so
// that the common case does not pay for its frame.
[[gnu::noinline]] char* WriteLibraryGeneral(char* out, double value, int significantDigits) {
  return std::to_chars(out, out + kNumberRoom, value, std::chars_format::general, significantDigits).ptr;
}

// The value the library's text of a number reads as; not a number where a reader would
// not take it (not finite, or below the normal range and not zero).
[[gnu::noinline]] double LibraryTextValue(const char* first, const char* last) {
  double value = std::numeric_limits<double>::quiet_NaN();
  const auto [end, error] = std::from_chars(first, last, value);
  const double magnitude = std::fabs(value);
  const bool readable = error == std::errc() && end == last && (magnitude == 0 || magnitude > DBL_MIN);
  return readable && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

// Writes value as AppendPathNumber appends it, and where readBack is given, the value
// its text reads as there; out has kNumberRoom bytes of room.
char* WritePathNumber(char* out, double value, int significantDigits, double* readBack = nullptr) {
  char* const end = AppendFixedGeneral(out, value, significantDigits, readBack);
  if (end != nullptr) return end;
  char* const libraryEnd = WriteLibraryGeneral(out, value, significantDigits);
  if (readBack != nullptr) *readBack = LibraryTextValue(out, libraryEnd);
  return libraryEnd;
}

// Copies a literal's characters: their count is known where it is written, so the copy is
// a few moves.
template <size_t N>
char* WriteText(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

// Room a command and a point take at most, and a cubic piece.
constexpr size_t kPairRoom = 2 * kNumberRoom + 16;
constexpr size_t kCurveRoom = 6 * (kNumberRoom + 1) + 4;

// A command and a point; out has kPairRoom bytes of room.
// readBack, where given, takes the two values as their texts read.
template <size_t C, size_t S>
char* WritePair(char* out, const char (&command)[C], double x, double y, const char (&separator)[S], int digits,
                double* readBack = nullptr) {
  static_assert(C + S <= kPairRoom - 2 * kNumberRoom + 2);
  out = WriteText(out, command);
  out = WritePathNumber(out, x, digits, readBack);
  out = WriteText(out, separator);
  return WritePathNumber(out, y, digits, readBack != nullptr ? readBack + 1 : nullptr);
}

// Writes what WriteCurveSegment appends; out has kCurveRoom bytes of room.
// readBack, where given, takes the six values as their texts read.
char* WriteCurvePiece(char* out, double t0, double t1, const double p0[2], const double p1[2], const double p2[2],
                      const double p3[2], double& endX, double& endY, int digits, double* readBack = nullptr) {
  double a[2] = {p1[0], p1[1]}, b[2] = {p2[0], p2[1]}, c[2] = {p3[0], p3[1]};
  if (t1 != 1) {
    const double s = 1 - t1;
    for (int k = 0; k < 2; ++k) {
      const double p01 = p0[k] * s + p1[k] * t1;
      const double p12 = p1[k] * s + p2[k] * t1;
      const double p23 = p2[k] * s + p3[k] * t1;
      const double p012 = p01 * s + p12 * t1;
      const double p123 = p12 * s + p23 * t1;
      a[k] = p01;
      b[k] = p012;
      c[k] = p012 * s + p123 * t1;
    }
  }
  if (t0 != 0) {
    // A piece that ends at parameter 0 has no length; it is kept at its start.
    const double u = t1 != 0 ? t0 / t1 : 0;
    for (int k = 0; k < 2; ++k) {
      const double b2 = b[k] * (1 - u) + c[k] * u;
      const double a2 = (a[k] * (1 - u) + b[k] * u) * (1 - u) + b2 * u;
      a[k] = a2;
      b[k] = b2;
    }
  }
  out = WriteText(out, " C ");
  int k = 0;
  for (double value : {a[0], a[1], b[0], b[1], c[0], c[1]}) {
    out = WritePathNumber(out, value, digits, readBack != nullptr ? readBack + k : nullptr);
    *out++ = ' ';
    ++k;
  }
  endX = c[0];
  endY = c[1];
  return out;
}

// The text as it is written, gathered in a block and appended to the string a block at a
// time: a text of many short pieces then pays one room check and one copy per block,
// not per piece.
class BlockWriter {
 public:
  explicit BlockWriter(std::string& out) : mOut(out) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Where the next piece goes, with at least `room` bytes free there; then the end of
  // what was written.
  char* At(size_t room) {
    if (static_cast<size_t>(mBlock + kBlockSize - mAt) < room) Flush();
    return mAt;
  }
  void WrittenTo(char* end) { mAt = end; }
  template <size_t C, size_t S>
  void Pair(const char (&command)[C], double x, double y, const char (&separator)[S], int digits,
            double* readBack = nullptr) {
    WrittenTo(WritePair(At(kPairRoom), command, x, y, separator, digits, readBack));
  }
  template <size_t N>
  void Text(const char (&text)[N]) {
    WrittenTo(WriteText(At(N), text));
  }
  // Hands what was gathered to the string; called once the text is written.
  void Flush() {
    mOut.append(mBlock, mAt);
    mAt = mBlock;
  }

 private:
  static constexpr size_t kBlockSize = 4096;
  static_assert(kBlockSize >= kCurveRoom && kBlockSize >= kPairRoom);
  std::string& mOut;
  char mBlock[kBlockSize];
  char* mAt = mBlock;
};

// Powers of ten from 10^-30 to 10^30 as the nearest doubles, for FloorLog10.
constexpr int kLeastTabledPower = -30;
constexpr double kPowersOfTen[] = {
    1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15,
    1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
    1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,
    1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30};
// Far enough from a power of ten (relatively) that the library's logarithm, off by a few
// units in its last place at most, cannot round across the integer.
constexpr double kClearOfPower = 0x1p-40;

// std::floor(std::log10(value)) for a positive value, without the logarithm where the
// answer is clear: the binary exponent gives a candidate k, which stands when the value
// lies clear of 10^k and 10^(k+1). Near a power of ten (or outside the table) the
// library's logarithm decides, as its rounding would.
int FloorLog10(double value) {
  const int binaryExponent = static_cast<int>(std::bit_cast<uint64_t>(value) >> 52) - 1023;
  if (binaryExponent > -90 && binaryExponent < 90) {
    int k = (binaryExponent * 1233) >> 12;  // floor(binaryExponent * log10 2), or one off
    const double* const power = kPowersOfTen - kLeastTabledPower;
    if (value >= power[k + 1]) ++k;
    if (value >= power[k] * (1 + kClearOfPower) && value < power[k + 1] * (1 - kClearOfPower)) return k;
  }
  return static_cast<int>(std::floor(std::log10(value)));
}

// Where a node's values go in the written nodes (null without them): its letter noted,
// room for its values made.
double* NoteNode(WrittenPathNodes* notes, char action, size_t values) {
  if (notes == nullptr) return nullptr;
  notes->actions.push_back(action);
  notes->values.resize(notes->values.size() + values);
  return notes->values.data() + notes->values.size() - values;
}

}  // namespace

int ContourDigits(const ClipVertex* first, int fewest, size_t& length) {
  double minX = first->x, maxX = first->x, minY = first->y, maxY = first->y;
  length = 1;
  // (The walk ends where ContourLength's does: at the chain's end or back at the first.)
  for (const ClipVertex* v = first->next; v != nullptr && v != first; v = v->next) {
    minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
    minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
    ++length;
  }
  const double extent = std::max(maxX - minX, maxY - minY);
  const double magnitude = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
  if (!(extent > 0) || !(magnitude > 0) || !std::isfinite(extent) || !std::isfinite(magnitude)) return fewest;
  // Significant digits p resolve 10^(e - p + 1) at magnitude 10^e.
  const int needed = FloorLog10(magnitude) - FloorLog10(extent * kContourRelativeResolution) + 1;
  return std::clamp(needed, fewest, 17);
}

void AppendPathNumber(std::string& out, double value, int significantDigits) {
  char buffer[kNumberRoom];
  out.append(buffer, WritePathNumber(buffer, value, significantDigits));
}

std::string& WriteCurveSegment(std::string& out, double t0, double t1, const double p0[2], const double p1[2],
                               const double p2[2], const double p3[2], double& endX, double& endY, int digits) {
  char buffer[kCurveRoom];
  out.append(buffer, WriteCurvePiece(buffer, t0, t1, p0, p1, p2, p3, endX, endY, digits));
  return out;
}

std::string& PathTextCodec::WriteContours(std::string& out, ClipVertex* chain, bool closing) {
  // One precision for the whole text, so that places contours share stay shared. The
  // walk that finds it also counts each contour's vertices: the bound of its writing
  // walk, and the text's room, taken at once (grown step by step, a large text would be
  // copied over and over, into fresh pages each time; room never reached is never
  // touched).
  int digits = kBooleanDigits;
  mWrittenLengths.clear();
  size_t vertices = 0;
  for (ClipVertex* first = chain; first != nullptr; first = first->nextContour) {
    size_t length = 0;
    digits = std::max(digits, ContourDigits(first, kBooleanDigits, length));
    mWrittenLengths.push_back(length);
    vertices += length;
  }
  out.reserve(out.size() + kTextPerVertex * vertices);
  WrittenPathNodes* const notes = mWrittenNodes;
  if (notes != nullptr) {
    if (notes->text == nullptr) notes->text = &out;
    notes->continued = notes->continued && notes->text == &out && notes->written == out.size();
    // At most two values a vertex (a curve's six span three vertices or more), and a
    // closing line and a close a contour.
    notes->values.reserve(notes->values.size() + 2 * (vertices + mWrittenLengths.size()));
    notes->actions.reserve(notes->actions.size() + vertices + 2 * mWrittenLengths.size());
  }
  BlockWriter text(out);
  CurveParameters parameters(mEngine.mCurves);
  const size_t* length = mWrittenLengths.data();
  for (ClipVertex* first = chain; first != nullptr; first = first->nextContour, ++length) {
    text.Pair(" M ", first->x, first->y, " ", digits, NoteNode(notes, 'M', 2));
    double cx = first->x, cy = first->y;
    const ClipVertex* r = first;
    const ClipVertex* v = IsCurveVertex(first) ? first : first->next;
    for (size_t guard = *length + 1; v != nullptr && guard > 0; --guard) {
      if (!IsCurveVertex(v)) {
        if (v->x != cx || v->y != cy) {
          text.Pair(" L ", v->x, v->y, " ", digits, NoteNode(notes, 'L', 2));
          cx = v->x, cy = v->y;
        }
        r = v;
        v = v->next;
        continue;
      }
      const CurveRecord& curve = mEngine.mCurves.at(static_cast<size_t>(v->curveIndex) - 1);
      const double p0[2] = {curve.x1, curve.y1}, p1[2] = {curve.x2, curve.y2};
      const double p2[2] = {curve.x3, curve.y3}, p3[2] = {curve.x4, curve.y4};
      size_t runLength = 0;
      const ClipVertex* e = RunEnd(v, runLength);
      double w = v->curveT;
      const bool fromStart = (cx == p0[0] && cy == p0[1]) || At(p0[0], p0[1], r);
      const bool fromEnd = !fromStart && ((cx == p3[0] && cy == p3[1]) || At(p3[0], p3[1], r));
      // The piece continues the cubic from an end just reached when the run heads away
      // from it. Any other edge into the run is not the run's cubic (a chord the cubic
      // crosses, back to the end the run heads for; an edge of another curve or shape met
      // at a crossing; a chord of the subdivision from a crossing on it) and is drawn
      // straight: the piece starts at the run's first vertex. (A piece drawn from the
      // edge's start instead would bend away from its cubic along its whole length.)
      const bool headsBack = (fromStart && e->curveT < v->curveT) || (fromEnd && e->curveT > v->curveT);
      const bool fromCubicsEnd = (fromStart || fromEnd) && !headsBack;
      if (fromStart && !headsBack) {
        w = 0;
      } else if (fromEnd && !headsBack) {
        w = 1;
      } else if (runLength > 1 && (v->x != cx || v->y != cy)) {
        text.Pair(" L ", v->x, v->y, " ", digits, NoteNode(notes, 'L', 2));
        cx = v->x, cy = v->y;
      }
      if (runLength <= 2) {
        text.Pair(" L ", e->x, e->y, " ", digits, NoteNode(notes, 'L', 2));
        cx = e->x, cy = e->y;
        r = e;
        v = e->next;
        continue;
      }
      double d = e->curveT;
      const bool atCubicsEnd = At(p0[0], p0[1], e) || At(p3[0], p3[1], e);
      if (At(p0[0], p0[1], e)) {
        d = 0;
      } else if (At(p3[0], p3[1], e)) {
        d = 1;
      }
      const bool backward = w > d;
      // A run that goes on to the end of its cubic it heads for (the vertex after it stands
      // there) is drawn as far as its last vertex's parameter, then straight to that end.
      // Any other run ends where the outline turns away from the cubic, and its piece runs
      // between the parameters of its two vertices' own places on the cubic: the tag of a
      // crossing, or of a control point the subdivision emitted, may lie far along the
      // cubic from the vertex, and the piece would then end (or start out) there.
      const ClipVertex* const after = e->next != nullptr ? e->next : closing ? first : nullptr;
      const bool ontoCubicsEnd = after != nullptr && (backward ? At(p0[0], p0[1], after) : At(p3[0], p3[1], after));
      if (!fromCubicsEnd) w = parameters.Of(v->curveIndex, v->x, v->y, v->curveT);
      if (!atCubicsEnd && !ontoCubicsEnd) d = parameters.Of(e->curveIndex, e->x, e->y, e->curveT);
      if (backward ? d > w : d < w) d = w;
      if (backward) {
        text.WrittenTo(WriteCurvePiece(text.At(kCurveRoom), 1 - w, 1 - d, p3, p2, p1, p0, cx, cy, digits,
                                       NoteNode(notes, 'C', 6)));
      } else {
        text.WrittenTo(
            WriteCurvePiece(text.At(kCurveRoom), w, d, p0, p1, p2, p3, cx, cy, digits, NoteNode(notes, 'C', 6)));
      }
      r = e->next;
      v = e->next;
    }
    if (closing) {
      if (cx != first->x || cy != first->y) text.Pair(" L ", first->x, first->y, " ", digits, NoteNode(notes, 'L', 2));
      text.Text(" Z ");
      NoteNode(notes, 'Z', 0);
    }
  }
  text.Flush();
  if (notes != nullptr) notes->written = out.size();
  return out;
}

std::string& PathTextCodec::WriteFittedContours(std::string& out, ClipVertex* chain, bool fitting) {
  BlockWriter text(out);
  for (ClipVertex* first = chain; first != nullptr; first = first->nextContour) {
    if (!fitting) {
      text.Pair(" M ", first->x, first->y, " ", kOffsetDigits);
      for (ClipVertex* v = first->next; v != nullptr && v != first; v = v->next)
        text.Pair(" L ", v->x, v->y, " ", kOffsetDigits);
      text.Text(" Z ");
      continue;
    }
    mEngine.CloseContour(first, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(first->contourNumber));
    text.Pair(" M ", first->x, first->y, " ", kOffsetDigits);
    double cx = first->x, cy = first->y;
    const ClipVertex* v = IsCurveVertex(first) ? first : first->next;
    for (size_t guard = ContourLength(first) + 1; v != nullptr && guard > 0; --guard) {
      if (!IsCurveVertex(v)) {
        if (v->x != cx || v->y != cy) {
          text.Pair(" L ", v->x, v->y, " ", kOffsetDigits);
          cx = v->x, cy = v->y;
        }
        v = v->next;
        continue;
      }
      size_t runLength = 0;
      const ClipVertex* e = RunEnd(v, runLength);
      const ClipVertex* f = e;
      if (runLength > 1 && e->next != nullptr && !(e->next->curveIndex > 0 && e->next->curveIndex != v->curveIndex))
        f = e->next;
      if (f == v || f == v->next) {
        text.Pair(" L ", f->x, f->y, " ", kOffsetDigits);
        cx = f->x, cy = f->y;
      } else {
        if (mSubdivider == nullptr) mSubdivider = std::make_unique<CurveSubdivider>();
        CurveSubdivider* const fitter = mSubdivider.get();
        fitter->Clear();
        for (const ClipVertex* c = v;; c = c->next) {
          fitter->mFitInput.push_back({c->x, c->y});
          if (c == f) break;
        }
        fitter->FitCubics(kFitError);
        const auto& points = fitter->mFitOutput;
        for (size_t i = 0; i + 3 < points.size(); i += 4) {
          const auto &p1 = points[i + 1], &p2 = points[i + 2], &p3 = points[i + 3];
          if (p1.x == p2.x && p1.y == p2.y && p2.x == p3.x && p2.y == p3.y) {
            text.Pair(" L ", p3.x, p3.y, ", ", kOffsetDigits);
            text.Text(" ");
          } else {
            text.Pair(" C ", p1.x, p1.y, ", ", kOffsetDigits);
            text.Pair(" ", p2.x, p2.y, ", ", kOffsetDigits);
            text.Pair(" ", p3.x, p3.y, ", ", kOffsetDigits);
            text.Text(" ");
          }
          cx = p3.x, cy = p3.y;
        }
      }
      v = e->next;
    }
    if (cx != first->x || cy != first->y) text.Pair(" L ", first->x, first->y, ", ", kOffsetDigits);
    text.Text(" Z ");
  }
  text.Flush();
  return out;
}
