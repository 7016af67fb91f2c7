// Mark-up and file naming of the debug documents.
#include "DebugDocument.h"

#include <locale>
#include <sstream>

#include "util/PathUtil.h"
#include "util/StringUtil.h"

namespace {

// Neighbouring entries are drawn for neighbouring indices, so the order decides which colours lie
// next to each other in a group.
constexpr const char* kPalette[] = {"red",  "maroon", "yellow", "olive", "lime",    "green",
                                    "aqua", "teal",   "blue",   "navy",  "fuchsia", "purple"};

// Attribute values hold path data and numbers; the characters that would end or
// break an attribute are written as entities all the same.
std::string Escaped(const std::string& value) {
  std::string out;
  // The input length is only a lower bound: every entity is longer than the character it replaces.
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      // Each input character is looked at once and the output is never scanned again, so the
      // ampersand that starts an entity is not escaped a second time.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// The divisor comes from the array itself, so the palette can grow without a change here; with
// twelve names, index 13 gives 13 % 12 = 1, maroon.
const char* DebugDocument::Colour(size_t i) { return kPalette[i % (sizeof kPalette / sizeof kPalette[0])]; }

std::string DebugDocument::Translate(double x, double y) {
  std::ostringstream text;
  // A global locale with a decimal comma or digit grouping would otherwise put extra commas
  // between the two coordinates. The stream keeps its default six significant digits, so 1234.5678
  // is written as 1234.57.
  text.imbue(std::locale::classic());
  text << "translate(" << x << ", " << y << ")";
  return text.str();
}

void DebugDocument::BeginGroup(const std::string& className) {
  mGroups += "\t<g style=\"display:none\" class=\"" + Escaped(className) + "\">\n";
}

// Transform and path data are escaped, but the colour is written as it stands, so it has to be a
// plain name such as Colour returns. The blanks separate the d attribute from the one before it
// and must hold at least one blank.
void DebugDocument::AddPath(const std::string& colour, const std::string& transform, const std::string& pathData,
                            const char* blanksBeforeData) {
  mGroups += "\t\t<path fill-opacity=\"0.4\" fill=\"" + colour + "\"";
  if (!transform.empty()) mGroups += " transform=\"" + Escaped(transform) + "\"";
  mGroups += blanksBeforeData;
  mGroups += "d=\"" + Escaped(pathData) + "\" /> \n";
}

void DebugDocument::EndGroup() { mGroups += "\t</g>\n"; }

// The groups are wrapped as they are: a group still open here stays open in the written document,
// so each BeginGroup needs its EndGroup first.
void DebugDocument::Write(const std::string& folder, const std::string& baseName) const {
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "x=\"0px\" y=\"0px\" xml:space=\"preserve\">\n" +
      mGroups + "\n</svg> \n";
  const std::string base = PathUtil::CombinePath(folder, baseName);
  std::string name;
  // Counts up until a name is unused, so earlier documents are kept: with <base>0.svg and
  // <base>1.svg present, the new one is <base>2.svg.
  for (unsigned long long n = 0;; ++n) {
    name = base + StringUtil::Int64ToString(n, false) + ".svg";
    if (!PathUtil::Exists(name)) break;
  }
  PathUtil::WriteFileContents(name, document);
}
