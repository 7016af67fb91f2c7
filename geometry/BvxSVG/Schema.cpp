// The two schema texts, assembled from fixed text and from patterns whose keyword lists
// come from the attribute types.
#include "BvxSVG/Schema.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "BvxSVG/FontSize.h"
#include "BvxSVG/FontStretch.h"
#include "BvxSVG/FontStyle.h"
#include "BvxSVG/FontVariant.h"
#include "BvxSVG/FontWeight.h"
#include "BvxSVG/Length.h"
#include "BvxSVG/PatternUnits.h"
#include "BvxSVG/SVGColorAttribute.h"
#include "BvxSVG/Tool.h"
#include "BvxSVG/ViewBoxMapping.h"
#include "BvxSVG/Visibility.h"

namespace bvx::svg {

namespace {

// --- Patterns (XML Schema regular expressions, matched against whole values) ---

const std::string separator = R"(\s*[\s,]+\s*)";
// A percentage takes this whole-number form, so "50%" is accepted in a colour and "50.5%" is not.
const std::string integer = R"([-+]?[0-9]*)";
// Digits are required after the point but not before it: "5", ".5" and "-1.5e3" match, "5." does
// not.
const std::string decimal = R"([-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?)";
const std::string funcIRI = R"(url\(.+)";
const std::string hexColor3 = "#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]";
const std::string hexColor6 = "#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]";

// The parentheses make the alternatives one unit, so a caller can append "?" or "*" to the result
// and have it apply to the whole choice: {"a", "b"} gives "(a|b)". The entries are joined as
// regular expressions, without escaping.
std::string oneOf(const std::vector<std::string>& patterns) {
  std::string text = "(";
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    if (index > 0) text += "|";
    text += patterns[index];
  }
  return text + ")";
}

// One or more alternatives separated by separators.
std::string optionList(const std::vector<std::string>& patterns) {
  // The first option stands alone and each further one must bring its separator, so for the
  // options x and y the value "x, y y" matches and "xy" does not.
  return R"(\s*)" + oneOf(patterns) + "(" + separator + oneOf(patterns) + R"(\s*)" + ")*";
}

// Exactly count numbers, with white space allowed at both ends; decimalList(4) accepts "0 0 100
// 50" and "0,0,100,50". A count below 1 still yields one number, because the first is written
// before the loop.
std::string decimalList(int count) {
  std::string text = R"(\s*)" + decimal;
  for (int index = 1; index < count; ++index) text += separator + decimal;
  return text + R"(\s*)";
}

// The raw texts go into the patterns unescaped, so a keyword must contain no character that is
// special in a regular expression or in an XML attribute value.
template <KeywordEnum E>
std::vector<std::string> texts() {
  std::vector<std::string> list;
  for (const E value : allCases<E>()) list.emplace_back(rawValue(value));
  return list;
}

// Chosen over the template above by its two type arguments; the keywords of A come first, then
// those of B.
template <KeywordEnum A, KeywordEnum B>
std::vector<std::string> texts() {
  std::vector<std::string> list = texts<A>();
  // The loop variable is a non-const reference so that the strings can be moved out of the
  // temporary list, which lives until the loop ends.
  for (std::string& text : texts<B>()) list.push_back(std::move(text));
  return list;
}

// The unit must follow the number directly, and the final "?" covers the whole parenthesised unit
// list, so a bare number is a length too.
std::string lengthPattern() {
  return decimal + oneOf(texts<Length::AbsoluteUnit, Length::RelativeUnit>()) + "?";
}

// Several argument forms become alternatives inside the escaped parentheses, while a single form
// is inserted as it is. For translate this gives one number or two, as in "translate(5)" and
// "translate(5, 10)".
std::string transformFunction(const std::string& name, const std::vector<std::string>& arguments) {
  return name + R"(\()" + (arguments.size() == 1 ? arguments[0] : oneOf(arguments)) + R"(\))";
}

// The argument counts are fixed per function: "rotate(45)" and "rotate(45, 10, 10)" match, but
// "rotate(45, 10)" does not. optionList then lets several functions follow each other in one
// value.
std::string transformPattern() {
  return optionList({
      transformFunction("matrix", {decimalList(6)}),
      transformFunction("translate", {decimalList(1), decimalList(2)}),
      transformFunction("scale", {decimalList(1), decimalList(2)}),
      transformFunction("rotate", {decimalList(1), decimalList(3)}),
      transformFunction("skewX", {decimal}),
      transformFunction("skewY", {decimal}),
  });
}

// The two rgb forms are separate alternatives, so the components are either all plain numbers or
// all percentages: "rgb(255, 0, 0)" and "rgb(100%, 0%, 0%)" match, "rgb(100%, 0, 0)" does not.
// Only the form is checked, not the range of a component.
std::string colorPattern() {
  const std::string percent = integer + "%";
  std::vector<std::string> forms{
      hexColor3,
      hexColor6,
      R"(rgb\()" + decimalList(3) + R"(\))",
      R"(rgb\(\s*)" + percent + separator + percent + separator + percent + R"(\s*\))",
  };
  for (std::string& keyword : texts<Color::Keyword>()) forms.push_back(std::move(keyword));
  return oneOf(forms);
}

// The colour pattern arrives already parenthesised, so it nests here as a single alternative
// beside the forms that fill and stroke accept in addition.
std::string paintPattern() { return oneOf({"none", "currentColor", colorPattern(), funcIRI}); }

// "all" is an alternative to the whole list rather than an entry added to it, so this pattern adds
// no way to combine it with other keywords.
std::string allOrList(const std::vector<std::string>& keywords) {
  return oneOf({"all", optionList(keywords)});
}

// The length comes first and brings its own optional unit; the two keyword lists stay separate
// groups, and a value matches exactly one entry from one of them.
std::string fontSizePattern() {
  return oneOf(
      {lengthPattern(), oneOf(texts<FontSize::Absolute>()), oneOf(texts<FontSize::Relative>())});
}

// --- Layout: one declaration per line, four blanks per level, blank lines between the
// top-level declarations ---

class SchemaText {
 public:
  // Level 2 gives eight blanks. The text is written without escaping, so callers pass finished
  // markup; the level must not be negative, since it is converted to an unsigned count.
  void line(int level, const std::string& text) {
    mText.append(4 * static_cast<std::size_t>(level), ' ');
    mText += text;
    mText += '\n';
  }
  void blank() { mText += '\n'; }
  // The title becomes the body of an XML comment and therefore must not contain "--".
  void comment(const std::string& title) {
    line(1, "<!-- " + title + " -->");
    blank();
  }
  // The schema's start tag, its attributes one per line; the namespace is both the
  // default and the target.
  void open(std::string_view targetNamespace) {
    // An XML declaration is only allowed at the very start of a document, so open() has to be the
    // first call on a fresh SchemaText.
    mText += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Because the target is also the default namespace, type names written without a prefix, such
    // as "LengthType", refer to this schema's own types; the built-in ones need "xsd:".
    mText += "<xsd:schema xmlns=\"" + std::string(targetNamespace) + "\"\n";
    attributeLine("xmlns:xsd", Schema::xsdNamespaceURI);
    attributeLine("xmlns:brivex", Schema::brivexSVGNamespaceURI);
    attributeLine("targetNamespace", targetNamespace);
    // Qualified means that elements declared inside types also belong to the target namespace in a
    // document, not just the top-level ones.
    mText += "        elementFormDefault=\"qualified\">\n";
    blank();
  }
  void documentation(const std::string& text) {
    line(1, "<xsd:annotation>");
    line(2, "<xsd:documentation xml:lang=\"en\">" + text + "</xsd:documentation>");
    line(1, "</xsd:annotation>");
    blank();
  }
  // The pattern is placed in a double-quoted XML attribute as it is, so it must not contain a
  // double quote, "<" or "&". The base xsd:string keeps white space, so blanks around a value
  // match only where the pattern allows them.
  void simpleType(const std::string& name, const std::string& pattern) {
    line(1, "<xsd:simpleType name=\"" + name + "\">");
    line(2, "<xsd:restriction base=\"xsd:string\">");
    line(3, "<xsd:pattern value=\"" + pattern + "\"/>");
    line(2, "</xsd:restriction>");
    line(1, "</xsd:simpleType>");
    blank();
  }
  // Ends the schema and gives the text away; a member is not moved implicitly on return, hence the
  // explicit move. Nothing should be added to this object afterwards.
  std::string close() {
    mText += "</xsd:schema>\n";
    return std::move(mText);
  }

