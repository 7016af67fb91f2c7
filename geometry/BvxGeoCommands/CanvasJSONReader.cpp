// The Canvas JSON reader: GROUP and LAYER nodes back into SVG groups and paths. A key
// whose value has the wrong JSON type counts as absent, except the few a node cannot do
// without (its type, a group's children, a layer's path data), whose absence fails the
// whole conversion with invalidCanvas.
#include <unicode/ustring.h>

#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/CanvasJSON.h"
#include "BvxPrimitive/Transform.h"
#include "BvxSVG/TextRules.h"

namespace bvx::canvas_json {

namespace {

using svg::Element;

// The value under the key when the node is an object that has it, else null.
const JSON* member(const JSON& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const std::string* textMember(const JSON& object, std::string_view key) {
  const JSON* value = member(object, key);
  return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// The array or object under the key when every element in it fits; any other value
// counts as absent.
const JSON* uniformMember(const JSON& object, std::string_view key, JSON::value_t container,
                          bool (*fits)(const JSON&)) {
  const JSON* value = member(object, key);
  if (value == nullptr || value->type() != container) return nullptr;
  for (const JSON& element : *value) {
    if (!fits(element)) return nullptr;
  }
  return value;
}

const JSON* objectListMember(const JSON& object, std::string_view key) {
  return uniformMember(object, key, JSON::value_t::array,
                       [](const JSON& element) { return element.is_object(); });
}

// Integers and floating-point numbers alike; a JSON boolean is no number.
const JSON* numberMapMember(const JSON& object, std::string_view key) {
  return uniformMember(object, key, JSON::value_t::object,
                       [](const JSON& element) { return element.is_number(); });
}

// Full Unicode upper-casing without a locale, as the host upper-cases type names: "ﬁ"
// becomes "FI", so only texts that upper-case to a name match it.
std::string uppercased(std::string_view text) {
  if (svg::isASCII(text)) {
    std::string upper(text);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::u16string utf16(text.size(), u'\0');
  int32_t utf16Length = 0;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()),
                       &utf16Length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
  if (U_FAILURE(status)) return std::string();
  utf16.resize(static_cast<std::size_t>(utf16Length));
  // Upper-casing grows a text at most threefold ("ΐ" becomes three characters).
  std::u16string upper(utf16.size() * 3 + 1, u'\0');
  const int32_t upperLength =
      u_strToUpper(reinterpret_cast<UChar*>(upper.data()), static_cast<int32_t>(upper.size()),
                   reinterpret_cast<const UChar*>(utf16.data()), utf16Length, "", &status);
  if (U_FAILURE(status)) return std::string();
  std::string utf8(static_cast<std::size_t>(upperLength) * 3, '\0');
  int32_t utf8Length = 0;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length,
              reinterpret_cast<const UChar*>(upper.data()), upperLength, &status);
  if (U_FAILURE(status)) return std::string();
  utf8.resize(static_cast<std::size_t>(utf8Length));
  return utf8;
}

// "0" hides; anything else, a JSON boolean included, shows.
svg::Visibility visibilityOf(const JSON& node) {
  const std::string* text = textMember(node, "groupVisible");
  return text != nullptr && *text == "0" ? svg::Visibility::hidden : svg::Visibility::visible;
}

// Each coefficient on its own, defaulting to the identity's. The identity is written as no
// transform at all.
svg::Transform transformOf(const JSON& node) {
  const JSON* object = numberMapMember(node, "groupTransform");
  auto coefficient = [&](std::string_view key, double identityValue) {
    const JSON* value = object != nullptr ? member(*object, key) : nullptr;
    return value != nullptr ? value->get<double>() : identityValue;
  };
  const Transform matrix(coefficient("a", 1), coefficient("b", 0), coefficient("c", 0),
                         coefficient("d", 1), coefficient("e", 0), coefficient("f", 0));
  if (matrix.isIdentity()) return svg::Transform::identity();
  return svg::Transform::matrix(matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty);
}

// A solid paint's colour (black when its text is no colour); absent for anything else.
std::optional<svg::Paint> paintOf(const JSON& node, std::string_view objectKey,
                                  std::string_view typeKey, std::string_view colorKey) {
  const JSON* object = member(node, objectKey);
  if (object == nullptr || !object->is_object()) return std::nullopt;
  const std::string* type = textMember(*object, typeKey);
  const std::string* color = textMember(*object, colorKey);
  if (type == nullptr || uppercased(*type) != "SOLID" || color == nullptr || color->empty()) {
    return std::nullopt;
  }
  return svg::Paint::color(svg::Color::read(*color).value_or(svg::Color::rgb(0, 0, 0)));
}

std::optional<svg::UnicodeText> layerLabel(const JSON& node) {
  if (const JSON* details = objectListMember(node, "layerImageDetails");
      details != nullptr && !details->empty()) {
    if (const std::string* name = textMember(details->front(), "imageSourceName")) return *name;
  }
  if (const std::string* name = textMember(node, "layerName")) return *name;
  return std::nullopt;
}

std::optional<svg::Tool> layerTool(const JSON& node) {
  const std::string* text = textMember(node, "layerOutputType");
  const std::optional<OutputType> type = outputTypeNamed(text != nullptr ? uppercased(*text) : "");
  if (!type) return std::nullopt;
  return toolFor(*type);
}

std::optional<svg::UnicodeText> idOf(const JSON& node) {
  if (const std::string* id = textMember(node, "groupGUID")) return *id;
  return std::nullopt;
}

Element layerElement(const JSON& node, const JSON& layerData) {
  const std::string* id = textMember(node, "groupGUID");
  const JSON* entry = member(layerData, id != nullptr ? *id : std::string());
  if (entry == nullptr || !entry->is_array() || entry->empty() || !entry->back().is_string()) {
    failWithInvalidCanvas();
  }
  Element::Path path;
  path.core.id = idOf(node);
  path.presentation.edit().visibility = visibilityOf(node);
  path.presentation.edit().stroke = paintOf(node, "layerStroke", "strokeType", "strokeColor");
  path.presentation.edit().fill = paintOf(node, "layerFill", "fillType", "fillSolidColor");
  path.transform = transformOf(node);
  path.label = layerLabel(node);
  path.tool = layerTool(node);
  path.d = entry->back().get<std::string>();
  return path;
}

Element element(const JSON& node, const JSON& layerData, int depth);

Element groupElement(const JSON& node, const JSON& layerData, int depth) {
  const JSON* children = objectListMember(node, "groupGroups");
  if (children == nullptr) failWithInvalidCanvas();
  Element::Group group;
  group.core.id = idOf(node);
  group.presentation.edit().visibility = visibilityOf(node);
  group.transform = transformOf(node);
  if (const std::string* name = textMember(node, "groupName")) group.label = *name;
  std::vector<Element> elements;
  elements.reserve(children->size());
  for (const JSON& child : *children) elements.push_back(element(child, layerData, depth + 1));
  group.elements = svg::ElementList(std::move(elements));
  return group;
}

Element element(const JSON& node, const JSON& layerData, int depth) {
  // Deeper trees could not be read back as SVG, and would exhaust the stack first.
  if (depth > maximumNodeDepth) failWithInvalidCanvas();
  const std::string* type = textMember(node, "groupType");
  if (type == nullptr) failWithInvalidCanvas();
  const std::string kind = uppercased(*type);
  if (kind == "GROUP") return groupElement(node, layerData, depth);
  if (kind == "LAYER") return layerElement(node, layerData);
  failWithInvalidCanvas();
}

}  // namespace

void failWithInvalidCanvas() { throw CommandError(std::string(invalidCanvas)); }

Element elementFromCanvasNode(const JSON& node, const JSON& layerData) {
  return element(node, layerData, 1);
}

}  // namespace bvx::canvas_json
