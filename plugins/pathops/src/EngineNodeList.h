// The placed inputs handed to the path engine as nodes rather than as text: writing each
// number's shortest text and having the engine read it again costs a good part of a
// request. The engine then reads the placed values exactly, where its text reader, with
// its own rounding of fractional digits, would have moved them by up to ~1.5e-8 of their
// fractional part: the answer stays within what the weld promises, and nearer the exact
// one.
#pragma once

#include <vector>

#include "PathTextCodec.h"
#include "util/SVGParser.h"

// The nodes of PlacedPathText(nodes, dx, dy, PathNumberForm::kRoundTrip) with the placed
// values themselves: a move, a cubic and a close as they are, any other node a line to
// its end.
PathNodeList EngineNodeList(const std::vector<_SVGPathDataNode>& nodes, double dx, double dy);
