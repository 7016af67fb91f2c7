// The SVG colour syntax of colours: the reader behind every colour argument, the
// "#RRGGBB" writer behind every colour result, colour constants written as text, the 147
// keyword colours and a swatch document for looking at a colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "BvxGraphic/Color.h"
#include "BvxSVGPath/SVGColorKeywords.h"

namespace bvx {

// "#RGB" (each digit doubled), "#RRGGBB", "rgb(r,g,b)" with integers 0 to 255 or
// percentages 0 to 100 (mixable, whitespace anywhere, unreadable pieces skipped), or a
// keyword (letters in any case, every other character ignored). The text never carries an
// alpha: the argument is stored as given. Absent for any other text, "#AARRGGBB",
// "transparent" and "none" included.
std::optional<Color> colorFromSVGColorData(std::string_view text, double alpha);

// "#RRGGBB" in upper case: each channel times 255, rounded half away from zero, clamped to
// 0..255, a NaN channel as FF. The alpha is not written.
std::string svgColorData(const Color& color);

// A colour constant: "#AARRGGBB" (alpha first), "clear" in any case, or any form of the
// reader with alpha 1. Never absent: an unreadable text gives Color::nan.
Color colorFromStringLiteral(std::string_view text);

// The opaque colour of three bytes.
Color colorFromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A 100 × 100 SVG document: a black grid under a swatch of the colour at its opacity, for
// judging the alpha. 27 lines, no line feed after the last.
std::string svgDebug(const Color& color);

// One name per keyword, in the table's order; the list the keyword constants are made from.
// clang-format off
#define BVX_SVG_COLOR_KEYWORD_NAMES(X)                                                       \
  X(aliceblue) X(antiquewhite) X(aqua) X(aquamarine) X(azure) X(beige) X(bisque) X(black)   \
  X(blanchedalmond) X(blue) X(blueviolet) X(brown) X(burlywood) X(cadetblue) X(chartreuse)   \
  X(chocolate) X(coral) X(cornflowerblue) X(cornsilk) X(crimson) X(cyan) X(darkblue)         \
  X(darkcyan) X(darkgoldenrod) X(darkgray) X(darkgreen) X(darkgrey) X(darkkhaki)             \
  X(darkmagenta) X(darkolivegreen) X(darkorange) X(darkorchid) X(darkred) X(darksalmon)      \
  X(darkseagreen) X(darkslateblue) X(darkslategray) X(darkslategrey) X(darkturquoise)        \
  X(darkviolet) X(deeppink) X(deepskyblue) X(dimgray) X(dimgrey) X(dodgerblue) X(firebrick)  \
  X(floralwhite) X(forestgreen) X(fuchsia) X(gainsboro) X(ghostwhite) X(gold) X(goldenrod)   \
  X(gray) X(green) X(greenyellow) X(grey) X(honeydew) X(hotpink) X(indianred) X(indigo)      \
  X(ivory) X(khaki) X(lavender) X(lavenderblush) X(lawngreen) X(lemonchiffon) X(lightblue)   \
  X(lightcoral) X(lightcyan) X(lightgoldenrodyellow) X(lightgray) X(lightgreen) X(lightgrey) \
  X(lightpink) X(lightsalmon) X(lightseagreen) X(lightskyblue) X(lightslategray)             \
  X(lightslategrey) X(lightsteelblue) X(lightyellow) X(lime) X(limegreen) X(linen)           \
  X(magenta) X(maroon) X(mediumaquamarine) X(mediumblue) X(mediumorchid) X(mediumpurple)     \
  X(mediumseagreen) X(mediumslateblue) X(mediumspringgreen) X(mediumturquoise)               \
  X(mediumvioletred) X(midnightblue) X(mintcream) X(mistyrose) X(moccasin) X(navajowhite)    \
  X(navy) X(oldlace) X(olive) X(olivedrab) X(orange) X(orangered) X(orchid)                  \
  X(palegoldenrod) X(palegreen) X(paleturquoise) X(palevioletred) X(papayawhip)              \
  X(peachpuff) X(peru) X(pink) X(plum) X(powderblue) X(purple) X(red) X(rosybrown)           \
  X(royalblue) X(saddlebrown) X(salmon) X(sandybrown) X(seagreen) X(seashell) X(sienna)      \
  X(silver) X(skyblue) X(slateblue) X(slategray) X(slategrey) X(snow) X(springgreen)         \
  X(steelblue) X(tan) X(teal) X(thistle) X(tomato) X(turquoise) X(violet) X(wheat) X(white)  \
  X(whitesmoke) X(yellow) X(yellowgreen)
// clang-format on

// The keyword colours, each with alpha 1: the table keyed by lower-case name, and one
// constant per keyword named like it (Color::SVG::lightgoldenrodyellow).
struct Color::SVG {
  static const std::map<std::string, Color, std::less<>>& keywordColors();

#define BVX_SVG_COLOR_CONSTANT(name) static inline const Color name = colorFromStringLiteral(#name);
  BVX_SVG_COLOR_KEYWORD_NAMES(BVX_SVG_COLOR_CONSTANT)
#undef BVX_SVG_COLOR_CONSTANT
};

namespace detail {
#define BVX_SVG_COLOR_NAME(name) std::string_view(#name),
inline constexpr std::string_view svgColorConstantNames[] = {
    BVX_SVG_COLOR_KEYWORD_NAMES(BVX_SVG_COLOR_NAME)};
#undef BVX_SVG_COLOR_NAME

constexpr bool svgColorConstantsFollowTheKeywordTable() {
  if (std::size(svgColorConstantNames) != svgColorKeywords.size()) return false;
  for (std::size_t i = 0; i < svgColorKeywords.size(); ++i) {
    if (svgColorConstantNames[i] != svgColorKeywords[i].name) return false;
  }
  return true;
}
static_assert(svgColorConstantsFollowTheKeywordTable(),
              "one constant per keyword, in the order of the keyword table");
}  // namespace detail

}  // namespace bvx
