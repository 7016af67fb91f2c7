// The transform commands: a path moved, turned about the origin, scaled from the origin, or
// mapped through a general affine transform, every start, control and end point alike.
#include <string>

#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/RunChecks.h"

namespace bvx::command_groups {

namespace {

// A transform with a component that is no finite number maps points nowhere: its result
// would be path data no reader takes.
void printTransformed(const Path& path, const Transform& transform) {
  // All six components are checked before anything is printed, so a refused transform leaves no
  // partial output. The test is on the finished matrix, which catches bad arguments as well as
  // values that overflowed while it was being built.
  for (const double component :
       {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty}) {
    // The name is the same for whichever component fails, so the message gives the bad value but
    // not its position.
    requireFinite(component, "every transform component");
  }
  printLine(argumentText(path.transformed(transform)));
}

// Adds the same offset to every point: with tx 10 and ty -2, the point (1,2) becomes (11,0).
struct PathTranslate final : ParsableCommand {
  double tx = 0;
  double ty = 0;
  Path path;

  // The amounts are listed before the path, an order the other commands of this file share. The
  // static object outlives the call, which pathTransformCommands needs because it keeps only the
  // address.
  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathTranslate>(
        "PathTranslate", "Translate a path in x and y to change its coordinate origin",
        {positional(&PathTranslate::tx, "tx", "Translation amount along the x-axis"),
         positional(&PathTranslate::ty, "ty", "Translation amount along the y-axis"),
         positional(&PathTranslate::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override { printTransformed(path, Transform::translation(tx, ty)); }
};

struct PathRotate final : ParsableCommand {
  // Held in degrees as given; the conversion happens in run().
  double theta = 0;
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathRotate>(
        "PathRotate", "Rotate a path about its coordinate origin",
        {positional(&PathRotate::theta, "theta", "Rotation amount in degrees"),
         positional(&PathRotate::path, "path", helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  // Degrees to radians in this order, theta times pi first; quarter turns are not snapped,
  // so their cosine residue reaches the coordinates as computed.
  void run() override {
    // Written with as many digits as a double can tell apart; fewer would shift the printed
    // coordinates.
    constexpr double pi = 3.141592653589793;
    // For theta 90 the product is about 282.74 and the angle about 1.5708, whose cosine is near
    // 6e-17 rather than 0. A finite theta such as 1e308 already overflows in the multiplication,
    // so checking theta alone would not replace the check on the transform.
    printTransformed(path, Transform::rotation(theta * pi / 180));
  }
};

// Factors multiply the distance from the origin, so a path lying away from it moves as well as
// changing size: with sx 2 and sy 0.5, the point (3,4) becomes (6,2). Zero and negative factors
// are finite and therefore pass the check; zero flattens the path along that axis and a negative
// one mirrors it.
struct PathScale final : ParsableCommand {
  double sx = 0;
  double sy = 0;
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathScale>(
        "PathScale", "Scale a path in x and y from its coordinate origin",
        {positional(&PathScale::sx, "sx", "Scale amount in the x-axis"),
         positional(&PathScale::sy, "sy", "Scale amount in the y-axis"),
         positional(&PathScale::path, "path", helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override { printTransformed(path, Transform::scaling(sx, sy)); }
};

struct PathTransform final : ParsableCommand {
  // The zeros are only starting values and do not form the identity, which needs a and d to be 1.
  // The pairs (a,b) and (c,d) are the matrix columns, not its rows: a=0, b=1, c=-1, d=0 with no
  // translation takes (2,3) to (-3,2).
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
  double tx = 0;
  double ty = 0;
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathTransform>(
        "PathTransform",
        "Transform a path with a transform.\n"
        "\n"
        "The transform parameters are used in a matrix such that when it is applied to an input "
        "point p to obtain result point r, it results in the calculation:\n"
        "\n"
        "(rx,ry) = (a*px + c*py + tx,b*px + d*py + ty)\n"
        "\n"
        "+-         -+   +- -+   +- -+\n"
        "| a   c  tx |   | x |   | x'|\n"
        "|           |   |   |   |   |\n"
        "| b   d  ty | x | y | = | y'|\n"
        "|           |   |   |   |   |\n"
        "| 0   0   1 |   | 1 |   | 1 |\n"
        "+-         -+   +- -+   +- -+\n",
        {positional(&PathTransform::a, "a", "Transform a component"),
         positional(&PathTransform::b, "b", "Transform b component"),
         positional(&PathTransform::c, "c", "Transform c component"),
         positional(&PathTransform::d, "d", "Transform d component"),
         positional(&PathTransform::tx, "tx",
                    "Transform tx component, the translation amount along the x-axis"),
         positional(&PathTransform::ty, "ty",
                    "Transform ty component, the translation amount along the y-axis"),
         positional(&PathTransform::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  // All six arguments are doubles, so a swapped pair would still compile and quietly change the
  // mapping; keep this order in step with the formula in the help text.
  void run() override { printTransformed(path, Transform(a, b, c, d, tx, ty)); }
};

}  // namespace

// Returns addresses of the static configurations, which are built on the first call. The structs
// are local to this file, so a new transform command must be added here to be found.
Group pathTransformCommands() {
  return {
      &PathTranslate::configuration(),  // path-translate
      &PathRotate::configuration(),     // path-rotate
      &PathScale::configuration(),      // path-scale
      &PathTransform::configuration(),  // path-transform
  };
}

}  // namespace bvx::command_groups
