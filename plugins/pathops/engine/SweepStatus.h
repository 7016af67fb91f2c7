// The intersection sweep's status: its active segments in their order along the sweep
// line (OrderedTree.h).
#pragma once

#include "OrderedTree.h"

struct SweepSegment;
using SweepStatus = OrderedTree<SweepSegment, false>;
