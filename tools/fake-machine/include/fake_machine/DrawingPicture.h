// What the fake machine drew, for a person to look at: the blade's strokes from the
// vectors the drawing buffer took (DrawingFifo.h), their extent in the machine's own
// units (inches on the mat), a one-line summary and an SVG picture.
//
// A move carries the head without cutting; every other vector kind cuts from where the
// head was to its point. The head starts at the mat's origin, so a cut before any move
// starts there.
#pragma once

#include <string>
#include <vector>

#include "fake_machine/DrawingFifo.h"

namespace fake_machine {

// The box around every cut stroke, both ends of each; empty when nothing was cut.
struct DrawingExtent {
  int vectors = 0;  // every vector taken, moves included
  int moves = 0;
  int cuts = 0;
  bool empty = true;
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;

  float Width() const { return maxX - minX; }
  float Height() const { return maxY - minY; }
};

DrawingExtent ExtentOf(const std::vector<DrawnVector>& drawn);

// "drew 130 vectors (3 moves, 127 cuts) from x 0.5 y 0.5 to x 3 y 1.5 in: 2.5 x 1 in"
std::string DrawingSummary(const std::vector<DrawnVector>& drawn);

// A picture of the mat's corner the strokes lie in, one user unit an inch, y down as on
// the mat: cuts as solid black lines, moves as thin dashed grey ones.
std::string DrawingSvg(const std::vector<DrawnVector>& drawn);

}  // namespace fake_machine
