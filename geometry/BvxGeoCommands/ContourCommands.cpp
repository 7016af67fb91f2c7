// The nineteen contour commands: count, extract, evaluate, measure, edit and intersect one
// contour given as SVG path data. Contour parameters run from 0 to 1 over the whole
// contour, each curve taking an equal share.
#include <string>
#include <vector>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/RunChecks.h"
#include "BvxPath/ParameterRange.h"
#include "BvxPrimitive/NumberText.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxSVGPath/SVGPathData.h"

namespace bvx::command_groups {

namespace {

// Shared by the two split commands, so that their --separate flags read alike in the help.
constexpr const char* separateHelp = "Emit split contours separately, each on their own line";

// The pieces of a split: one line of path data joined by blanks, or one line each.
void printPieces(const std::vector<std::string>& pieces, bool separately) {
  // Pieces "A" and "B" come out as two lines here and as the single line "A B" in the other
  // branch. With no pieces this branch prints nothing at all.
  if (separately) {
    for (const std::string& piece : pieces) printLine(piece);
  } else {
    // The blank between pieces and the closing line feed are the default arguments of
    // Stream::print. The terminator is written even for an empty list, which therefore gives one
    // empty line.
    Commands::outputStream().print(pieces);
  }
}

// The pattern of every command in this group: the fields are the arguments, configuration() binds
// them by member pointer to their names and help, and run() reads them once the parser has filled
// them in. The order of the positional entries in configuration() is the order of the words on the
// command line, not that of the fields.
struct ContourCurveCount final : ParsableCommand {
  Contour contour;

