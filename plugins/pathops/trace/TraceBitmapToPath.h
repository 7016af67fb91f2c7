// Bitmap tracing: a black-and-white bitmap in, its outlines (holes included) out as
// absolute SVG path data with whole-number coordinates, one unit per pixel.
#pragma once

#include <string>

namespace pathops::trace {

// `bitmap` holds width × height characters, row after row; "1" is black, anything
// else white (missing characters count as white). Turd size, turn policy, alpha max
// and optimisation tolerance are the tracer's parameters. A width or height at or
// below zero, or a bitmap without black areas larger than the turd size, gives "".
std::string TraceBitmapToPath(int width, int height, const std::string& bitmap, int turdSize, int turnPolicy,
                              double alphaMax, double optTolerance);

}  // namespace pathops::trace
