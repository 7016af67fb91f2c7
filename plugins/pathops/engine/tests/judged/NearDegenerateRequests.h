// A near-degenerate case run as a host runs it and judged: the first request on its
// operands, and, where the case feeds answers back, a second request on them as the host
// takes them back (a slice piece in the six-digit form it is answered in, at its own
// origin, put back by its offsets; the weld's answer put back by the group's offset).
#pragma once

#include <string>
#include <vector>

#include "NearDegenerateOperands.h"

namespace pathops_judged {

// Every failure of the case, none when it is sound. In each request, two operands are
// welded and sliced, three welded, in both orders, each answer judged exactly against
// the operands the engine was handed; a weld of three is also held to the pairwise fold
// of its operands (the first two welded, then the third with them) within the accuracy
// of both. Each failure names the case, the request, the operation and the order, with
// the operands and the answer.
std::vector<std::string> NearDegenerateFailures(const NearDegenerateCase& nearCase);

}  // namespace pathops_judged
