// The SVG texts of a composition: its mats stacked from top to bottom in list order, each
// moved down by the backing heights of the mats before it, with no gap and no horizontal
// move.
#pragma once

#include <string>

#include "BvxGraphic/Composition.h"

namespace bvx {

// Every mat's paths, stacked, as path data; the description is the same text.
std::string svgPathData(const SimpleComposition& composition);
std::string description(const SimpleComposition& composition);
// Every mat's debug path data, stacked.
std::string svgDebugPathData(const SimpleComposition& composition);
// Each mat's document groups under the group of its offset; the view box as wide as the
// widest mat and as high as all of them. Ends with one line feed.
std::string svg(const SimpleComposition& composition);
// Each mat's debug elements, moved by its offset.
std::string svgDebug(const SimpleComposition& composition);
// "mats = 2 values, graphics = 2 values": the second count is of the per-mat lists.
std::string debugDescription(const SimpleComposition& composition);

}  // namespace bvx
