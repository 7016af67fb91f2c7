// Packing the bitmap for the tracer, running it and writing its outlines.
#include "TraceBitmapToPath.h"

#include <potracelib.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "TraceSVGWriter.h"

namespace pathops::trace {
namespace {

// The tracer's raster word; its width is that of the linked library's build.
constexpr int kWordBits = static_cast<int>(sizeof(potrace_word) * CHAR_BIT);
// Shifted right by a column's remainder, this gives that pixel's bit, so column 0 of a word lands
// in its top bit.
constexpr potrace_word kHighBit = potrace_word(1) << (kWordBits - 1);

struct ParamDeleter {
  void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct StateDeleter {
  void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};

}  // namespace

std::string TraceBitmapToPath(int width, int height, const std::string& bitmap, int turdSize, int turnPolicy,
                              double alphaMax, double optTolerance) {
  if (width <= 0 || height <= 0) return std::string();
  // The product is taken in 64 bits, since 65536 × 65536 already overflows a 32-bit int.
  if (int64_t(width) * height > kMaxTracePixels) throw std::length_error("bitmap too large to trace");

  // Rows in whole words, line 0 first, the leftmost pixel in the most significant bit.
  const size_t wordsPerRow = (static_cast<size_t>(width) + kWordBits - 1) / kWordBits;
  // Zero-filled, so pixels past the end of a short bitmap and the spare bits after a row's last
  // column stay white.
  std::vector<potrace_word> map(wordsPerRow * static_cast<size_t>(height), 0);
  for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
    const size_t rowStart = row * static_cast<size_t>(width);
    for (size_t column = 0; column < static_cast<size_t>(width); ++column) {
      const size_t i = rowStart + column;
      if (i < bitmap.size() && bitmap[i] == '1') {
        // With 64-bit words, column 70 falls in word 70 / 64 = 1 of its row, 70 % 64 = 6 places
        // below the top bit.
        map[row * wordsPerRow + column / kWordBits] |= kHighBit >> (column % kWordBits);
      }
    }
  }
  potrace_bitmap_t raster;
  raster.w = width;
  raster.h = height;
  raster.dy = static_cast<int>(wordsPerRow);
  // Borrowed, not copied: map must keep its storage until potrace_trace has returned.
  raster.map = map.data();

  std::unique_ptr<potrace_param_t, ParamDeleter> param(potrace_param_default());
  if (!param) return std::string();
  param->turdsize = turdSize;
  param->turnpolicy = turnPolicy;
  param->alphamax = alphaMax;
  param->opticurve = 1;
  param->opttolerance = optTolerance;
  param->progress.callback = nullptr;

  std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(param.get(), &raster));
  if (!state) return std::string();
  TraceSVGWriter writer;
  // The path list belongs to state, so the text is written before state goes out of scope and
  // frees it.
  writer.WritePathTree(state->plist);
  return writer.Text();
}

}  // namespace pathops::trace
