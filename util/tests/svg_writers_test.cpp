// SVG markup writers: exact texts of the document, group, path and pattern elements
// and of the two debug documents.
#include "util/SVGPathUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds small inputs to the writers of SVGPathUtil and compares the text they give back, in most
// tests the whole of it, so a change in spacing, attribute order or number format makes a test
// fail. Some writers fill strings passed by reference, and others return the document. The two
// constants hold the start that the document writers share, so an expected text spells out just
// the part that depends on its input. Where tables are used, their rows switch optional attributes
// on and off.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const std::string kNamespaces =
    "version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

TEST(SVGDocumentWriters, DocumentTags) {
  struct Case {
    _SIZE_INT size;
    _POINTDOUBLE origin;
    _SIZEDOUBLE viewBoxSize;
    const char* aspectRatio;
    // Starts with its own space, because a left-out attribute must not leave a double space
    // behind.
    std::string attributesAfterSpace;
  };
  // An empty aspect ratio drops the attribute instead of writing it empty. Doubles keep six
  // significant digits: 1234567 becomes 1.23457e+06 and 0.00001 becomes 1e-05. A width of 0 is
  // still written.
  const Case cases[] = {
      {{200, 100}, {0, 0}, {20, 10}, "", " viewBox=\"0 0 20 10\" width=\"200\" height=\"100\""},
      {{200, 100},
       {0, 0},
       {20, 10},
       "none",
       " preserveAspectRatio=\"none\" viewBox=\"0 0 20 10\" width=\"200\" height=\"100\""},
      {{0, 7},
       {0.5, 0.00001},
       {1234567, 0.1},
       "xMidYMid meet",
       " preserveAspectRatio=\"xMidYMid meet\" viewBox=\"0.5 1e-05 1.23457e+06 0.1\" width=\"0\" height=\"7\""},
  };
  for (const Case& c : cases) {
    // Both strings start filled, so a writer that appended to its outputs instead of replacing
    // them would fail here.
    std::string opening = "stale", closing = "stale";
    SVGPathUtil::WriteSVGDocumentTags(c.size, c.origin, c.viewBoxSize, c.aspectRatio, opening, closing);
    EXPECT_EQ(opening,
              kDeclaration + "<svg " + kNamespaces + " xml:space=\"preserve\"" + c.attributesAfterSpace + ">\n");
    EXPECT_EQ(closing, "</svg>");
  }
}

TEST(SVGDocumentWriters, Group) {
  std::string opening, closing;
  SVGPathUtil::WriteSVGGroup(_MATRIXDOUBLE(2, 0, 0, 2, 10.5, -3), opening, closing);
  EXPECT_EQ(opening, "<g transform=\"matrix(2,0,0,2,10.5,-3)\" >");
  EXPECT_EQ(closing, "</g>");
  // The strings still hold the first group's tags, so this call also shows that old text is
  // replaced. The default matrix is the identity.
  SVGPathUtil::WriteSVGGroup(_MATRIXDOUBLE(), opening, closing);
  EXPECT_EQ(opening, "<g transform=\"matrix(1,0,0,1,0,0)\" >");
}

