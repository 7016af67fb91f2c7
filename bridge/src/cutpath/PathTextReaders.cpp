// One scanner serves the three readers; they differ in what a move and a curve append.
#include "cutpath/PathTextReaders.h"

#include "device/DeviceTextHelpers.h"
#include "util/CubicBezierFlattener.h"

namespace nb = NativeModel::Bridge;

namespace {

// The readers below fill this by position, so the field order must match theirs.
// longPieceSplitting and tolerance have an effect only when flattenCurves is on.
struct ReadOptions {
  bool flattenCurves = false;
  int32_t moveKind = nb::DVT_MOVE_TO;
  bool longPieceSplitting = true;
  double tolerance = 0.0;
};

// Walks the text once, one command step per loop pass, carrying the current position and the start
// of the subpath from step to step.
PathPointList ReadPathText(const std::string& text, const ReadOptions& options) {
  PathPointList points;
  CubicBezierFlattener flattener;
  if (options.flattenCurves) flattener.SetDistanceTolerance(options.tolerance);

  char command = 'M';
  PathPoint current{nb::DVT_LINE_TO, 0.0, 0.0};
  PathPoint subpathStart = current;
  const size_t end = text.size();
  size_t position = 0;
  const auto number = [&] { return ParseSVGNumber(text, position); };
  const auto append = [&](int32_t kind, double x, double y) { points.push_back({kind, x, y}); };

  while (position < end) {
    const size_t stepStart = position;
    if (const char letter = NextSVGPathCommand(text, position, end)) {
      command = letter;
    } else if (position >= end) {
      break;  // only blanks and commas were left
    }
    switch (command) {
      case 'M': {
        // The numbers go into locals in turn because C++ leaves the evaluation order of function
        // arguments open; two number() calls inside append could swap x and y.
        const double x = number();
        const double y = number();
        append(options.moveKind, x, y);
        current = subpathStart = {nb::DVT_LINE_TO, x, y};
        // Further pairs draw lines: "M 10 20 30 40" moves to (10, 20), then adds a line to (30,
        // 40).
        command = 'L';
        break;
      }
      case 'L': {
        const double x = number();
        const double y = number();
        append(nb::DVT_LINE_TO, x, y);
        current = {nb::DVT_LINE_TO, x, y};
        break;
      }
      // H and V read one number and keep the other coordinate: from (10, 20), "H 30" gives (30,
      // 20).
      case 'H':
        current.x = number();
        append(nb::DVT_LINE_TO, current.x, current.y);
        break;
      case 'V':
        current.y = number();
        append(nb::DVT_LINE_TO, current.x, current.y);
        break;
      case 'C': {
        const double x1 = number();
        const double y1 = number();
        const double x2 = number();
        const double y2 = number();
        const double x = number();
        const double y = number();
        if (options.flattenCurves) {
          // One flattener serves the whole text, so the points of an earlier curve must go first
          // or they would be appended again.
          flattener.Clear();
          flattener.RecursiveSubdivide(0, options.longPieceSplitting, current.x, current.y, x1, y1, x2, y2, x, y);
          for (const _POINTDOUBLE& p : flattener.points) append(nb::DVT_LINE_TO, p.x, p.y);
          append(nb::DVT_LINE_TO, x, y);
        } else {
          append(nb::DVT_CURVE_TO, x1, y1);
          append(nb::DVT_CURVE_TO, x2, y2);
          append(nb::DVT_CURVE_TO, x, y);
        }
        current = {nb::DVT_LINE_TO, x, y};
        break;
      }
      case 'Z':
      case 'z':
        // Closing adds a line only when the tool is elsewhere: after "M 0 0 L 10 0 L 10 10" it
        // adds (0, 0), but nothing if the last line already ended there.
        if (!SamePosition(current, subpathStart)) append(nb::DVT_LINE_TO, subpathStart.x, subpathStart.y);
        current = subpathStart;
        break;
      default: break;  // an uninterpreted command: its numbers go by one step at a time
    }
    // Guarantees progress: when neither the command search nor a number moved the position, one
    // character is skipped, so the loop ends on any text.
    if (position == stepStart) ++position;
  }
  return points;
}

}  // namespace

PathPointList ReadPathPoints(const std::string& text) { return ReadPathText(text, ReadOptions{}); }

PathPointList ReadFlattenedPathPoints(const std::string& text, double tolerance) {
  return ReadPathText(text, ReadOptions{true, nb::DVT_MOVE_TO, true, tolerance});
}

PathPointList ReadFlattenedPiecePoints(const std::string& piece, double tolerance, bool longPieceSplitting) {
  return ReadPathText(piece, ReadOptions{true, nb::DVT_LINE_TO, longPieceSplitting, tolerance});
}
