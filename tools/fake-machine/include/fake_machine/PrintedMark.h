// A registration mark printed on the material under the fake machine's edge sensor: a
// rectangular frame of printed line, placed on the mat turned, scaled and moved away
// from where the host meant to print it. The edge-scan command (0xE2) travels from the
// head's position towards the requested point and reports the first place where the
// sensor passes from paper onto ink.
//
// Coordinates are inches on the mat, x to the right and y downwards. A point (u, v) of
// the mark's own frame (0 <= u <= width, 0 <= v <= height) lies on the mat at
// corner + shift + R(degrees) · (scaleX · u, scaleY · v).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fake_machine {

struct MarkPoint {
  double x = 0.0;
  double y = 0.0;
};

struct PrintedMarkShape {
  MarkPoint corner;    // the outer top-left corner the host asked for
  double width = 0.0;  // outer size of the frame
  double height = 0.0;
  double lineWidth = 0.0;
};

struct PrintedMarkPlacement {
  double degrees = 0.0;  // clockwise on the mat, y being downwards
  double scaleX = 1.0;
  double scaleY = 1.0;
  MarkPoint shift;
};

class PrintedMark {
 public:
  PrintedMark(PrintedMarkShape shape, PrintedMarkPlacement placement);

  // Where a point of the mark's frame lies on the mat.
  MarkPoint Place(double u, double v) const;
  // The first edge from paper onto ink on the way from `from` to `to`; none when the
  // sensor stays on paper or only leaves ink.
  std::optional<MarkPoint> FirstEdge(const MarkPoint& from, const MarkPoint& to) const;

  // The edge-scan reply payload for a request (opcode, target x and y as big-endian
  // floats, mode) with the head at `head`: the edge count (0 or 1), a status byte and
  // one point (zeros when no edge was seen). `familyStatus` puts the later families'
  // scan-status byte in front of the edge count.
  std::vector<uint8_t> AnswerEdgeScan(const std::vector<uint8_t>& request, const MarkPoint& head,
                                      bool familyStatus) const;

 private:
  MarkPoint Local(const MarkPoint& p) const;

  PrintedMarkShape mShape;
  PrintedMarkPlacement mPlacement;
  double mCos;
  double mSin;
};

// The control line "mark X Y WIDTH HEIGHT LINE [DEGREES SCALEX SCALEY DX DY]" (inches,
// the outer frame as the host meant it, then how it came out of the printer): the mark
// it describes, or none for "mark none". `known` is false for any other line and for
// a mark line it cannot read (too few numbers, no frame left inside its line).
std::optional<PrintedMark> PrintedMarkFromLine(const std::string& line, bool& known);

}  // namespace fake_machine
