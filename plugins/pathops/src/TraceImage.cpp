// The trace-image handler: the request's packed one-bit image to outline path data.
#include <cstdint>

#include "PathOperation.h"
#include "trace/TraceBitmapToPath.h"
#include "util/CommonError.h"
#include "util/KelvoLog.h"

namespace {

// The host packs 31 pixels into each int32 word, keeping clear of the sign bit.
constexpr int64_t kPixelsPerWord = 31;

// "1" or "0" per pixel, row after row, from the packed words. The caller has checked
// that the words cover every pixel.
std::string BitmapText(const NativePathOperation::TraceImageData& data, int64_t pixelCount) {
  std::string text(static_cast<size_t>(pixelCount), '0');
  for (int64_t i = 0; i < pixelCount; ++i) {
    const uint32_t word = static_cast<uint32_t>(data.image_data(static_cast<int>(i / kPixelsPerWord)));
    if ((word >> (i % kPixelsPerWord)) & 1u) text[static_cast<size_t>(i)] = '1';
  }
  return text;
}

}  // namespace

void PathOperation::TraceImage(const NativePathOperation::TraceImageData& data, std::string& fxg) {
  KELVO_LOG(mLogName, TRACE) << "--> "
                             << "TraceImage";
  // Computed in 64 bits: two int32 sides can multiply beyond the int32 range. A side
  // at or below zero is an image without pixels.
  const int64_t width = data.image_width();
  const int64_t height = data.image_height();
  const int64_t pixelCount = (width > 0 && height > 0) ? width * height : 0;
  const int64_t wordsNeeded = (pixelCount + kPixelsPerWord - 1) / kPixelsPerWord;
  if (data.image_data_size() < wordsNeeded) {
    common_throw_error(kCommonStatusInvalidParameter, "TraceImage: image data is shorter than the image size", "");
  }
  const std::string bitmap = BitmapText(data, pixelCount);

  KELVO_LOG(mLogName, TRACE) << "::TraceImageJava";
  KELVO_LOG(mLogName, TRACE) << "\t" << data.image_width() << ", " << data.image_height();
  KELVO_LOG(mLogName, TRACE) << "\t" << bitmap;
  KELVO_LOG(mLogName, TRACE) << "\t" << data.turd_size();
  KELVO_LOG(mLogName, TRACE) << "\t" << data.alpha_max() << ", " << data.opp_tolerance();
  KELVO_LOG(mLogName, TRACE) << "\t" << data.turn_policy();

  fxg = pathops::trace::TraceBitmapToPath(data.image_width(), data.image_height(), bitmap, data.turd_size(),
                                          data.turn_policy(), static_cast<double>(data.alpha_max()),
                                          data.opp_tolerance());
  KELVO_LOG(mLogName, TRACE) << "<-- "
                             << "TraceImage";
}
