// Reader of SVG path data into the contours of the path model.
//
// A subset of the path syntax: M, L, C, Q and Z in either case, every coordinate
// absolute (a lowercase letter reads exactly as its uppercase form), numbers separated
// by blanks only (space, tab, line feed, carriage return; a comma is not a separator).
// A quadratic segment becomes the equivalent cubic. H, V and S fail the parse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/SVGPath.h"

// One node as ParseSVGPath reads it, without the model's node around it: 'M', 'L', 'C'
// (a quadratic as its cubic) or 'Z'; where it starts and ends (a close ends where its
// contour's first drawn node starts); a curve's control points, (0, 0) for the others;
// and whether it is the first node of one of ParseSVGPath's contours.
struct _SVGPathDataNode {
  char action = '\0';
  _POINTDOUBLE start;
  _POINTDOUBLE end;
  _POINTDOUBLE control1;
  _POINTDOUBLE control2;
  bool firstOfContour = false;
};

// The form of a path text as ReadPathNodes found it. Simple: every command letter an
// absolute M, L, C or Z, no curve first nor right after a close, and spaces the only
// blanks. In that form SVGPathUtil's command loop takes the same commands, from the
// same number runs read as the same values (but for its reading of magnitudes below
// 1e-4 as 0), and curves from the same start points.
struct _SVGPathTextForm {
  bool simple = true;
};

class _SVGParser {
 public:
  _SVGParser() = default;
  ~_SVGParser() = default;

  // Appends the contours read to contours (not cleared first); the caller owns them.
  // False when the text is not fully read; the contours completed before the failing
  // point stay appended, the unfinished one is discarded.
  static bool ParseSVGPath(const std::string& text, std::vector<_SVGContour*>& contours);
  // The nodes ParseSVGPath would put in its contours, in their order, appended to nodes
  // (not cleared first); failing as it fails, with the same contours kept.
  static bool ReadPathNodes(const std::string& text, std::vector<_SVGPathDataNode>& nodes);
  // The same, noting the text's form on the way (for a text not fully read, of the part
  // read).
  static bool ReadPathNodes(const std::string& text, std::vector<_SVGPathDataNode>& nodes, _SVGPathTextForm& form);

  // First index at or after pos that is not blank, or the text's length.
  static unsigned long ReadToNonWhiteSpace(const std::string& text, unsigned long pos);
  // True when the character at pos is one of the command letters CHLMQSVZ in either case.
  static bool IsAtValidSVGAction(const std::string& text, unsigned long pos);
  // Number of values the command letter at pos takes, or -1.
  static int16_t NumberOfPointsForAction(const std::string& text, unsigned long pos);
  // True when the character at pos can start a number: "-", "." or a digit.
  static bool IsAtNumericValue(const std::string& text, unsigned long pos);
  // Reads the run of ".-0123456789e" at pos (and a "+" right after an "e"); its longest leading decimal number is the
  // value and the rest of the run is skipped. next is the index after the run.
  static bool ReadNumericValue(const std::string& text, unsigned long pos, double& value, unsigned long& next);
  // True for null or a node that draws (line-to or curve-to).
  static bool IsValidPathStartNode(const _SVGNode* node);
};
