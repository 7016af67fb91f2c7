// The fourteen curve commands: one Bezier curve (two for combine and intersections) in SVG
// path data, one kernel operation, its result printed in the text forms.
#include <cmath>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/RunChecks.h"
#include "BvxPath/ParameterRange.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxSVGPath/SVGTextPieces.h"

namespace bvx::command_groups {

namespace {

// The structs below share this shape: the fields hold the parsed arguments, configuration() ties
// each field to its argument through a member pointer, and run() computes from the fields and
// prints. The initial values only stand until parsing fills the fields, so run() relies on having
// been called after it.
struct CurveValue final : ParsableCommand {
  double t = 0;
  // The NaN curve is a placeholder, since the argument is declared positional without a default of
  // its own.
  Curve curve = Curve::nan;

  // The static local is built on the first call and then lives at one address until the program
  // ends. curveCommands() hands out that address, so returning a copy or a temporary here would
  // leave the group with a dangling pointer.
  static const CommandConfiguration& configuration() {
    // The order of this list is the order in which the help and usage texts show the arguments, so
    // t stands before the curve. The curve's help ends in "as " because helpEndingInFormat
    // completes the sentence with the format of the type.
    static const CommandConfiguration configuration = subcommand<CurveValue>(
        "CurveValue", "Evaluate the curve at a location on it",
        {positional(&CurveValue::t, "t",
                    "A value in the range 0...1 for which to calculate the curve sample point. "
                    "Values outside the 0...1 range result in points on the extended curve"),
         positional(&CurveValue::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  // t goes to the kernel as given, neither clamped nor checked, because the help promises points
  // on the extended curve for values outside 0...1.
  void run() override { printLine(argumentText(curve.value(t))); }
};

// The result here is a kind of curve rather than a number or a shape, so it is worded by
// canonicalTypeText; the other commands of this group print through argumentText.
struct CurveCanonicalType final : ParsableCommand {
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveCanonicalType>(
        "CurveCanonicalType",
        "Determine the canonical type of a curve (point, linear, quadratic, cubic variety)",
        {positional(&CurveCanonicalType::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(svg_text::canonicalTypeText(curve.canonicalType())); }
};

// The box follows the axes and not the curve's direction: a straight diagonal from 0,0 to 10,10
// has a box 10 wide and 10 high.
struct CurveBounds final : ParsableCommand {
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration =
        subcommand<CurveBounds>("CurveBounds", "Calculate the axis-aligned bounding box of a curve",
                                {positional(&CurveBounds::curve, "curve",
                                            helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.bounds())); }
};

// Measures between two parameters and gives the result a sign, so that swapping the two bounds
// changes only the sign.
struct CurveLength final : ParsableCommand {
  // With neither option given, the bounds 0 and 1 measure the whole curve.
  double ts = 0.0;
  double te = 1.0;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    // Both bounds are options and not positionals, so the curve may be the only argument. Each is
    // declared with shortName alone, as -s and -e.
    static const CommandConfiguration configuration = subcommand<CurveLength>(
        "CurveLength", "Calculate the length of an interval of a curve",
        {option(&CurveLength::ts, "ts", shortName('s'),
                "Curve parameter value to begin length measurement. Values outside 0...1 "
                "indicate the length is to be calculated of portions of the extended curve"),
         option(&CurveLength::te, "te", shortName('e'),
                "Curve parameter value to end length measurement. Values outside 0...1 "
                "indicate the length is to be calculated of portions of the extended curve"),
         positional(&CurveLength::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override {
    // The interval runs from the smaller bound to the larger; the sign tells the direction,
    // so equal bounds give -0.0. A NaN bound has no order and is refused.
    requireOrderable(ts, "ts");
    // Both checks must come before fmin and fmax, which ignore a NaN when the other value is a
    // number: with ts NaN and te 1, both would return 1, and an empty interval would be measured
    // without any error.
    requireOrderable(te, "te");
    // ParameterRange gets its bounds in ascending order whichever way the user gave them; the
    // direction is put back in the next step.
    const double length = curve.length(ParameterRange(std::fmin(ts, te), std::fmax(ts, te)));
    // For ts 0.75 and te 0.25 the interval measured is 0.25...0.75, and its length is printed
    // negated because ts is not below te.
    printLine(argumentText(ts < te ? length : -length));
  }
};

// Answers with a curve parameter and not a point; passing that parameter to CurveValue with the
// same curve gives the point itself.
struct CurvePointAlong final : ParsableCommand {
  double distance = 0;
  double t = 0;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    // The distance comes first and t second. Both are plain numbers, so swapping them in this list
    // would still parse and would silently change the meaning of existing command lines.
    static const CommandConfiguration configuration = subcommand<CurvePointAlong>(
        "CurvePointAlong",
        "Calculate the curve parameter value of a point on a curve which is found at a spacial "
        "distance along the curve from a reference point on it",
        {positional(&CurvePointAlong::distance, "distance",
                    "The spacial distance along the curve from the reference point to find. Pass "
                    "a positive value to refer to the point whose curve parameter is larger than "
                    "the curve parameter of the reference point, and a negative value to refer "
                    "to the point whose curve parameter is smaller than the curve parameter of "
                    "the reference point"),
         positional(&CurvePointAlong::t, "t",
                    "The curve parameter of the reference point on the curve that the desired "
                    "`distance` should be measured from"),
         positional(&CurvePointAlong::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  // Unlike the commands that only evaluate at t, this one checks its numbers first, as neither an
  // infinite nor a NaN distance or reference leaves a point to look for.
  void run() override {
    requireFinite(distance, "distance");
    requireFinite(t, "t");
    // The sign of the distance is passed on unchanged and picks the direction: -5 from t 0.5 asks
    // for a parameter below 0.5. The accuracy is fixed at the default absolute tolerance, with no
    // option to change it.
    printLine(argumentText(curve.pointAlongCurve(distance, t, defaultAbsoluteTolerance)));
  }
};

// The coordinates of the result are rates and not places: a straight line from 0,0 to 10,0 changes
// by 10,0 per unit of t along its whole run, wherever the line lies.
struct CurveDerivative final : ParsableCommand {
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveDerivative>(
        "CurveDerivative",
        "Calculate a curve whose value components are the rate of change of the curve",
        {positional(&CurveDerivative::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.derivative())); }
};

// The result is itself a curve, so it is printed in the same text form as one and can be given to
// another curve command.
struct CurveTangent final : ParsableCommand {
  double t = 0;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveTangent>(
        "CurveTangent", "Calculate a linear curve that is parallel to a curve at a point on it",
        {positional(&CurveTangent::t, "t",
                    "A value in the range 0...1 for the point for which to calculate the curve "
                    "tangent. Values outside the 0...1 range result in tangents on the extended "
                    "curve"),
         positional(&CurveTangent::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.tangent(t))); }
};

// The counterpart of CurveTangent, with the same arguments in the same order; only the kernel call
// differs.
struct CurveNormal final : ParsableCommand {
  double t = 0;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveNormal>(
        "CurveNormal", "Calculate a linear curve that is perpendicular to a curve at a point on it",
        {positional(&CurveNormal::t, "t",
                    "A value in the range 0...1 for the point for which to calculate the curve "
                    "normal. Values outside the 0...1 range result in normals on the extended "
                    "curve"),
         positional(&CurveNormal::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.normal(t))); }
};

// Curvature is the inverse of a radius, so it depends on the drawing's unit: where a curve bends
// like a circle of radius 10 its magnitude is 0.1, and scaling the curve by 2 halves it.
struct CurveCurvature final : ParsableCommand {
  double t = 0;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    // The escape in the abstract is the Greek letter kappa, spelled with exactly four hex digits,
    // which keeps the source text plain ASCII.
    static const CommandConfiguration configuration = subcommand<CurveCurvature>(
        "CurveCurvature", "The curvature `\u03BA` of a curve at a point on it",
        {positional(&CurveCurvature::t, "t",
                    "A value in the range 0...1 for the point for which to calculate the "
                    "curvature. Values outside the 0...1 range result in curvatures on the "
                    "extended curve"),
         positional(&CurveCurvature::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.curvature(t))); }
};

// Tells where on the curve the closest point lies, while CurveDistance tells how far away it is.
// For the line from 0,0 to 10,0 and the point 5,3 the parameter is 0.5 and the distance 3.
struct CurveNearestParameter final : ParsableCommand {
  Point point;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveNearestParameter>(
        "CurveNearestParameter",
        "Finds the parameter value of a curve representing the closest on-curve point to a "
        "point",
        {positional(&CurveNearestParameter::point, "point", pointHelp),
         positional(&CurveNearestParameter::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.nearestParameter(point))); }
};

// Takes the same arguments as CurveNearestParameter in the same order, so one argument list serves
// both commands.
struct CurveDistance final : ParsableCommand {
  Point point;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveDistance>(
        "CurveDistance", "Determines the minimum distance from a point to a point on a curve",
        {positional(&CurveDistance::point, "point", pointHelp),
         positional(&CurveDistance::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(curve.distance(point))); }
};

// Each half is a complete curve with its own parameter from 0 to 1: after a split at 0.25, the end
// of the first half is the point the original has at 0.25.
struct CurveSplit final : ParsableCommand {
  double t = 0;
  Curve curve = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveSplit>(
        "CurveSplit",
        "Splits a curve into two curves whose values combined are the same values as the curve",
        {positional(&CurveSplit::t, "t", "The parameter where the curve split should be applied"),
         positional(&CurveSplit::curve, "curve",
                    helpEndingInFormat<Curve>("Curve of interest, as "))});
    return configuration;
  }
  // The halves are printed on separate lines in the order split returns them. Callers can tell
  // them apart only by that order, since nothing labels the lines.
  void run() override {
    const auto [first, second] = curve.split(t);
    printLine(argumentText(first));
    printLine(argumentText(second));
  }
};

// The two curves have separate roles in the call: a is the curve that is extended by b, so the
// order on the command line matters.
struct CurveCombine final : ParsableCommand {
  Curve a = Curve::nan;
  Curve b = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveCombine>(
        "CurveCombine",
        "Combines a curve with another curve to form a curve whose values are as close to the "
        "original curve values as possible",
        {positional(&CurveCombine::a, "a",
                    helpEndingInFormat<Curve>("First curve of interest, as ")),
         positional(&CurveCombine::b, "b",
                    helpEndingInFormat<Curve>("Second curve of interest, as "))});
    return configuration;
  }
  void run() override { printLine(argumentText(a.combined(b))); }
};

// Prints points and not parameters, one on each line.
struct CurveIntersections final : ParsableCommand {
  Curve a = Curve::nan;
  Curve b = Curve::nan;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<CurveIntersections>(
        "CurveIntersections", "Finds the points of intersection between two curves",
        {positional(&CurveIntersections::a, "a",
                    helpEndingInFormat<Curve>("First curve of interest, as ")),
         positional(&CurveIntersections::b, "b",
                    helpEndingInFormat<Curve>("Second curve of interest, as "))});
    return configuration;
  }
  // The parameter t of an intersection is used on a, so the point must be evaluated on a too; the
  // same t on b would generally be another place. When the curves do not meet, the loop never runs
  // and the output stays empty, which is not an error.
  void run() override {
    for (const Intersection& intersection : a.intersections(b)) {
      printLine(argumentText(a.value(intersection.t)));
    }
  }
};

}  // namespace

// A command joins the group only through its row here; a struct without one compiles but cannot be
// reached through this table. The calls also build the configurations that do not exist yet.
Group curveCommands() {
  // The entries point to the static locals and own nothing. The comment beside each row gives the
  // name typed on the command line, the hyphenated form of the struct's name.
  return {
      &CurveValue::configuration(),             // curve-value
      &CurveCanonicalType::configuration(),     // curve-canonical-type
      &CurveBounds::configuration(),            // curve-bounds
      &CurveLength::configuration(),            // curve-length
      &CurvePointAlong::configuration(),        // curve-point-along
      &CurveDerivative::configuration(),        // curve-derivative
      &CurveTangent::configuration(),           // curve-tangent
      &CurveNormal::configuration(),            // curve-normal
      &CurveCurvature::configuration(),         // curve-curvature
      &CurveNearestParameter::configuration(),  // curve-nearest-parameter
      &CurveDistance::configuration(),          // curve-distance
      &CurveSplit::configuration(),             // curve-split
      &CurveCombine::configuration(),           // curve-combine
      &CurveIntersections::configuration(),     // curve-intersections
  };
}

}  // namespace bvx::command_groups