TEST(SVGDocumentWriters, PathElement) {
  struct Case {
    const char* name;
    std::string fillColor, patternId;
    double strokeWidth;
    std::string strokeColor;
    std::vector<double> dashes;
    // Begins with a space for the same reason as in the table above: each optional attribute
    // brings its own separator.
    std::string expectedPaint;  // the attributes between transform and d
  };
  // Paint attributes are decided one by one. A width of 2 without a colour still writes
  // stroke-width but no stroke, while blue with width -1 writes stroke but no stroke-width. An
  // empty dash list writes no stroke-dasharray.
  const Case cases[] = {
      {"everything",
       "#FF0000",
       "",
       0.5,
       "#000000",
       {2, 1},
       " fill=\"#FF0000\" stroke=\"#000000\" stroke-width=\"0.5\" stroke-dasharray=\"2,1\""},
      // clang-format off
      {"a pattern wins over a colour", "#FF0000", "p1", 0, "", {}, " fill=\"url(#p1)\""},
      {"neither fills none", "", "", 0, "", {}, " fill=\"none\""},
      {"no stroke without a colour", "", "", 2, "", {}, " fill=\"none\" stroke-width=\"2\""},
      {"no width at 0 or below", "", "", -1, "blue", {}, " fill=\"none\" stroke=\"blue\""},
      {"one dash", "", "", 0, "", {3}, " fill=\"none\" stroke-dasharray=\"3\""},
      {"numbers in %g", "", "", 0.0001, "", {1e6, 0.25, 1e-5},
       // clang-format on
       " fill=\"none\" stroke-width=\"0.0001\" stroke-dasharray=\"1e+06,0.25,1e-05\""},
  };
  for (const Case& c : cases) {
    std::string element = "stale";
    SVGPathUtil::WriteSVGPath("M 0 0 L 1 1", _MATRIXDOUBLE(), c.fillColor, c.patternId, c.strokeWidth, c.strokeColor,
                              c.dashes, element);
    EXPECT_EQ(element, "<path fill-rule=\"evenodd\" transform=\"matrix(1,0,0,1,0,0)\"" + c.expectedPaint +
                           " d=\"M 0 0 L 1 1\" />")
        << c.name;
  }

  std::string element;
  // The matrix follows the same six-digit rule as the other numbers, so the offset 1234567 comes
  // out as 1.23457e+06, which reads back as 1234570.
  SVGPathUtil::WriteSVGPath("M 0 0", _MATRIXDOUBLE(1, 0, 0, -1, 0, 1234567), "", "", 0, "", {}, element);
  EXPECT_EQ(element,
            "<path fill-rule=\"evenodd\" transform=\"matrix(1,0,0,-1,0,1.23457e+06)\" fill=\"none\" "
            "d=\"M 0 0\" />");
}

// Caller texts cannot end an attribute or open a tag of their own.
TEST(SVGDocumentWriters, AttributeValuesAreEscaped) {
  std::string element;
  // The path, the pattern id and the stroke colour each carry a character that is special in
  // markup. In the id only the & changes, since the url(# and ) around it come from the writer.
  SVGPathUtil::WriteSVGPath("M 0 0\"/><script/>", _MATRIXDOUBLE(), "", "a&b", 0, "x\"y", {}, element);
  EXPECT_EQ(element,
            "<path fill-rule=\"evenodd\" transform=\"matrix(1,0,0,1,0,0)\" fill=\"url(#a&amp;b)\" "
            "stroke=\"x&quot;y\" d=\"M 0 0&quot;/&gt;&lt;script/&gt;\" />");
  // The outline writer builds its own path element, so its escaping is checked apart from
  // WriteSVGPath. A quote left as it is would turn onload into an attribute.
  EXPECT_NE(SVGPathUtil::WriteOutlineSVG("M 0 0\" onload=\"x").find("d=\"M 0 0&quot; onload=&quot;x\""),
            std::string::npos);
}

TEST(SVGDocumentWriters, PatternElement) {
  std::string element = "stale";
  // Width and height are written twice, on the pattern and on its image, so that the image fills
  // exactly one tile. The base64 text goes in behind the data prefix as it is.
  SVGPathUtil::WriteSVGPattern("iVBORw0KGgo=", 12.5, 8, _MATRIXDOUBLE(0.5, 0, 0, 0.5, 1e-5, 1e6), "pat", element);
  EXPECT_EQ(element,
            "<pattern patternUnits=\"userSpaceOnUse\"\n"
            "         width=\"12.5\"\n"
            "         height=\"8\"\n"
            "         patternTransform=\"matrix(0.5,0,0,0.5,1e-05,1e+06)\"\n"
            "         id=\"pat\">\n"
            "<image preserveAspectRatio=\"none\"\n"
            "       width=\"12.5\"\n"
            "       height=\"8\"\n"
            "       xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"\n"
            "       x=\"0\"\n"
            "       y=\"0\" />\n"
            "</pattern>\n");
}

