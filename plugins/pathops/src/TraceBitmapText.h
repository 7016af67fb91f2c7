// The tracer's bitmap text from the host's packed one-bit image: "1" or "0" per pixel,
// row after row.
#pragma once

#include <string>

#include "NativePathOperation.pb.h"

// Throws CommonError* status 10 when the image has more pixels than the tracer takes
// (pathops::trace::kMaxTracePixels) or the words do not cover every pixel.
std::string TraceBitmapText(const NativePathOperation::TraceImageData& data);
