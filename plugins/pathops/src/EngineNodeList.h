// The placed inputs handed to the path engine as nodes rather than as text: each number
// is what the engine's reader makes of the text the plugin would write for it (the
// shortest fixed-point text that reads back as the double, which that reader, with its
// own rounding of fractional digits, does not always read back as the double). So the
// engine makes of the nodes what it made of the text, to the bit.
#pragma once

#include <vector>

#include "PathTextCodec.h"
#include "util/SVGParser.h"

// ReadPathNumber of WriteRoundTripFixed's text of value.
double EngineReadingOf(double value);

// The nodes of PlacedPathText(nodes, dx, dy, PathNumberForm::kRoundTrip) as the engine
// reads that text: a move, a cubic and a close as they are, any other node a line to its
// end.
PathNodeList EngineNodeList(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy);
