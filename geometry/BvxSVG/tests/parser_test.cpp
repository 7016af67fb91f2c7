// The parser's element tree: which elements are recognised, where each goes, text
// content, the attributes each kind reads with their defaults, and the failures.
#include <gtest/gtest.h>

#include "BvxSVG/ElementEnvironment.h"
#include "BvxSVG/Parser.h"
#include "ParserTestSupport.h"

namespace bvx::svg {
namespace {

using namespace test;

// Small documents are parsed, and the resulting tree is compared as written text or, where the
// text would hide something, field by field. The helper parsed gives either the written tree or
// the name of the error, so one string column covers successes and failures alike. Defaults are
// not written, which means that a missing attribute in an expected text shows that the value was
// absent, unreadable or equal to its default. Later tests edit elements of a parsed tree, to show
// that payloads shared between equal elements behave like separate values.
TEST(ParserTest, DocumentsAndTheTreesTheyGive) {
  struct Case {
    const char* document;
    const char* tree;
  };
  // Before the root even a single blank or a shape is fatal, while after it stray characters are
  // skipped. In text a line feed vanishes, so "Hello\nWorld" joins up, whereas tabs and other
  // Unicode blanks count as spaces and a run of them becomes one. Character references are decoded
  // once: "&#38;#38;" reads as an ampersand followed by "#38;", and writing must escape that
  // ampersand again.
  const Case cases[] = {
      {"", "invalidSVGData"},
      {"not xml", "invalidSVGData"},
      {"<svg>", "invalidSVGData"},
      {"<svg/>", "<svg>\n</svg>"},
      {"<?xml version=\"1.0\"?><!-- c --><svg></svg>", "<svg>\n</svg>"},
      {"<g/>", "invalidSVGData"},
      {"<doc><rect/><svg/></doc>", "invalidSVGData"},
      {"<doc/>", "invalidSVGData"},
      // An unrecognised outer element may hold the root, with nothing before it.
      {"<doc><svg/></doc>", "<svg>\n</svg>"},
      {"<doc> <svg/></doc>", "invalidSVGData"},
      {"<SVG><Rect width=\"1\" height=\"1\"/></SVG>",
       "<svg>\n    <path d=\"M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0 Z\" />\n</svg>"},
      {"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", "invalidSVGData"},
      {"<svg><svg:path d=\"M0 0\"/></svg>", "<svg>\n</svg>"},
      {"<svg><svg width=\"5\"><path d=\"a\"/></svg><path d=\"b\"/></svg>",
       "<svg>\n    <svg width=\"5.0\">\n        <path d=\"a\" />\n    </svg>\n    <path d=\"b\" "
       "/>\n</svg>"},
      // Elements inside a non-container become its next siblings.
      {"<svg><path d=\"a\"><path d=\"b\"/></path></svg>",
       "<svg>\n    <path d=\"a\" />\n    <path d=\"b\" />\n</svg>"},
      {"<svg><image><g/></image></svg>", "<svg>\n    <image />\n    <g>\n    </g>\n</svg>"},
      // Unrecognised elements are transparent.
      {"<svg><g><clipPath><rect/></clipPath></g></svg>",
       "<svg>\n    <g>\n        <path d=\"M 0.0,0.0 Z\" />\n    </g>\n</svg>"},
      {"<svg><defs><pattern id=\"p\"><path d=\"a\"/></pattern></defs></svg>",
       "<svg>\n    <defs>\n        <pattern id=\"p\">\n            <path d=\"a\" />\n        "
       "</pattern>\n    "
       "</defs>\n</svg>"},
      // Characters outside text elements are ignored once the root exists.
      {"<svg>words<g>more</g></svg>", "<svg>\n    <g>\n    </g>\n</svg>"},
      {"<svg><text>a<tspan>b</tspan></text></svg>", "invalidSVGData"},
      {"<svg><text><foo/></text></svg>", "invalidSVGData"},
      {"<svg><text>  Hello\t  World  </text></svg>",
       "<svg>\n    <text>\n        Hello World\n    </text>\n</svg>"},
      {"<svg><text>Hello\nWorld</text></svg>",
       "<svg>\n    <text>\n        HelloWorld\n    </text>\n</svg>"},
      {"<svg><text> \n\t\r\n </text></svg>", "<svg>\n    <text>\n        \n    </text>\n</svg>"},
      {"<svg><text>a&amp;b&#65;&lt;c</text></svg>",
       "<svg>\n    <text>\n        a&amp;bA&lt;c\n    </text>\n</svg>"},
      // An ampersand in an attribute, written as "&amp;" or "&#38;", reads as itself, so
      // that the written tree reads back the same.
      {"<svg><image href=\"data:text/plain;name=a&amp;b,x&#38;y&#38;#38;\"/></svg>",
       "<svg>\n    <image href=\"data:text/plain;name=a&amp;b,x&amp;y&amp;#38;\" />\n</svg>"},
      {"<svg><text>x\u00a0\u2003y\u2028z</text></svg>",
       "<svg>\n    <text>\n        x y z\n    </text>\n</svg>"},
      {"<svg><text><![CDATA[dropped]]>kept</text></svg>",
       "<svg>\n    <text>\n        kept\n    </text>\n</svg>"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.document), c.tree) << c.document;
}

// Elements without attributes share one payload per kind in the tree the parser gives;
// a container among them that has children gets its own.
TEST(ParserTest, BareElementsAreEqualValuesThatChangeIndependently) {
  struct Case {
    const char* document;
    const char* tree;
  };
  // The last case goes through two viewports: the bare inner svg takes 100 percent of 10 by 20,
  // and the rectangle half of that, so its far corner lies at 5,10.
  const Case cases[] = {
      {"<svg><g/><g></g><defs/><pattern/><svg/><path/><image/></svg>",
       "<svg>\n    <g>\n    </g>\n    <g>\n    </g>\n    <defs>\n    </defs>\n    <pattern>\n    "
       "</pattern>\n    <svg>\n    </svg>\n    <path />\n    <image />\n</svg>"},
      {"<svg><g><g><path/></g><g/></g><g/></svg>",
       "<svg>\n    <g>\n        <g>\n            <path />\n        </g>\n        <g>\n        "
       "</g>\n"
       "    </g>\n    <g>\n    </g>\n</svg>"},
      // Attributes no kind reads leave the element bare.
      {"<svg><g class=\"a\"><path d=\"a\"/></g><g onclick=\"b\"/></svg>",
       "<svg>\n    <g>\n        <path d=\"a\" />\n    </g>\n    <g>\n    </g>\n</svg>"},
      // A bare nested svg still gives its shapes a viewport of 100 percent of its own.
      {"<svg width=\"10\" height=\"20\"><svg><rect width=\"50%\" height=\"50%\"/></svg></svg>",
       "<svg width=\"10.0\" height=\"20.0\">\n    <svg>\n        <path d=\"M 0.0,0.0 L 5.0,0.0 L "
       "5.0,10.0 L "
       "0.0,10.0 L 0.0,0.0 Z\" />\n    </svg>\n</svg>"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.document), c.tree) << c.document;

  Element tree = Parser::parseToElement("<svg><g/><g/><g><path/></g></svg>");
  // This copy is made before the edits, so it shows whether a change leaks from one tree into the
  // other, as well as between siblings within one tree.
  const Element untouched = tree;
  tree.mutableElement(std::vector<int>{0}).as<Element::Group>()->core.id = UnicodeText("first");
  // The indices lead down from the root: the third child, then its first child. Changing the path
  // must also leave the groups around it as they were.
  tree.mutableElement(std::vector<int>{2, 0}).as<Element::Path>()->d = UnicodeText("M0 0");
  EXPECT_EQ(withoutNamespaces(tree.serialize()),
            "<svg>\n    <g id=\"first\">\n    </g>\n    <g>\n    </g>\n    <g>\n        <path "
            "d=\"M0 0\" />\n"
            "    </g>\n</svg>");
  // The copy still writes the bare tree. If an edit reached a shared payload without splitting it
  // off first, the new id or path data would appear here.
  EXPECT_EQ(
      withoutNamespaces(untouched.serialize()),
      "<svg>\n    <g>\n    </g>\n    <g>\n    </g>\n    <g>\n        <path />\n    </g>\n</svg>");
  // The second group was bare like the first and may have shared its payload, so after the first
  // one's edit it must still equal a newly made group.
  EXPECT_EQ(tree.at(std::vector<int>{1}), Element(Element::Group{}));
}

// Elements with the same presentation texts share one record: each still reads its own
// values and changes alone.
TEST(ParserTest, SharedPresentationRecordsKeepEachElementsValues) {
  // The children are picked to test when records count as the same: 0 and 1 are identical, 4 has
  // the same attributes in another order, and 2 and 3 differ only in where one value ends and the
  // next attribute begins.
  Element tree = Parser::parseToElement(
      "<svg><g fill=\"red\" stroke=\"#00f\"/><g fill=\"red\" stroke=\"#00f\"/>"
      "<path fill=\"a&#9;b\"/><path fill=\"a\" font-family=\"b\"/>"
      "<g stroke=\"#00f\" fill=\"red\"/></svg>");
  // Only groups and paths are handled. Whatever is not a group is taken to be a path, so a child
  // of another kind added to the document would lead to a null pointer here.
  const auto presentationAt = [&](int index) -> const PresentationAttributes& {
    const Element& element = tree.at(std::vector<int>{index});
    if (const auto* group = element.as<Element::Group>()) return group->presentation.get();
    return element.as<Element::Path>()->presentation.get();
  };
  EXPECT_EQ(presentationAt(0).fill, Paint::color(Color::keyword(Color::Keyword::red)));
  EXPECT_EQ(presentationAt(0), presentationAt(1));
  // Attribute order does not matter for the values, whether or not the two elements end up with
  // one record.
  EXPECT_EQ(presentationAt(0), presentationAt(4));
  // Texts that run together the same way are still different attributes: a tab in one
  // value does not make it the next attribute.
  EXPECT_EQ(presentationAt(2), PresentationAttributes{});
  // The fill "a" is unreadable and is dropped on its own; the family beside it is still read.
  EXPECT_EQ(presentationAt(3).fontFamily, std::vector<FontFamily>{FontFamily::named("b")});

  // The record is changed through edit(), which has to give this element a record of its own
  // first. The second group started with the same values and is checked below for that reason.
  tree.mutableElement(std::vector<int>{0}).as<Element::Group>()->presentation.edit().fill =
      Paint::none();
  EXPECT_EQ(presentationAt(0).fill, Paint::none());
  EXPECT_EQ(presentationAt(1).fill, Paint::color(Color::keyword(Color::Keyword::red)));
}

TEST(ParserTest, EntryPointsAgreeOnFailures) {
  EXPECT_EQ(parsed("<svg><text>a<b/>c</text></svg>"), "invalidSVGData");
  // A try block is used in place of EXPECT_THROW because the error code and the text of the
  // exception are checked too. FAIL reports the case where nothing is thrown.
  try {
    Parser::parseToElement("<g/>");
    FAIL();
  } catch (const ParseFailure& failure) {
    EXPECT_EQ(failure.error(), Parser::Error::invalidSVGData);
    EXPECT_STREQ(failure.what(), "invalidSVGData");
  }
  // The byte 0xff cannot occur in UTF-8, so the entry point for text has to refuse it although the
  // markup around it is well formed.
  EXPECT_THROW(Parser::parseTextToElement("<svg>\xff</svg>"), ParseFailure);
  EXPECT_THROW(Parser::parseTextToElement(""), ParseFailure);
  EXPECT_EQ(Parser::parseTextToElement("<svg/>"), Element(Element::SVG{}));
  EXPECT_EQ(Parser::errorName(Parser::Error::noGraphicData), "noGraphicData");
  // Another encoding named by the declaration is read as such.
  const std::string utf16("\xff\xfe<\0s\0v\0g\0/\0>\0", 14);
  EXPECT_EQ(Parser::parseToElement(utf16), Element(Element::SVG{}));
}

TEST(ParserTest, ABareRootHoldsEveryDefault) {
  const Element::SVG bare = root("<svg/>");
  // Comparing with a default-made value covers every field that takes part in equality; the lines
  // below pin what some of those defaults are.
  EXPECT_EQ(bare, Element::SVG{});
  EXPECT_FALSE(bare.viewBox);
  EXPECT_EQ(bare.preserveAspectRatio, ViewBoxMapping{});
  EXPECT_EQ(bare.width, Length::relative(100, Length::RelativeUnit::percent));
  // The default is a plain zero without a unit, which is not equal to zero pixels.
  EXPECT_EQ(bare.x, Length::user(0));
  EXPECT_EQ(bare.presentation, PresentationAttributes{});
}

TEST(ParserTest, ElementsReadTheirAttributesExactlyAsNamed) {
  struct Case {
    const char* document;
    const char* tree;
  };
  // Names match by exact case and prefix, so "viewbox", "Width" and "xlink:href" are passed over.
  // An unreadable value costs only its own attribute: x="1 2" is lost while y="3" stays.
  // "translate(1,2) scale(3)" becomes one matrix whose offset is still 1,2, because the scale acts
  // on points before the translation does. A rotation by zero is the identity and is not written,
  // but an empty label is, since being present and empty differs from being absent.
  const Case cases[] = {
      {"<svg width=\"abc\" x=\"abc\" viewbox=\"0 0 1 1\" Width=\"5\"/>", "<svg>\n</svg>"},
      {"<svg viewBox=\"0 0 10 20\" preserveAspectRatio=\"xMinYMin slice\" x=\"1\" y=\"2mm\" "
       "width=\"3in\" "
       // clang-format off
       "height=\"4%\" xml:lang=\"de\" id=\"r\" brivex:label=\"L\" brivex:tool=\"PEN\"/>",
       "<svg id=\"r\" xml:lang=\"de\" viewBox=\"0.0,0.0,10.0,20.0\" preserveAspectRatio=\"xMinYMin slice\" "
       "x=\"1.0\" y=\"2.0mm\" width=\"3.0in\" height=\"4.0%\" brivex:label=\"L\" "
       // clang-format on
       "brivex:tool=\"pen\">\n</svg>"},
      {"<svg><g other:tool=\"pen\" brivex:tool=\"knife\" transform=\"nonsense\"/></svg>",
       "<svg>\n    <g>\n    </g>\n</svg>"},
      {"<svg><g transform=\"translate(1,2) scale(3)\" brivex:tool=\"Corvel_Bold_Tip\"/></svg>",
       "<svg>\n    <g transform=\"matrix(3.0,0.0,0.0,3.0,1.0,2.0)\" "
       "brivex:tool=\"corvel_bold_tip\">\n    "
       "</g>\n</svg>"},
      {"<svg><defs transform=\"scale(2)\" brivex:tool=\"pen\"/></svg>",
       "<svg>\n    <defs transform=\"matrix(2.0,0.0,0.0,2.0,0.0,0.0)\">\n    </defs>\n</svg>"},
      {"<svg><pattern patternUnits=\"userspaceonuse\" patternContentUnits=\"objectBoundingBox\" "
       "width=\"10\"/></svg>",
       "<svg>\n    <pattern patternContentUnits=\"objectBoundingBox\" width=\"10.0\">\n    "
       "</pattern>\n</svg>"},
      {"<svg><pattern patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(0)\"/></svg>",
       "<svg>\n    <pattern patternUnits=\"userSpaceOnUse\">\n    </pattern>\n</svg>"},
      {"<svg><image xlink:href=\"#a\" fill=\"red\" width=\"2\"/></svg>",
       "<svg>\n    <image width=\"2.0\" />\n</svg>"},
      {"<svg><image href=\"data:image/png;base64,AA AA\" preserveAspectRatio=\"none\"/></svg>",
       "<svg>\n    <image preserveAspectRatio=\"none meet\" href=\"data:image/png;base64,AAAA\" "
       "/>\n</svg>"},
      {"<svg><image href=\"pictures/a.png\"/></svg>", "<svg>\n    <image />\n</svg>"},
      {"<svg><path d=\" M0 0 \" brivex:label=\"\"/></svg>",
       "<svg>\n    <path brivex:label=\"\" d=\" M0 0 \" />\n</svg>"},
      {"<svg><rect d=\"M9 9\" x=\"1\" y=\"1\" width=\"2\" height=\"2\"/></svg>",
       "<svg>\n    <path d=\"M 1.0,1.0 L 3.0,1.0 L 3.0,3.0 L 1.0,3.0 L 1.0,1.0 Z\" />\n</svg>"},
      {"<svg><text x=\"1 2\" y=\"3\">t</text></svg>",
       "<svg>\n    <text y=\"3.0\">\n        t\n    </text>\n</svg>"},
  };
  // The document is added to the message because the cases have no names.
  for (const Case& c : cases) EXPECT_EQ(parsed(c.document), c.tree) << c.document;
}

// The first document gives each attribute a readable value in an unusual spelling, and the second
// gives only values that must be refused. Among those are an opacity with a leading blank, one in
// percent, a family list holding nothing but a comma, and "none" as the color, which is fine for a
// paint but is not a colour.
TEST(ParserTest, PresentationAttributes) {
  const PresentationAttributes read =
      root(
          // clang-format off
          "<svg visibility=\"HIDDEN\" color=\"Red\" stroke=\"url(#p)\" stroke-opacity=\"1.5\" "
          "stroke-width=\"-2PX\" fill=\"none\" fill-opacity=\"0x1p-1\" font-family=\"A, serif\" "
          "font-style=\"Italic\" font-variant=\"SMALL-CAPS\" font-weight=\"BOLD\" font-stretch=\"Condensed\" "
          // clang-format on
          "font-size=\"Larger\"/>")
          .presentation;
  EXPECT_EQ(read.visibility, Visibility::hidden);
  EXPECT_EQ(read.color, Color::keyword(Color::Keyword::red));
  EXPECT_EQ(read.stroke, Paint::pattern("p"));
  // Reading does not clamp: an opacity above 1 is kept as written, and so is the negative stroke
  // width below.
  EXPECT_EQ(read.strokeOpacity, 1.5);
  EXPECT_EQ(read.strokeWidth, Length::absolute(-2, Length::AbsoluteUnit::pixels));
  EXPECT_EQ(read.fill, Paint::none());
  // The text is a hexadecimal float, 1 times 2 to the power of -1.
  EXPECT_EQ(read.fillOpacity, 0.5);
  EXPECT_EQ(read.fontFamily,
            (std::vector<FontFamily>{FontFamily::named("A"),
                                     FontFamily::generic(FontFamily::Generic::serif)}));
  EXPECT_EQ(read.fontStyle, FontStyle::italic);
  EXPECT_EQ(read.fontVariant, FontVariant::smallCaps);
  EXPECT_EQ(read.fontWeight, FontWeight::bold);
  EXPECT_EQ(read.fontStretch, FontStretch::condensed);
  EXPECT_EQ(read.fontSize, FontSize::relative(FontSize::Relative::larger));

  // Unreadable values, other spellings of the names, and the attributes that are not
  // read all leave the record empty.
  EXPECT_EQ(
      root("<svg visibility=\"collapse\" stroke-opacity=\" 1\" fill-opacity=\"50%\" Fill=\"red\" "
           "style=\"fill:red\" opacity=\"0.5\" fill-rule=\"evenodd\" stroke=\"inherit\" "
           "font-weight=\"bolder\" font-family=\",\" color=\"none\"/>")
          .presentation,
      PresentationAttributes{});
}

TEST(ParserTest, ShapesResolveLengthsInTheirEnvironment) {
  // The group's font size of 20 replaces the root's 10 for the circle, and percentages go by the
  // root's 200 by 100. The line stands outside the group and has only percentages.
  const std::string tree = parsed(
      "<svg width=\"200\" height=\"100\" font-size=\"10\"><g font-size=\"20\">"
      "<circle cx=\"50%\" cy=\"1em\" r=\"1ex\"/></g><line x2=\"10%\" y2=\"50%\"/></svg>");
  // The centre is at 50 percent of 200 and one em, so 100,20, and the radius of one ex is 10, half
  // the font size. The outline runs from 110 to 90 and back as two half circles, since an arc that
  // ends where it starts draws nothing. The line ends at 10 percent of 200 and 50 percent of 100,
  // so at 20,50.
  EXPECT_EQ(tree,
            // clang-format off
            "<svg font-size=\"10.0\" width=\"200.0\" height=\"100.0\">\n"
            "    <g font-size=\"20.0\">\n"
            "        <path d=\"M 110.0,20.0 A 10.0,10.0,0,0,1,90.0,20.0 A 10.0,10.0,0,0,1,110.0,20.0 Z\" />\n"
            "    </g>\n"
            "    <path d=\"M 0.0,0.0 L 20.0,50.0\" />\n"
            // clang-format on
            "</svg>");
  // The shape's own transform and presentation stay on the path it becomes.
  EXPECT_EQ(
      parsed(
          "<svg><ellipse id=\"e\" fill=\"red\" transform=\"scale(2)\" brivex:tool=\"pen\" rx=\"2\" "
          "ry=\"1\"/></svg>"),
      "<svg>\n    <path id=\"e\" fill=\"red\" transform=\"matrix(2.0,0.0,0.0,2.0,0.0,0.0)\" "
      "brivex:tool=\"pen\" d=\"M 2.0,0.0 A 2.0,1.0,0,0,1,-2.0,0.0 A 2.0,1.0,0,0,1,2.0,0.0 Z\" "
      "/>\n</svg>");
}

}  // namespace
}  // namespace bvx::svg