TEST(SVGDocumentWriters, OutlineDocument) {
  // The box starts at 0 0 and takes the largest x and the largest y separately: 10 comes from the
  // second point and 20 from the third.
  EXPECT_EQ(SVGPathUtil::WriteOutlineSVG("M 0 0 L 10 5 L 3 20"),
            kDeclaration + "<svg " + kNamespaces +
                " x=\"0px\" y=\"0px\" viewbox=\"0 0 10 20\" xml:space=\"preserve\">\n"
                "\t<path fill=\"none\" stroke-width=\"0.4\" stroke=\"red\" d=\"M 0 0 L 10 5 L 3 20\" /> \n"
                "</svg> \n");
  // Without points the largest coordinates keep their start value, -DBL_MAX.
  EXPECT_EQ(SVGPathUtil::WriteOutlineSVG(""),
            kDeclaration + "<svg " + kNamespaces +
                " x=\"0px\" y=\"0px\" viewbox=\"0 0 -1.79769e+308 -1.79769e+308\" xml:space=\"preserve\">\n"
                "\t<path fill=\"none\" stroke-width=\"0.4\" stroke=\"red\" d=\"\" /> \n"
                "</svg> \n");
}

TEST(SVGDocumentWriters, ContoursDocument) {
  // The box spans both contours: x runs from 0 to 20 and y from -5 to 10, which gives the origin 0
  // -5 and the size 20 by 15. The second contour takes the next colour.
  EXPECT_EQ(SVGPathUtil::WriteContoursSVG({"M 0 0 L 10 10", "M 5 -5 L 20 5"}),
            kDeclaration + "<svg " + kNamespaces +
                " x=\"0\" y=\"-5\" viewbox=\"0 -5 20 15\" xml:space=\"preserve\">\n"
                "\t<path fill=\"none\" stroke-width=\"0.4\" stroke-linecap=\"round\" stroke=\"red\" "
                "d=\"M 0 0 L 10 10\" /> \n"
                "\t<path fill=\"none\" stroke-width=\"0.4\" stroke-linecap=\"round\" stroke=\"maroon\" "
                "d=\"M 5 -5 L 20 5\" /> \n"
                "</svg> \n");
  // With no contours the bounds become zeros, unlike the outline document, and only the frame is
  // left.
  EXPECT_EQ(SVGPathUtil::WriteContoursSVG({}), kDeclaration + "<svg " + kNamespaces +
                                                   " x=\"0\" y=\"0\" viewbox=\"0 0 0 0\" xml:space=\"preserve\">\n"
                                                   "</svg> \n");
}

TEST(SVGDocumentWriters, ContourColoursRepeatAfterTwelve) {
  // One contour more than there are colours, so the last one shows the wrap.
  const std::vector<std::string> contours(13, "M 0 0 L 1 1");
  const std::string document = SVGPathUtil::WriteContoursSVG(contours);
  std::vector<std::string> colours;
  // The leading space and the =" in the search text keep stroke-width and stroke-linecap from
  // matching. Going on from at + 1 finds the next path's colour.
  for (size_t at = document.find(" stroke=\""); at != std::string::npos; at = document.find(" stroke=\"", at + 1)) {
    // 9 is the length of the search text: a space, six letters, the equals sign and the quote.
    const size_t start = at + 9;
    colours.push_back(document.substr(start, document.find('"', start) - start));
  }
  // The contour at index 12 is red again, as 12 modulo 12 is 0.
  EXPECT_EQ(colours, (std::vector<std::string>{"red", "maroon", "yellow", "olive", "lime", "green", "aqua", "teal",
                                               "blue", "navy", "fuchsia", "purple", "red"}));
}

}  // namespace
