// The SVG colour of the color presentation attribute and of paints: one of the 147
// colour keywords of SVG 1.1, or red, green and blue components. A keyword stays a
// keyword when read and written; it never equals an rgb colour, even one with its
// components. Not the graphics colour bvx::Color, whose texts have forms of their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Keywords.h"

namespace bvx::svg {

class Color {
 public:
  // In the order of the SVG 1.1 keyword table; each keyword's text is its name in lower
  // case, its components those of the shared table in BvxSVGPath/SVGColorKeywords.h.
  // clang-format off
  enum class Keyword {
    aliceBlue, antiqueWhite, aqua, aquamarine, azure, beige, bisque, black, blanchedAlmond, blue,
    blueViolet, brown, burlywood, cadetBlue, chartreuse, chocolate, coral, cornFlowerBlue,
    cornSilk, crimson, cyan, darkBlue, darkCyan, darkGoldenrod, darkGray, darkGreen, darkGrey,
    darkKhaki, darkMagenta, darkOlivegreen, darkOrange, darkOrchid, darkRed, darkSalmon,
    darkSeaGreen, darkSlateBlue, darkSlateGray, darkSlateGrey, darkTurquoise, darkViolet,
    deepPink, deepSkyBlue, dimGray, dimGrey, dodgerBlue, fireBrick, floralWhite, forestGreen,
    fuchsia, gainsboro, ghostWhite, gold, goldenrod, gray, grey, green, greenYellow, honeyDew,
    hotPink, indianRed, indigo, ivory, khaki, lavender, lavenderBlush, lawnGreen, lemonChiffon,
    lightBlue, lightCoral, lightCyan, lightGoldenrodYellow, lightGray, lightGreen, lightGrey,
    lightPink, lightSalmon, lightSeaGreen, lightSkyBlue, lightSlateGray, lightSlateGrey,
    lightSteelBlue, lightYellow, lime, limeGreen, linen, magenta, maroon, mediumAquamarine,
    mediumBlue, mediumOrchid, mediumPurple, mediumSeaGreen, mediumSlateBlue, mediumSpringGreen,
    mediumTurquoise, mediumVioletRed, midnightBlue, mintCream, mistyRose, moccasin, navajoWhite,
    navy, oldLace, olive, oliveDrab, orange, orangeRed, orchid, paleGoldenrod, paleGreen,
    paleTurquoise, paleVioletred, papayaWhip, peachPuff, peru, pink, plum, powderBlue, purple,
    red, rosyBrown, royalBlue, saddleBrown, salmon, sandyBrown, seaGreen, seashell, sienna,
    silver, skyBlue, slateBlue, slateGray, slateGrey, snow, springGreen, steelBlue, tan, teal,
    thistle, tomato, turquoise, violet, wheat, white, whiteSmoke, yellow, yellowGreen
  };
  // clang-format on
  struct RGB {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
  };
  using Value = std::variant<Keyword, RGB>;

  static Color keyword(Keyword keyword) { return Color(keyword); }
  static Color rgb(int r, int g, int b) { return Color(RGB{r, g, b}); }

  // "#rgb" and "#rrggbb"; "rgb(r, g, b)" with integers (clamped into 0...255) or
  // percentages, in any letter case and with white space anywhere inside; or a keyword
  // in any letter case, every character that is not a letter ignored ("Alice-Blue").
  static std::optional<Color> read(std::string_view text);
  // The rgb colour with the keyword's components.
  static Color asRGB(Keyword keyword);

  const Value& value() const { return mValue; }
  // The keyword's text ("aliceblue"), or "rgb(r,g,b)" without blanks.
  std::string description() const;

  // r × 65536 + g × 256 + b; a keyword colour packs its components.
  std::uint32_t xrgb() const;
  std::uint8_t xrxx() const { return static_cast<std::uint8_t>(xrgb() >> 16); }
  std::uint8_t xxgx() const { return static_cast<std::uint8_t>(xrgb() >> 8); }
  std::uint8_t xxxb() const { return static_cast<std::uint8_t>(xrgb()); }

  friend bool operator==(const Color& a, const Color& b) { return a.mValue == b.mValue; }
  void hashInto(Hasher& hasher) const;

 private:
  explicit Color(Value value) : mValue(value) {}
  Value mValue;
};

template <>
struct KeywordTexts<Color::Keyword> {
  // clang-format off
  static constexpr std::array<std::string_view, 147> texts{
      "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black",
      "blanchedalmond", "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse",
      "chocolate", "coral", "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue",
      "darkcyan", "darkgoldenrod", "darkgray", "darkgreen", "darkgrey", "darkkhaki",
      "darkmagenta", "darkolivegreen", "darkorange", "darkorchid", "darkred", "darksalmon",
      "darkseagreen", "darkslateblue", "darkslategray", "darkslategrey", "darkturquoise",
      "darkviolet", "deeppink", "deepskyblue", "dimgray", "dimgrey", "dodgerblue", "firebrick",
      "floralwhite", "forestgreen", "fuchsia", "gainsboro", "ghostwhite", "gold", "goldenrod",
      "gray", "grey", "green", "greenyellow", "honeydew", "hotpink", "indianred", "indigo",
      "ivory", "khaki", "lavender", "lavenderblush", "lawngreen", "lemonchiffon", "lightblue",
      "lightcoral", "lightcyan", "lightgoldenrodyellow", "lightgray", "lightgreen", "lightgrey",
      "lightpink", "lightsalmon", "lightseagreen", "lightskyblue", "lightslategray",
      "lightslategrey", "lightsteelblue", "lightyellow", "lime", "limegreen", "linen", "magenta",
      "maroon", "mediumaquamarine", "mediumblue", "mediumorchid", "mediumpurple",
      "mediumseagreen", "mediumslateblue", "mediumspringgreen", "mediumturquoise",
      "mediumvioletred", "midnightblue", "mintcream", "mistyrose", "moccasin", "navajowhite",
      "navy", "oldlace", "olive", "olivedrab", "orange", "orangered", "orchid", "palegoldenrod",
      "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru", "pink",
      "plum", "powderblue", "purple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon",
      "sandybrown", "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue",
      "slategray", "slategrey", "snow", "springgreen", "steelblue", "tan", "teal", "thistle",
      "tomato", "turquoise", "violet", "wheat", "white", "whitesmoke", "yellow", "yellowgreen"};
  // clang-format on
  static constexpr bool matchesTextAsWritten = true;
};

}  // namespace bvx::svg
