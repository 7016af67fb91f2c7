// Bitmap tracing: a black-and-white bitmap in, its outlines (holes included) out as
// absolute SVG path data with whole-number coordinates, one unit per pixel.
#pragma once

#include <cstdint>
#include <string>

namespace pathops::trace {

// The largest bitmap traced: 2^28 pixels, 16384 × 16384. Its text takes a byte per
// pixel and the tracer's raster and working copies several bits more, so a bitmap
// this large already costs the better part of a gigabyte.
inline constexpr int64_t kMaxTracePixels = int64_t(1) << 28;

// `bitmap` holds width × height characters, row after row; "1" is black, anything
// else white (missing characters count as white). Turd size, turn policy, alpha max
// and optimisation tolerance are the tracer's parameters. A width or height at or
// below zero, or a bitmap without black areas larger than the turd size, gives "".
// More than kMaxTracePixels pixels throws std::length_error before anything is sized.
std::string TraceBitmapToPath(int width, int height, const std::string& bitmap, int turdSize, int turnPolicy,
                              double alphaMax, double optTolerance);

}  // namespace pathops::trace