  // The configuration is built on the first call and lives until the process ends.
  // contourCommands() hands out its address, so it must stay a static object and never become a
  // returned temporary.
  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourCurveCount>(
        "ContourCurveCount", "Finds the number of curves in a contour",
        {positional(&ContourCurveCount::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(std::to_string(contour.curveCount())); }
};

struct ContourCurve final : ParsableCommand {
  // Kept in 64 bits so that the range check in run() sees the number as it was given. Narrowed
  // first, 4294967296 would wrap to 0 in a 32-bit int and pass for the first curve.
  std::int64_t index = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourCurve>(
        "ContourCurve", "Extracts a curve from a contour",
        {positional(&ContourCurve::index, "index", "Index of the curve of interest in the contour"),
         positional(&ContourCurve::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override {
    // Indices count from 0: a contour of three curves takes 0, 1 and 2, and refuses -1 and 3. A
    // contour without curves refuses every index. The check must come before the cast to int
    // below.
    if (index < 0 || index >= contour.curveCount()) throw CommandError("indexOutOfRange");
    printLine(argumentText(contour.curve(static_cast<int>(index))));
  }
};

struct ContourCurves final : ParsableCommand {
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourCurves>(
        "ContourCurves", "Extracts all curves from a contour, printing each on its own line",
        {positional(&ContourCurves::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override {
    // The line number, counted from 0, is the index contour-curve takes for the same curve, as
    // long as curves() and curve() count alike. A contour without curves prints nothing and still
    // succeeds.
    for (const Curve& curve : contour.curves()) printLine(argumentText(curve));
  }
};

struct ContourValue final : ParsableCommand {
  double t = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourValue>(
        "ContourValue", "Evaluate the contour at a location on it",
        {positional(&ContourValue::t, "t",
                    "A value in the range 0...1 for which to calculate the contour sample point. "
                    "Values outside the 0...1 range result in points on the extended contour"),
         positional(&ContourValue::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  // No range check on t: a value outside 0...1 is a valid request for a point on the extended
  // contour.
  void run() override { printLine(argumentText(contour.value(t))); }
};

struct ContourBounds final : ParsableCommand {
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourBounds>(
        "ContourBounds", "Calculate the axis-aligned bounding box of a contour",
        {positional(&ContourBounds::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(contour.bounds())); }
};

struct ContourLength final : ParsableCommand {
  // The two defaults span the whole contour, so leaving out both options measures its full length.
  double ts = 0.0;
  double te = 1.0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourLength>(
        "ContourLength", "Calculate the length of an interval of a contour",
        {option(&ContourLength::ts, "ts", shortName('s'),
                "Contour parameter value to begin length measurement. Values outside 0...1 "
                "indicate the length is to be calculated of portions of the extended contour"),
         option(&ContourLength::te, "te", shortName('e'),
                "Contour parameter value to end length measurement. Values outside 0...1 "
                "indicate the length is to be calculated of portions of the extended contour"),
         positional(&ContourLength::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override {
    // As curve-length: the sign tells the direction of measurement.
    requireOrderable(ts, "ts");
    // Both ends are checked before they are compared. fmin and fmax drop a NaN and return their
    // other operand, so an unnoticed NaN for ts with te at 1 would quietly measure from 1 to 1.
    requireOrderable(te, "te");
    // The range is built from the lower end to the upper one, whichever way the caller named them;
    // the direction is put back in the next step. For ts 0.75 and te 0.25 the range is 0.25 to
    // 0.75.
    const double length = contour.length(ParameterRange(std::fmin(ts, te), std::fmax(ts, te)));
    // Measuring forwards gives a positive number and backwards its negative: if the stretch from
    // 0.25 to 0.75 is 10 long, ts 0.25 with te 0.75 prints 10, and the two swapped print -10.
    printLine(argumentText(ts < te ? length : -length));
  }
};

// Walks from the reference parameter t by a signed distance and prints the parameter reached, not
// a point. Passing that number to contour-value gives the coordinates.
struct ContourPointAlong final : ParsableCommand {
  double distance = 0;
  double t = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourPointAlong>(
        "ContourPointAlong",
        "Calculate the contour parameter value of a point on a contour which is found at a "
        "spacial distance along the contour from a reference point on it",
        {positional(&ContourPointAlong::distance, "distance",
                    "The spacial distance along the contour from the reference point to find. "
                    "Pass a positive value to refer to the point whose contour parameter is "
                    "larger than the contour parameter of the reference point, and a negative "
                    "value to refer to the point whose contour parameter is smaller than the "
                    "contour parameter of the reference point"),
         positional(&ContourPointAlong::t, "t",
                    "The contour parameter of the reference point on the contour that the "
                    "desired distance should be measured from"),
         positional(&ContourPointAlong::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override {
    // Distance and parameter are both checked before the search starts, so the engine call below
    // is not reached when either check throws.
    requireFinite(distance, "distance");
    requireFinite(t, "t");
    // The search is numeric, to the engine's default absolute tolerance; the printed parameter is
    // therefore an approximation that callers should not compare for exact equality.
    printLine(argumentText(contour.pointAlongContour(distance, t, defaultAbsoluteTolerance)));
  }
};

struct ContourArea final : ParsableCommand {
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourArea>(
        "ContourArea", "Area of the region covered by a contour",
        {positional(&ContourArea::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  // The engine's value is printed as it comes: no absolute value is taken here, so a sign, if
  // there is one, reaches the caller.
  void run() override { printLine(argumentText(contour.area())); }
};

struct ContourWinding final : ParsableCommand {
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourWinding>(
        "ContourWinding",
        "Winding of a contour as viewed from above with +x pointing to the right and +y "
        "pointing down",
        {positional(&ContourWinding::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(contour.winding())); }
};

struct ContourTangent final : ParsableCommand {
  double t = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourTangent>(
        "ContourTangent",
        "Calculate a linear contour that is parallel to a contour at a point on it",
        {positional(&ContourTangent::t, "t",
                    "A value in the range 0...1 for the point for which to calculate the contour "
                    "tangent. Values outside the 0...1 range result in tangents on the extended "
                    "contour"),
         positional(&ContourTangent::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  // The answer is a line in the plane, printed in the same way as other geometry, rather than a
  // bare direction. As in contour-value, t may lie outside 0...1.
  void run() override { printLine(argumentText(contour.tangent(t))); }
};

struct ContourNormal final : ParsableCommand {
  double t = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourNormal>(
        "ContourNormal",
        "Calculate a linear contour that is perpendicular to a contour at a point on it",
        {positional(&ContourNormal::t, "t",
                    "A value in the range 0...1 for the point for which to calculate the contour "
                    "normal. Values outside the 0...1 range result in normals on the extended "
                    "contour"),
         positional(&ContourNormal::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(contour.normal(t))); }
};

struct ContourCurvature final : ParsableCommand {
  double t = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    // The escape stands for the Greek letter kappa, which keeps the source line itself in plain
    // ASCII.
    static const CommandConfiguration configuration = subcommand<ContourCurvature>(
        "ContourCurvature", "The curvature `\u03BA` of a contour at a point on it",
        {positional(&ContourCurvature::t, "t",
                    "A value in the range 0...1 for the point for which to calculate the "
                    "curvature. Values outside the 0...1 range result in curvatures on the "
                    "extended contour"),
         positional(&ContourCurvature::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(contour.curvature(t))); }
};

struct ContourNearestParameter final : ParsableCommand {
  Point point;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourNearestParameter>(
        "ContourNearestParameter",
        "Finds the parameter value of a contour representing the closest on-contour point to a "
        "point",
        {positional(&ContourNearestParameter::point, "point", pointHelp),
         positional(&ContourNearestParameter::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  // Prints where on the contour the closest point lies. Passing the result to contour-value gives
  // the point itself, and contour-distance tells how far away it is.
  void run() override { printLine(argumentText(contour.nearestParameter(point))); }
};

struct ContourDistance final : ParsableCommand {
  Point point;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourDistance>(
        "ContourDistance", "Determines the minimum distance from a point to a point on a contour",
        {positional(&ContourDistance::point, "point", pointHelp),
         positional(&ContourDistance::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(contour.distance(point))); }
};

struct ContourReverse final : ParsableCommand {
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourReverse>(
        "ContourReverse",
        "Reverses the winding of a contour, such that a clockwise-wound contour is returned "
        "counter-clockwise",
        {positional(&ContourReverse::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(contour.reversed())); }
};

struct ContourSplit final : ParsableCommand {
  double t = 0;
  Contour contour;
  // Without the flag both parts share one line. A caller that needs to tell them apart should ask
  // for separate lines, since path data may contain blanks of its own.
  bool separate = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourSplit>(
        "ContourSplit",
        "Splits a contour into two contours whose values combined are the same values as the "
        "contour",
        {positional(&ContourSplit::t, "t",
                    "A value in the range 0...1 where the contour split should be applied"),
         positional(&ContourSplit::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as ")),
         flag(&ContourSplit::separate, "separate", shortAndLongName('s'), separateHelp)});
    return configuration;
  }
  void run() override {
    // t is handed over as given; unlike contour-length and contour-point-along, this command makes
    // no check of its own first.
    const Contour::SplitResult parts = contour.split(t);
    // The order is fixed, a before b, in both output forms, so a caller can tell the parts apart
    // by position.
    printPieces({argumentText(parts.a), argumentText(parts.b)}, separate);
  }
};

struct ContourMultiSplit final : ParsableCommand {
  // Held as raw text because one word carries the whole list; it is taken apart in run(), not by
  // the parser. A piece that is not a number thus does not fail the command: "0.25,x,0.75" splits
  // at 0.25 and 0.75.
  std::string parameters;
  Contour contour;
  bool separate = false;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourMultiSplit>(
        "ContourMultiSplit",
        "Splits a contour into multiple contours whose values combined are the same values as "
        "the contour",
        {positional(&ContourMultiSplit::parameters, "parameters",
                    "Values in the range 0...1 where the contour splits should be applied, "
                    "separated by ','"),
         positional(&ContourMultiSplit::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as ")),
         flag(&ContourMultiSplit::separate, "separate", shortAndLongName('s'), separateHelp)});
    return configuration;
  }
  void run() override {
    std::vector<std::string> pieces;
    // Every piece between commas that reads as a number, in order; the rest are skipped.
    const std::vector<double> values = numbersBetweenCommas(parameters);
    // Each element carries more than the contour itself; only its segment is printed, in the order
    // in which split() returns them.
    for (const Contour::SplitSegment& piece : contour.split(values)) {
      pieces.push_back(argumentText(piece.segment));
    }
    // The texts are collected first because the joined form needs the whole list to place its
    // separators.
    printPieces(pieces, separate);
  }
};

struct ContourCombineCurves final : ParsableCommand {
  double t = 0;
  Contour contour;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourCombineCurves>(
        "ContourCombineCurves",
        "Combines a component curve with another component curve to form a single curve whose "
        "values are as close to the original component curve values as possible",
        {positional(&ContourCombineCurves::t, "t",
                    "The parameter where the contour combine should be applied. The curve at "
                    "the parameter and the neighbor nearest it will be combined"),
         positional(&ContourCombineCurves::contour, "contour",
                    helpEndingInFormat<Contour>("Contour of interest, as "))});
    return configuration;
  }
  void run() override {
    // Combining works on one curve and a place within it, so the parameter over the whole contour
    // is translated first. With four curves of equal share, t 0.6 lies at 0.6 * 4 = 2.4, that is
    // 0.4 into the curve with index 2. Its start is nearer than its end, so the neighbor to
    // combine with is the curve with index 1.
    printLine(argumentText(contour.combiningCurves(contour.curveParameterization(t))));
  }
};

struct ContourIntersections final : ParsableCommand {
  // Both arguments are kept as text, unlike the Contour fields of the commands above, and turned
  // into contours by firstContour() in run(). Path data with several contours or none is therefore
  // dealt with there and not by the argument parser.
  std::string a;
  std::string b;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<ContourIntersections>(
        "ContourIntersections", "Finds the points of intersection between two contours",
        {positional(&ContourIntersections::a, "a",
                    helpEndingInFormat<Contour>("First contour of interest, as ")),
         positional(&ContourIntersections::b, "b",
                    helpEndingInFormat<Contour>("Second contour of interest, as "))});
    return configuration;
  }
  void run() override {
    const Contour first = firstContour(a);
    const Contour second = firstContour(b);
    // One point is printed per intersection reported, in the order the engine gives them. Contours
    // that do not meet print nothing, and the run still succeeds, so empty output is an answer and
    // not an error.
    for (const Intersection& intersection : first.intersections(second)) {
      // The parameter t of an intersection belongs to the contour on which intersections() was
      // called, so it must be evaluated on first. Using it on second would give an unrelated
      // point.
      printLine(argumentText(first.value(intersection.t)));
    }
  }

 private:
  // The first contour of the path data, the invalid contour when it holds none.
  static Contour firstContour(const std::string& text) {
    // Contours after the first are dropped without a message: data holding two closed shapes takes
    // part with the first one alone.
    const Path path = pathFromSVGPathData(text);
    // The emptiness test must come before front(), which is undefined on an empty list. The
    // contour is returned by value because path ends with this call, and a reference into it would
    // dangle.
    return path.isEmpty() ? Contour::nan : path.contours().front();
  }
};

}  // namespace

// The entries are pointers to the commands' static configurations, so the list owns nothing and
// copying it is cheap. The order is part of the contract: the root joins this group second, right
// after the curve commands, so inserting, removing or moving an entry renumbers the commands
// behind it, those of later groups included. The comment beside each entry is its name on the
// command line; a new command needs its line here to be reachable.
Group contourCommands() {
  return {
      &ContourCurveCount::configuration(),        // contour-curve-count
      &ContourCurve::configuration(),             // contour-curve
      &ContourCurves::configuration(),            // contour-curves
      &ContourValue::configuration(),             // contour-value
      &ContourBounds::configuration(),            // contour-bounds
      &ContourLength::configuration(),            // contour-length
      &ContourPointAlong::configuration(),        // contour-point-along
      &ContourArea::configuration(),              // contour-area
      &ContourWinding::configuration(),           // contour-winding
      &ContourTangent::configuration(),           // contour-tangent
      &ContourNormal::configuration(),            // contour-normal
      &ContourCurvature::configuration(),         // contour-curvature
      &ContourNearestParameter::configuration(),  // contour-nearest-parameter
      &ContourDistance::configuration(),          // contour-distance
      &ContourReverse::configuration(),           // contour-reverse
      &ContourSplit::configuration(),             // contour-split
      &ContourMultiSplit::configuration(),        // contour-multi-split
      &ContourCombineCurves::configuration(),     // contour-combine-curves
      &ContourIntersections::configuration(),     // contour-intersections
  };
}

}  // namespace bvx::command_groups
