// Documents the SVG subset schema accepts and rejects: attribute values of every simple
// type, transforms, and element structure. Both libxml2's validator in-process and
// xmllint on the written schema files must agree with every verdict.
#pragma once

#include <string>
#include <vector>

#include "BvxSVG/Schema.h"

namespace bvx::svg::test {

// In the returned list the document is complete; in the structures table below it is just the
// content of the root element.
struct SchemaCase {
  std::string document;
  bool valid;
};

// Both arguments are pasted in unescaped, so they must already be well-formed markup. The brivex
// prefix is bound here, which lets cases use names such as brivex:tool.
inline std::string svgDocumentWith(const std::string& attributes, const std::string& content = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:brivex=\"" +
         std::string(Schema::brivexSVGNamespaceURI) + "\" " + attributes + ">" + content + "</svg>";
}

inline std::vector<SchemaCase> schemaCases() {
  struct AttributeCase {
    std::string attribute;
    std::vector<std::string> accepted;
    std::vector<std::string> rejected;
  };
  // Every value is tried on the root svg element, between double quotes, so none may contain one.
  // The verdicts are the schema's and can differ from the readers': "defer xMidYMid" is rejected
  // here, though ViewBoxMapping::read drops "defer" and goes on.
  const AttributeCase attributes[] = {
      // clang-format off
      {"width", {"10", "10px", "-1.5e3mm", ".5em", "50%"}, {"10PX", "10 px", "5.", "1e"}},
      {"viewBox", {"0 0 100 50", "0,0,100,50", " 0 0 100 50 "}, {"0 0 100"}},
      {"preserveAspectRatio", {"xMidYMid", "xMidYMid slice", "none", "xMidYMidmeet"}, {"defer xMidYMid"}},
      {"font-size", {"12pt", "medium", "larger"}, {"LARGE"}},
      // clang-format on
      {"fill",
       {"none", "currentColor", "#fff", "rgb(1,2,3)", "rgb(10%, 20%, 30%)", "red", "url(#p)"},
       {"Red", "#FFFF", "rgb(1.5%,2%,3%)"}},
      {"font-weight", {"all", "bold", "bold 100"}, {"bolder"}},
      {"font-family", {"Arial, sans-serif"}, {","}},
      {"fill-opacity", {"0", "0.5", "1.0"}, {"1.5", "50%"}},
      {"visibility", {"visible", "hidden"}, {"collapse"}},
      {"brivex:tool", {"drag_knife", "auto_cutoff_blade"}, {"DRAG_KNIFE", "knife"}},
  };
  std::vector<SchemaCase> cases;
  for (const AttributeCase& c : attributes) {
    // One document per value, so a wrong verdict points at a single text: width alone gives five
    // valid cases and four invalid ones.
    for (const std::string& value : c.accepted)
      cases.push_back({svgDocumentWith(c.attribute + "=\"" + value + "\""), true});
    for (const std::string& value : c.rejected)
      cases.push_back({svgDocumentWith(c.attribute + "=\"" + value + "\""), false});
  }
  for (const char* transform : {"translate(10, 20) scale(2)", "translate(1),scale(2)",
                                " matrix(1 0 0 1 0 0)", "skewY(10)"}) {
    cases.push_back(
        {svgDocumentWith("", "<g transform=\"" + std::string(transform) + "\"/>"), true});
  }
  // Rejected in turn for no separator between two transforms, blanks inside the parentheses, and
  // two numbers given to rotate.
  for (const char* transform : {"translate(1)scale(2)", "skewX( 10 )", "rotate(45 10)"}) {
    cases.push_back(
        {svgDocumentWith("", "<g transform=\"" + std::string(transform) + "\"/>"), false});
  }
  // Several rejected entries differ from an accepted one by position alone: an image is accepted
  // by itself in a pattern, but not beside a path or directly under the root.
  const SchemaCase structures[] = {
      {"<g id=\"a\" brivex:label=\"L\"><rect x=\"1\" rx=\"2\"/><svg/><text x=\"1\">t</text></g>",
       true},
      {"<defs><pattern patternUnits=\"userSpaceOnUse\"><image href=\"#i\" "
       "width=\"1\"/></pattern></defs>",
       true},
      // clang-format off
      {"<defs><pattern><circle r=\"1\"/><polygon points=\"0,0 1,1\"/></pattern></defs>", true},
      {"<path fill=\"red\" d=\"M0 0\" brivex:tool=\"pen\"/>", true},
      {"<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/><ellipse rx=\"1\"/><polyline points=\"1\"/>", true},
      {"<defs><pattern><image/><path/></pattern></defs>", false},
      {"<image/>", false},
      {"<g><defs/></g>", false},
      {"<defs><g/></defs>", false},
      {"<text><g/></text>", false},
      {"<unknown/>", false},
      // clang-format on
  };
  // The root gets no further attributes, so the verdict rests on the content.
  for (const SchemaCase& c : structures)
    cases.push_back({svgDocumentWith("", c.document), c.valid});
  return cases;
}

}  // namespace bvx::svg::test
