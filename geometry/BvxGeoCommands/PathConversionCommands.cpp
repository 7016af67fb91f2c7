// The conversion commands: a path flattened into polylines printed point by point, and a
// path (or several) written as a complete SVG document for display and inspection.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoCommands/CommandGroups.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxGeoCommands/FlatteningBudget.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGPathDebug.h"

namespace bvx::command_groups {

namespace {

// The colour texts of a comma-separated list, empty pieces dropped, the rest kept as they
// are (" red" keeps its blank).
std::vector<std::string_view> colorList(const std::string& text) {
  // The pieces are views into the given text, not copies, so the text must outlive them; the
  // callers below pass their own members. "red,,blue" gives two pieces, and "" or "," gives none.
  return piecesBetweenCommas(text);
}

struct PathConvertPolylines final : ParsableCommand {
  double flatness = defaultFlatness;
  Path path;

  static const CommandConfiguration& configuration() {
    static const CommandConfiguration configuration = subcommand<PathConvertPolylines>(
        "PathConvertPolylines",
        "Convert path data into a list of points that approximate the path, printed one point "
        "per line as \"x,y\", with polylines separated by a blank line",
        {option(&PathConvertPolylines::flatness, "flatness", longName,
                "The ratio of the length of a component curve control polygon and the component "
                "curve baseline that is acceptable to replace the component curve with a line "
                "segment. Must be greater than `1.0`. Typical values are `1.1`, `1.01`, "
                "`1.001`, etc"),
         positional(&PathConvertPolylines::path, "path",
                    helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override {
    // The halving only ends for a flatness above 1: at or below it (or NaN) the smallest
    // flatness that does is taken.
    const double smallestFlatness = std::nextafter(1.0, 2.0);
    // The comparison is written so that NaN falls to the right-hand side, since comparing with NaN
    // is false; std::max(flatness, smallestFlatness) would return the NaN. A flatness of 0.5
    // becomes the next double after 1, while 1.01 is kept.
    const double effective = flatness > smallestFlatness ? flatness : smallestFlatness;
    // The budget is tested with the adjusted flatness, the one the next line flattens with, and
    // before any points are built. The remedy names the option because the caller of this command
    // can change it.
    requirePolylinesWithinBudget(path, effective, "use a larger --flatness");
    // The blank line follows each polyline, the last one included: two polylines of two points
    // each print six lines, the sixth empty. A path without polylines prints nothing.
    for (const std::vector<Point>& polyline : path.polylines(effective)) {
      for (const Point& point : polyline) printLine(argumentText(point));
      printLine("");
    }
  }
};

// The single-path documents differ only in their texts and the document they print.
template <std::string (*document)(const Path&)>
struct PathDocument : ParsableCommand {
  Path path;

  // The static belongs to one instantiation of the template, so each document function has its own
  // configuration. The name and abstract count only on the first call; a second command declared
  // with the same document function would get the configuration of the first.
  static const CommandConfiguration& declared(std::string_view typeName, std::string abstract) {
    static const CommandConfiguration configuration =
        subcommand<PathDocument>(typeName, std::move(abstract),
                                 {positional(&PathDocument::path, "path",
                                             helpEndingInFormat<Path>("Path of interest as "))});
    return configuration;
  }
  void run() override { printLine(document(path)); }
};

// svg is also called with three arguments further down. This wrapper gives the template one
// function with exactly the signature it asks for.
std::string plainDocument(const Path& path) { return svg(path); }

// Straight segments only: a flattening, held to the point budget.
std::string polylineDocument(const Path& path) {
  // The check comes first, so that a path over the budget is turned away before the document is
  // built. The command has no flatness option, hence the fixed remedy text, and the test stands
  // for the real flattening only while svgPolylines works at defaultFlatness.
  requirePolylinesWithinBudget(path, defaultFlatness, fixedFlatnessRemedy);
  return svgPolylines(path);
}

struct PathMultiConvertSVG final : ParsableCommand {
  std::string coordinateAxisColor = "none";
  // Stays empty when the option is not given, and is passed to svg in that state, so "no view box"
  // remains distinct from any rectangle.
  std::optional<Rectangle> viewBox;
  double strokeWidth = 1.0;
  // Holds a comma-separated list, not one colour; the default is a list of one, which gives each
  // path the same stroke. The fill below is read the same way.
  std::string stroke = "black";
  std::string fill = "none";
  std::vector<Path> paths;

  static const CommandConfiguration& configuration() {
    // Has to stand before the configuration, whose help texts for the axis, stroke and fill
    // colours are put together from it.
    static const std::string colorSyntax(ArgumentResultConvertable<Color>::format());
    static const CommandConfiguration configuration = subcommand<PathMultiConvertSVG>(
        "PathMultiConvertSVG", "Convert one or more paths into an SVG payload",
        {option(&PathMultiConvertSVG::coordinateAxisColor, "coordinateAxisColor",
                shortAndLongName('c'),
                "Place a coordinate axis under the paths with this a stroke color, as \"none\" "
                "or " +
                    colorSyntax),
         option(&PathMultiConvertSVG::viewBox, "viewBox", shortAndLongName('v'),
                "Use an explicit SVG view box of the form \"x,y,width,height\""),
         option(&PathMultiConvertSVG::strokeWidth, "strokeWidth", shortAndLongName('w'),
                "Use this stroke width for the paths"),
         option(&PathMultiConvertSVG::stroke, "stroke", shortAndLongName('s'),
                "Use these stroke colors for the paths, comma-separated (used round-robin), as "
                "\"none\" or " +
                    colorSyntax),
         option(&PathMultiConvertSVG::fill, "fill", shortAndLongName('f'),
                "Use these fill colors for the paths, comma-separated (used round-robin), as "
                "\"none\" or " +
                    colorSyntax),
         positionalList(&PathMultiConvertSVG::paths, "paths",
                        helpEndingInFormat<Path>("One or more paths, as "))});
    return configuration;
  }
  // Colours are handed out round-robin, so each list must hold one at least.
  void validate() const override {
    // A text such as "" or "," yields no pieces, and run() would then compute i % 0, which is
    // undefined. run() does not test again and depends on this check having passed.
    if (colorList(stroke).empty()) throw ValidationError("--stroke names no color");
    if (colorList(fill).empty()) throw ValidationError("--fill names no color");
  }
  void run() override {
    // These views point into the stroke and fill members, so neither member may be changed while
    // the lists are in use.
    const std::vector<std::string_view> strokes = colorList(stroke);
    const std::vector<std::string_view> fills = colorList(fill);
    std::vector<StyledPath> entries;
    entries.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // Each list wraps at its own length. With strokes "red,blue", fills "none" and three paths,
      // the strokes are red, blue and red, and the fill is none each time. Entries keep the order
      // in which the paths were given.
      entries.push_back({strokeWidth, std::string(strokes[i % strokes.size()]),
                         std::string(fills[i % fills.size()]), svgPathData(paths[i])});
    }
    printLine(svg(coordinateAxisColor, viewBox, entries));
  }
};

}  // namespace

// Each PathDocument entry must name a different document function, because the function alone
// decides which stored configuration is returned.
Group pathConversionCommands() {
  return {
      &PathConvertPolylines::configuration(),                   // path-convert-polylines
      &PathDocument<plainDocument>::declared("PathConvertSVG",  // path-convert-svg
                                             "Convert path data into an SVG payload"),
      &PathDocument<polylineDocument>::declared(
          "PathConvertSVGPolyline",  // path-convert-svg-polyline
          "Convert path data into an SVG payload that uses only M,L commands"),
      &PathDocument<svgDebugContours>::declared(
          "PathConvertSVGContours",  // path-convert-svg-contours
          "Convert path data into an SVG payload with a path element for each contour colored "
          "separately"),
      &PathDocument<svgDebugCurves>::declared(
          "PathConvertSVGCurves",  // path-convert-svg-curves
          "Convert path data into an SVG payload with a path element for each curve colored "
          "separately"),
      &PathDocument<svgDebugCommands>::declared(
          "PathConvertSVGCommands",  // path-convert-svg-commands
          "Convert path data into an SVG payload with a path element for each command colored "
          "separately"),
      &PathMultiConvertSVG::configuration(),  // path-multi-convert-svg
  };
}

}  // namespace bvx::command_groups
