// The tracer's bitmap text from the host's packed one-bit image: "1" or "0" per pixel,
// row after row.
#pragma once

#include <string>

#include "NativePathOperation.pb.h"

// Throws CommonError* status 10 when the words do not cover every pixel.
std::string TraceBitmapText(const NativePathOperation::TraceImageData& data);