 private:
  void attributeLine(std::string_view name, std::string_view value) {
    mText += "        " + std::string(name) + "=\"" + std::string(value) + "\"\n";
  }
  std::string mText;
};

// No "use" is written, so every attribute declared this way is optional, the default in XML
// Schema.
std::string attribute(const std::string& name, const std::string& type) {
  return "<xsd:attribute name=\"" + name + "\" type=\"" + type + "\"/>";
}

std::string element(const std::string& name, const std::string& type) {
  return "<xsd:element name=\"" + name + "\" type=\"" + type + "\"/>";
}

// These refer to groups that are defined further down in the schema text; XML Schema lets
// top-level definitions appear in any order.
const std::string core = "<xsd:attributeGroup ref=\"CoreAttributes\"/>";
const std::string presentation = "<xsd:attributeGroup ref=\"PresentationAttributes\"/>";
// A ref instead of a name and type, because label and tool are declared in the extension schema
// and keep that schema's namespace.
const std::string label = "<xsd:attribute ref=\"brivex:label\"/>";
const std::string tool = "<xsd:attribute ref=\"brivex:tool\"/>";
const std::string transform = attribute("transform", "TransformType");
const std::string pathsGroup = "<xsd:group ref=\"paths\"/>";

// A complex type: optional content lines (at level 2 and deeper, given relative to
// level 2), then its attribute lines.
void complexType(SchemaText& schema, const std::string& name,
                 const std::vector<std::pair<int, std::string>>& content,
                 const std::vector<std::string>& attributes) {
  // XML Schema requires the content model before the attributes, hence the two loops in this
  // order. With empty content the element can carry attributes but no child elements.
  schema.line(1, "<xsd:complexType name=\"" + name + "\">");
  for (const auto& [depth, text] : content) schema.line(2 + depth, text);
  for (const std::string& text : attributes) schema.line(2, text);
  schema.line(1, "</xsd:complexType>");
  schema.blank();
}

// Children of any number and order, each one of the choices.
std::vector<std::pair<int, std::string>> anyOf(const std::vector<std::string>& choices) {
  // Each round of the unbounded sequence picks one entry of the choice, which is what permits any
  // mixture; zero rounds permit an empty element. The numbers are depths relative to level 2.
  std::vector<std::pair<int, std::string>> content{
      {0, "<xsd:sequence minOccurs=\"0\" maxOccurs=\"unbounded\">"}, {1, "<xsd:choice>"}};
  for (const std::string& choice : choices) content.emplace_back(2, choice);
  content.emplace_back(1, "</xsd:choice>");
  content.emplace_back(0, "</xsd:sequence>");
  return content;
}

// The shared attributes every shape carries come first, then its own; the order has no meaning to
// a validator.
std::vector<std::string> graphicsAttributes(std::initializer_list<std::string> own) {
  std::vector<std::string> attributes{core, presentation, transform, label, tool};
  attributes.insert(attributes.end(), own);
  return attributes;
}

std::string lengthAttribute(const std::string& name) { return attribute(name, "LengthType"); }

std::string buildSVGSchema() {
  SchemaText schema;
  schema.open(Schema::svgNamespaceURI);

  schema.comment("Schema Information");
  // An import has to stand before the schema's own declarations. Without it the references to
  // brivex:label and brivex:tool could not be resolved.
  schema.line(1, "<xsd:import namespace=\"" + std::string(Schema::brivexSVGNamespaceURI) +
                     "\" schemaLocation=\"" + std::string(Schema::brivexSVGSchemaLocation) +
                     "\"/>");
  schema.blank();
  schema.documentation("Standard Vector Graphics schema for features used by Brivex.");

  schema.comment("Root Element");
  // This is the only element declared at the top level, so it is the only one this schema offers
  // as a document root; the others are declared inside types or in the paths group.
  schema.line(1, element("svg", "SVGType"));
  schema.blank();

  schema.comment("Container Elements");
  // Shared by the svg and pattern types, so a change here affects both.
  const std::vector<std::string> position{lengthAttribute("x"), lengthAttribute("y"),
                                          lengthAttribute("width"), lengthAttribute("height")};
  std::vector<std::string> svgAttributes{attribute("version", "xsd:decimal"),
                                         attribute("schemaLocation", "xsd:string"),
                                         core,
                                         presentation,
                                         attribute("viewBox", "ViewBoxType"),
                                         attribute("preserveAspectRatio", "ViewBoxMappingType")};
  svgAttributes.insert(svgAttributes.end(), position.begin(), position.end());
  svgAttributes.push_back(label);
  svgAttributes.push_back(tool);
  // Types refer to each other by name, which allows the recursion of svg within svg. The defs
  // element is offered here and in no other type, so definitions sit directly under an svg.
  complexType(schema, "SVGType",
              anyOf({element("svg", "SVGType"), element("defs", "DefinitionsType"),
                     element("g", "GroupType"), pathsGroup, element("text", "TextType")}),
              svgAttributes);
  complexType(schema, "GroupType",
              anyOf({element("svg", "SVGType"), element("g", "GroupType"), pathsGroup,
                     element("text", "TextType")}),
              {core, presentation, transform, label, tool});
  // Definitions hold patterns only and take neither the label nor the tool attribute.
  complexType(schema, "DefinitionsType", anyOf({element("pattern", "PatternType")}),
              {core, presentation, transform});
  std::vector<std::string> patternAttributes{
      core,
      presentation,
      attribute("patternUnits", "PatternUnitsType"),
      attribute("patternContentUnits", "PatternUnitsType"),
      attribute("patternTransform", "TransformType"),
      attribute("viewBox", "ViewBoxType"),
      attribute("preserveAspectRatio", "ViewBoxMappingType")};
  patternAttributes.insert(patternAttributes.end(), position.begin(), position.end());
  // Written out instead of using anyOf, because a pattern holds either a single image or any
  // number of shapes, never both. The inner sequence may run zero times, so an empty pattern is
  // valid as well.
  complexType(schema, "PatternType",
              {{0, "<xsd:sequence minOccurs=\"1\" maxOccurs=\"1\">"},
               {1, "<xsd:choice>"},
               {2, element("image", "ImageType")},
               {2, "<xsd:sequence minOccurs=\"0\" maxOccurs=\"unbounded\">"},
               {3, pathsGroup},
               {2, "</xsd:sequence>"},
               {1, "</xsd:choice>"},
               {0, "</xsd:sequence>"}},
              patternAttributes);

  schema.comment("Graphics Elements");
  // Path data is declared as a plain string, so the schema does not check its syntax; the points
  // of polylines and polygons below are treated alike.
  complexType(schema, "PathType", {}, graphicsAttributes({attribute("d", "xsd:string")}));
  complexType(schema, "RectangleType", {},
              graphicsAttributes({lengthAttribute("x"), lengthAttribute("y"),
                                  lengthAttribute("width"), lengthAttribute("height"),
                                  lengthAttribute("rx"), lengthAttribute("ry")}));
  complexType(
      schema, "CircleType", {},
      graphicsAttributes({lengthAttribute("cx"), lengthAttribute("cy"), lengthAttribute("r")}));
  complexType(schema, "EllipseType", {},
              graphicsAttributes({lengthAttribute("cx"), lengthAttribute("cy"),
                                  lengthAttribute("rx"), lengthAttribute("ry")}));
  complexType(schema, "LineType", {},
              graphicsAttributes({lengthAttribute("x1"), lengthAttribute("y1"),
                                  lengthAttribute("x2"), lengthAttribute("y2")}));
  complexType(schema, "PolylineType", {}, graphicsAttributes({attribute("points", "xsd:string")}));
  complexType(schema, "PolygonType", {}, graphicsAttributes({attribute("points", "xsd:string")}));

  // One named choice of shapes, referenced by svg, g and pattern. A new shape needs its complex
  // type and a row in this list, and is then allowed in all three.
  schema.line(1, "<xsd:group name=\"paths\">");
  schema.line(2, "<xsd:choice>");
  for (const auto& [name, type] :
       std::vector<std::pair<std::string, std::string>>{{"path", "PathType"},
                                                        {"rect", "RectangleType"},
                                                        {"circle", "CircleType"},
                                                        {"ellipse", "EllipseType"},
                                                        {"line", "LineType"},
                                                        {"polyline", "PolylineType"},
                                                        {"polygon", "PolygonType"}}) {
    schema.line(3, element(name, type));
  }
  schema.line(2, "</xsd:choice>");
  schema.line(1, "</xsd:group>");
  schema.blank();

  // Text needs character content together with attributes, which complexType cannot produce, so
  // the simpleContent extension is written line by line. It admits no child elements.
  schema.line(1, "<xsd:complexType name=\"TextType\">");
  schema.line(2, "<xsd:simpleContent>");
  schema.line(3, "<xsd:extension base=\"xsd:string\">");
  for (const std::string& text :
       {core, presentation, transform, lengthAttribute("x"), lengthAttribute("y"), label, tool}) {
    schema.line(4, text);
  }
  schema.line(3, "</xsd:extension>");
  schema.line(2, "</xsd:simpleContent>");
  schema.line(1, "</xsd:complexType>");
  schema.blank();
  // An image takes no presentation attributes, label or tool; it appears only as the content of a
  // pattern.
  complexType(schema, "ImageType", {},
              {core, transform, attribute("preserveAspectRatio", "ViewBoxMappingType"),
               lengthAttribute("x"), lengthAttribute("y"), lengthAttribute("width"),
               lengthAttribute("height"), attribute("href", "IRIType")});

  schema.comment("Core Attributes");
  schema.line(1, "<xsd:attributeGroup name=\"CoreAttributes\">");
  schema.line(2, attribute("id", "xsd:string"));
  schema.line(1, "</xsd:attributeGroup>");
  schema.blank();

  schema.comment("Presentation Attributes");
  schema.line(1, "<xsd:attributeGroup name=\"PresentationAttributes\">");
  // Each row ties an attribute to a type defined below or to LengthType. Every element type except
  // ImageType includes this group, so one new row reaches all of them, and its type must exist in
  // this schema.
  for (const auto& [name, type] :
       std::vector<std::pair<std::string, std::string>>{{"visibility", "VisibilityType"},
                                                        {"color", "ColorType"},
                                                        {"stroke", "PaintType"},
                                                        {"stroke-opacity", "OpacityType"},
                                                        {"stroke-width", "LengthType"},
                                                        {"fill", "PaintType"},
                                                        {"fill-opacity", "OpacityType"},
                                                        {"font-family", "FontFamilyType"},
                                                        {"font-style", "FontStyleType"},
                                                        {"font-variant", "FontVariantType"},
                                                        {"font-weight", "FontWeightType"},
                                                        {"font-stretch", "FontStretchType"},
                                                        {"font-size", "FontSizeType"}}) {
    schema.line(2, attribute(name, type));
  }
  schema.line(1, "</xsd:attributeGroup>");
  schema.blank();

  schema.comment("Restricted String Types");
  schema.simpleType("IRIType", ".+");
  schema.simpleType("LengthType", lengthPattern());
  schema.simpleType("ViewBoxType", decimalList(4));
  // The mode is optional and the alignment is not; white space between them is allowed but not
  // required by the pattern.
  schema.simpleType("ViewBoxMappingType", oneOf(texts<ViewBoxMapping::Alignment>()) + R"(\s*)" +
                                              oneOf(texts<ViewBoxMapping::Mode>()) + "?");
  schema.simpleType("TransformType", transformPattern());
  schema.simpleType("ColorType", colorPattern());
  schema.simpleType("PaintType", paintPattern());
  schema.simpleType("VisibilityType", oneOf(texts<Visibility>()));
  // A family name is any run of characters other than commas, so names may contain blanks: "My
  // Font, serif" passes, while an empty value does not.
  schema.simpleType("FontFamilyType", R"(\s*[^,]+()" + separator + R"([^,]+\s*)*)");
  schema.simpleType("FontStyleType", allOrList(texts<FontStyle>()));
  // Unlike style, weight and stretch, the variant list is built without the extra "all"
  // alternative.
  schema.simpleType("FontVariantType", optionList(texts<FontVariant>()));
  schema.simpleType("FontWeightType", allOrList(texts<FontWeight>()));
  schema.simpleType("FontStretchType", allOrList(texts<FontStretch>()));
  schema.simpleType("FontSizeType", fontSizePattern());
  schema.simpleType("PatternUnitsType", oneOf(texts<PatternUnits>()));

  schema.comment("Restricted Number Types");
  // Opacity is limited by value, which simpleType cannot express since it writes string patterns.
  // "0.5" and "1" pass and "1.2" fails; xsd:decimal has no exponent form, so "5e-1" fails too.
  schema.line(1, "<xsd:simpleType name=\"OpacityType\">");
  schema.line(2, "<xsd:restriction base=\"xsd:decimal\">");
  schema.line(3, "<xsd:minInclusive value=\"0.0\"/>");
  schema.line(3, "<xsd:maxInclusive value=\"1.0\"/>");
  schema.line(2, "</xsd:restriction>");
  schema.line(1, "</xsd:simpleType>");
  schema.blank();
  return schema.close();
}

// Label and tool are declared at the top level here, which is what makes them available to the
// refs in the SVG schema and places them in the extension namespace.
std::string buildBrivexSVGSchema() {
  SchemaText schema;
  schema.open(Schema::brivexSVGNamespaceURI);
  schema.documentation(
      "Standard Vector Graphics schema for additional features defined by Brivex.");
  schema.line(1, attribute("label", "xsd:string"));
  schema.blank();
  schema.line(1, attribute("tool", "ToolType"));
  schema.blank();
  schema.comment("Brivex Extension Types");
  // The value must be exactly one tool text, such as "drag_knife", with no blanks around it.
  schema.simpleType("ToolType", oneOf(texts<Tool>()));
  return schema.close();
}

}  // namespace

// The local static is built on the first call, once even with concurrent callers, and the returned
// reference stays valid until the program's static objects are destroyed.
const std::string& Schema::svgSchema() {
  static const std::string text = buildSVGSchema();
  return text;
}

const std::string& Schema::brivexSVGSchema() {
  static const std::string text = buildBrivexSVGSchema();
  return text;
}

// The map holds its own copies of both texts, and its first use builds whichever schema has not
// been built yet. std::less<> allows a lookup by string_view without creating a std::string.
const std::map<std::string, std::string, std::less<>>& Schema::schemas() {
  static const std::map<std::string, std::string, std::less<>> byNamespace{
      {std::string(svgNamespaceURI), svgSchema()},
      {std::string(brivexSVGNamespaceURI), brivexSVGSchema()},
  };
  return byNamespace;
}

}  // namespace bvx::svg
