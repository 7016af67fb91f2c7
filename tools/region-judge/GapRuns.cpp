/*
 * Each operand edge keeps one run, for the gap above it. Follow leaves the run open while the
 * neighbour and the fill stay the same; a change closes it as one trapezoid added to the edge's
 * sum. Calls for an edge must come in order of x, since a run's width is taken from its start.
 */
#include "GapRuns.h"

namespace region_judge {

void GapRuns::Follow(uint32_t e, uint32_t above, bool filled, long double x, const EdgeHeights& heights) {
  Run& run = mRuns[e];
  if (run.started && run.above == above && run.filled == filled) return;
  if (run.started) Close(e, x, heights);
  run.above = above;
  run.filled = filled;
  // Edges on one line bound no area, whatever their computed heights say.
  run.measured = filled && above != kNone && !OnOneLine(mEdges[e], mEdges[above]);
  run.start = x;
  run.started = true;
}

void GapRuns::End(uint32_t e, long double x, const EdgeHeights& heights) {
  if (mRuns[e].started) Close(e, x, heights);
  mRuns[e].started = false;
}

void GapRuns::Close(uint32_t e, long double x, const EdgeHeights& heights) {
  const Run& run = mRuns[e];
  if (!run.measured) return;
  const long double gapAtStart = heights.At(run.above, run.start) - heights.At(e, run.start);
  const long double gapAtEnd = heights.At(run.above, x) - heights.At(e, x);
  // A run from x 2 to 6 with gaps 1 and 3 adds 4 * (1 + 3) / 2 = 8.
  mRuns[e].sum += (x - run.start) * (gapAtStart + gapAtEnd) / 2;
}

long double GapRuns::Area() const {
  long double area = 0;
  for (const Run& run : mRuns) area += run.sum;
  return area;
}

}  // namespace region_judge
