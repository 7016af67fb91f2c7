// Unpacking of the host's one-bit images, shared by the trace request and the plain
// trace operation.
#include "TraceBitmapText.h"

#include <cstdint>

#include "trace/TraceBitmapToPath.h"
#include "util/CommonError.h"

namespace {

// The host packs 31 pixels into each int32 word, keeping clear of the sign bit.
constexpr int64_t kPixelsPerWord = 31;

}  // namespace

std::string TraceBitmapText(const NativePathOperation::TraceImageData& data) {
  // Computed in 64 bits: two int32 sides can multiply beyond the int32 range. A side
  // at or below zero is an image without pixels.
  const int64_t width = data.image_width();
  const int64_t height = data.image_height();
  const int64_t pixelCount = (width > 0 && height > 0) ? width * height : 0;
  // Checked before the words: whatever the request carries, nothing larger is sized.
  if (pixelCount > pathops::trace::kMaxTracePixels) {
    common_throw_error(
        kCommonStatusInvalidParameter,
        "TraceImage: the image is larger than " + std::to_string(pathops::trace::kMaxTracePixels) + " pixels", "");
  }
  const int64_t wordsNeeded = (pixelCount + kPixelsPerWord - 1) / kPixelsPerWord;
  if (data.image_data_size() < wordsNeeded) {
    common_throw_error(kCommonStatusInvalidParameter, "TraceImage: image data is shorter than the image size", "");
  }
  std::string text(static_cast<size_t>(pixelCount), '0');
  for (int64_t i = 0; i < pixelCount; ++i) {
    const uint32_t word = static_cast<uint32_t>(data.image_data(static_cast<int>(i / kPixelsPerWord)));
    if ((word >> (i % kPixelsPerWord)) & 1u) text[static_cast<size_t>(i)] = '1';
  }
  return text;
}
